#include "Shop/Swipe_Shop_UI.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(Swipe_Shop_UI);

void Swipe_Shop_UI::Describe(Reflect<Swipe_Shop_UI>& r) {
    r.Field("scrollbar", &Swipe_Shop_UI::scrollbar);
    r.Field("swipeTime", &Swipe_Shop_UI::swipeTime);
    r.Field("swipeDistance", &Swipe_Shop_UI::swipeDistance);
    r.Field("scrollPageValuse", &Swipe_Shop_UI::scrollPageValuse);
    r.Field("valueDistance", &Swipe_Shop_UI::valueDistance);
    r.Field("currentPage", &Swipe_Shop_UI::currentPage);
    r.Field("maxPage", &Swipe_Shop_UI::maxPage);
    r.Field("startTouchX", &Swipe_Shop_UI::startTouchX);
    r.Field("endTouchX", &Swipe_Shop_UI::endTouchX);
    r.Field("isSwipe", &Swipe_Shop_UI::isSwipe);
    r.Method("SetScrollBarValue", &Swipe_Shop_UI::SetScrollBarValue);
}

// ---- page table ---------------------------------------------------------------------------

void Swipe_Shop_UI::OnCreate() {
    const int n = transform().childCount();

    // One page has nowhere to go: rest at the start and stay out of the way.
    if (n < 2) {
        if (scrollbar) scrollbar->SetValue(0);
        SetEnabled(false);
        return;
    }

    // Pages spread evenly over the scrollbar, the first at 0 and the last at 1.
    valueDistance = 1.0f / static_cast<float>(n - 1);
    scrollPageValuse.assign(static_cast<size_t>(n), 0.0f);
    for (int i = 0; i < n; ++i) scrollPageValuse[static_cast<size_t>(i)] = valueDistance * static_cast<float>(i);
    maxPage = n;
}

void Swipe_Shop_UI::OnStart() { SetScrollBarValue(0); }

void Swipe_Shop_UI::SetScrollBarValue(int index) {
    if (scrollPageValuse.empty()) return;
    currentPage = std::clamp(index, 0, static_cast<int>(scrollPageValuse.size()) - 1);
    const float value = scrollPageValuse[static_cast<size_t>(currentPage)];
    if (scrollbar) scrollbar->SetValue(IsFinite(value) ? value : 0.0f);
}

void Swipe_Shop_UI::OnDisable() {
    // Its routines stop with it; a touch it followed is gone with the panel too.
    trackedFinger_ = -1;
    if (!isSwipe) return;
    isSwipe = false;
    SetScrollBarValue(currentPage);
}

// ---- touches ------------------------------------------------------------------------------

void Swipe_Shop_UI::OnUpdate() { Update_Input(); }

void Swipe_Shop_UI::Update_Input() {
    const auto& touches = Input::Touches();

    // During a snap, or with no finger or several, touches are not ours. A touch that starts
    // or ends unseen here must not be judged later against an older start.
    if (isSwipe || touches.size() != 1) {
        for (const Touch& t : touches)
            if (t.fingerId == trackedFinger_ && t.phase != TouchPhase::Moved && t.phase != TouchPhase::Stationary)
                trackedFinger_ = -1;
        return;
    }

    const Touch& touch = touches.front();
    if (touch.phase == TouchPhase::Began) {
        startTouchX = touch.position.x;
        trackedFinger_ = touch.fingerId;
    } else if (touch.phase == TouchPhase::Ended) {
        // Only the end of the touch whose start was taken, by the same finger, is a swipe.
        if (touch.fingerId != trackedFinger_) return;
        trackedFinger_ = -1;
        endTouchX = touch.position.x;
        Update_Swipe();
    } else if (touch.phase == TouchPhase::Canceled && touch.fingerId == trackedFinger_) {
        trackedFinger_ = -1;
    }
}

void Swipe_Shop_UI::Update_Swipe() {
    int target = currentPage;
    if (std::abs(startTouchX - endTouchX) < swipeDistance) {
        // Too short: spring back to the page in view.
        target = currentPage;
    } else if (startTouchX < endTouchX) {
        // The finger moved right: the page before, unless this is the first.
        if (currentPage == 0) return;
        target = --currentPage;
    } else {
        // The finger moved left: the page after, unless this is the last.
        if (currentPage == maxPage - 1) return;
        target = ++currentPage;
    }
    StartRoutine(OnSwipeOneStep(target));
}

bool Swipe_Shop_UI::FocusTurnPage(int step) {
    if (isSwipe || !IsActiveAndEnabled() || step == 0) return false;
    const int target = currentPage + (step < 0 ? -1 : 1);
    if (target < 0 || target >= maxPage) return false;
    currentPage = target;
    StartRoutine(OnSwipeOneStep(target));
    return true;
}

Routine Swipe_Shop_UI::OnSwipeOneStep(int index) {
    if (!scrollbar || index < 0 || index >= static_cast<int>(scrollPageValuse.size())) co_return;
    const float start = scrollbar->value();
    const float target = scrollPageValuse[static_cast<size_t>(index)];
    float elapsed = 0;
    float percent = 0;
    isSwipe = true;

    // Game time: a snap holds while the game is frozen. A snap time of 0 lands at once.
    while (percent < 1) {
        elapsed += Time::DeltaTime();
        percent = swipeTime > 0 ? elapsed / swipeTime : 1.0f;
        if (!scrollbar) break;
        scrollbar->SetValue(start + (target - start) * std::clamp(percent, 0.0f, 1.0f));
        co_await NextFrame();
    }
    isSwipe = false;
}
