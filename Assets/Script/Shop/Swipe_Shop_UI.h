#pragma once
// Swipe_Shop_UI: turns a horizontal scroll view into pages that snap. A finger swipe of at
// least swipeDistance pixels moves exactly one page left or right, a shorter one (or a tap)
// springs back, and the page position glides to its target over swipeTime. The pages are
// the children of this object; the scroll view's horizontal scrollbar carries the page
// position, 0 on the first page and 1 on the last.
#include <vector>

#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/FocusNavigation.h"
#include "engine/ui/Scrollbar.h"

class Swipe_Shop_UI : public engine::Behaviour, public engine::IFocusPager {
    ENGINE_COMPONENT(Swipe_Shop_UI, engine::Behaviour)
public:
    /// The scroll view's horizontal scrollbar; its value is the page position.
    engine::Ref<engine::Scrollbar> scrollbar;
    /// Length of a snap, in seconds of game time.
    float swipeTime = 0.2f;
    /// Least horizontal finger travel, in screen pixels, that changes the page.
    float swipeDistance = 50;
    /// Scrollbar value of each page.
    std::vector<float> scrollPageValuse;
    /// Scrollbar distance between neighbouring pages.
    float valueDistance = 0;
    /// The page the pager rests on or moves to (0-based).
    int currentPage = 0;
    /// Number of pages.
    int maxPage = 0;
    /// Screen x where the last judged touch began and ended.
    float startTouchX = 0;
    float endTouchX = 0;
    /// True while a snap runs; touches are ignored then.
    bool isSwipe = false;

    /// Jumps to page `index` (clamped) without a glide.
    void SetScrollBarValue(int index);

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    /// A snap cut short by the panel closing lands on its page: its routine stops with the
    /// panel, and the pager would otherwise stay "snapping" and deaf to touches for good.
    void OnDisable() override;

    static void Describe(engine::Reflect<Swipe_Shop_UI>& r);

    /// The keys and the pad: left and right at the page's edge snap one page over, as a
    /// swipe does; not during a snap, and not past the first or the last page.
    bool FocusTurnPage(int step) override;
    bool FocusPageTurning() const override { return isSwipe; }
    /// The scroll view the pages show through.
    engine::Transform* FocusPagerFrame() const override { return transform().parent(); }

protected:
    /// Reads this frame's touch and judges a swipe when it ends.
    void Update_Input();

private:
    /// Picks the target page from the finished touch and starts the snap towards it.
    void Update_Swipe();
    /// Glides the scrollbar to the value of page `index`.
    engine::Routine OnSwipeOneStep(int index);

    /// The finger whose start was taken, or -1: only that touch's end is judged.
    int trackedFinger_ = -1;
};
