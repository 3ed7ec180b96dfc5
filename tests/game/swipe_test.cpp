// The swipe pagers: a swipe long enough turns exactly one page, anything shorter springs
// back, the snap glides on game time, the indicators follow the scrollbar, and a touch is
// judged only when its start was seen.
#include <gtest/gtest.h>

#include "Shop/Swipe_Manager.h"
#include "engine/input/Input.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

struct Pager {
    TestWorld tw;
    Swipe_Manager* pager = nullptr;
    Scrollbar* bar = nullptr;
    std::shared_ptr<Sprite> open = Sprite::CreateSolid(2, 2, Color(1, 1, 0, 1));
    std::shared_ptr<Sprite> closed = Sprite::CreateSolid(2, 2, Color(0.3f, 0.3f, 0.3f, 1));
    std::vector<Image*> dots;

    explicit Pager(int pages, float barStart = 0) {
        World::BuildScope scope(tw.world());
        bar = &tw->CreateObject("Bar").AddComponent<Scrollbar>();
        bar->SetValue(barStart);
        SceneObject& content = tw->CreateObject("Content");
        for (int i = 0; i < pages; ++i) {
            tw->CreateObject("Page " + std::to_string(i + 1), &content.transform());
            SceneObject& dot = tw->CreateObject("Dot " + std::to_string(i + 1));
            dots.push_back(&dot.AddComponent<Image>());
        }
        pager = &content.AddComponent<Swipe_Manager>();
        pager->scrollbar = bar;
        for (Image* d : dots) pager->circle.emplace_back(&d->transform());
        pager->barOpen = open;
        pager->barClosed = closed;
    }
    void Touch(int finger, TouchPhase phase, float x) {
        Input::QueuePointer(finger, phase, {x, 500});
        tw.Step();
    }
    // A whole touch from x0 to x1, one frame down, one frame up.
    void Swipe(float x0, float x1) {
        Touch(0, TouchPhase::Began, x0);
        Touch(0, TouchPhase::Ended, x1);
    }
    void Settle() { tw.StepSeconds(0.5f); }
    int Lit() {
        int lit = -1;
        for (size_t i = 0; i < dots.size(); ++i)
            if (dots[i]->sprite == open) lit = lit == -1 ? static_cast<int>(i) : -2;
        return lit;
    }
};

TEST(SwipePager, PagesSpreadOverTheScrollbarAndItOpensOnTheFirst) {
    Pager p(3);
    p.bar->SetValue(0.7f);
    p.tw.Step();
    EXPECT_EQ(p.pager->scrollPageValuse, (std::vector<float>{0, 0.5f, 1}));
    EXPECT_FLOAT_EQ(p.pager->valueDistance, 0.5f);
    EXPECT_EQ(p.pager->maxPage, 3);
    EXPECT_EQ(p.pager->currentPage, 0);
    EXPECT_FLOAT_EQ(p.bar->value(), 0);
    EXPECT_EQ(p.Lit(), 0);

    Pager one(1, 0.4f);
    one.tw.Step();
    EXPECT_FALSE(one.pager->enabled());
    EXPECT_FLOAT_EQ(one.bar->value(), 0);
    one.Swipe(800, 100);
    EXPECT_FALSE(one.pager->isSwipe);
}

TEST(SwipePager, OneSwipeOnePageOrSpringBack) {
    const struct {
        const char* name;
        int from;
        float x0, x1;
        int page;
        bool snaps;
    } cases[] = {
        {"49 px left springs back", 1, 500, 451, 1, true},
        {"50 px left: next page", 1, 500, 450, 2, true},
        {"50 px right: previous page", 1, 450, 500, 0, true},
        {"a tap springs back", 1, 300, 300, 1, true},
        {"right on the first page", 0, 200, 900, 0, false},
        {"left on the last page", 2, 900, 200, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pager p(3);
        p.tw.Step();
        p.pager->SetScrollBarValue(c.from);
        p.Swipe(c.x0, c.x1);
        EXPECT_EQ(p.pager->currentPage, c.page);
        EXPECT_EQ(p.pager->isSwipe, c.snaps);
        p.Settle();
        EXPECT_FALSE(p.pager->isSwipe);
        EXPECT_FLOAT_EQ(p.bar->value(), p.pager->scrollPageValuse[static_cast<size_t>(c.page)]);
        EXPECT_EQ(p.Lit(), c.page);
    }
}

TEST(SwipePager, TheSnapGlidesOnGameTimeAndLandsExactly) {
    Pager p(3);
    p.tw->SetFixedFrameTime(0.1f);
    p.tw.Step();
    p.Touch(0, TouchPhase::Began, 800);
    p.Touch(0, TouchPhase::Ended, 100);  // the first step runs in this frame
    EXPECT_FLOAT_EQ(p.bar->value(), 0.25f);
    EXPECT_EQ(p.Lit(), -1) << "exactly half way between two pages lights none";
    p.tw.Step();
    EXPECT_FLOAT_EQ(p.bar->value(), 0.5f);
    EXPECT_TRUE(p.pager->isSwipe);
    p.tw.Step();
    EXPECT_FALSE(p.pager->isSwipe);
    EXPECT_EQ(p.Lit(), 1);

    // Frozen game time holds a snap where it is.
    p.Swipe(800, 100);
    const float at = p.bar->value();
    p.tw->time().timeScale = 0;
    p.tw.Step(5);
    EXPECT_FLOAT_EQ(p.bar->value(), at);
    EXPECT_TRUE(p.pager->isSwipe);
}

TEST(SwipePager, APanelClosedMidSnapReopensOnItsPageAndSwipesAgain) {
    // Back pressed within a snap's 0.2 s used to leave the pager snapping for good: its
    // routine stopped with the panel, and every later touch was ignored.
    Pager p(3);
    p.tw.Step();
    p.Swipe(800, 100);
    ASSERT_TRUE(p.pager->isSwipe);
    p.pager->object().SetActive(false);
    p.tw.Step();
    p.pager->object().SetActive(true);
    p.tw.Step();
    EXPECT_FALSE(p.pager->isSwipe);
    EXPECT_EQ(p.pager->currentPage, 1);
    EXPECT_FLOAT_EQ(p.bar->value(), 0.5f) << "it rests on the page it was going to";
    p.Swipe(800, 100);
    p.Settle();
    EXPECT_EQ(p.pager->currentPage, 2);
    EXPECT_FLOAT_EQ(p.bar->value(), 1.0f);
}

TEST(SwipePager, ATouchIsJudgedOnlyWhenItsStartWasTakenBySameFinger) {
    // A tap that starts during a snap: its end must not be measured from the swipe before it.
    Pager p(3);
    p.tw.Step();
    p.Swipe(800, 300);                    // to page 1; the snap runs for 0.2 s
    p.Touch(0, TouchPhase::Began, 100);   // ignored: snapping
    p.Settle();
    p.Touch(0, TouchPhase::Ended, 100);
    EXPECT_EQ(p.pager->currentPage, 1);
    EXPECT_FALSE(p.pager->isSwipe);

    // Two fingers down, the first lifts, the second ends far away alone.
    p.Touch(0, TouchPhase::Began, 900);
    p.Touch(1, TouchPhase::Began, 880);
    p.Touch(0, TouchPhase::Ended, 900);
    p.tw.Step();
    p.Touch(1, TouchPhase::Ended, 100);
    EXPECT_EQ(p.pager->currentPage, 1);

    // The other way round: a second finger starts while the first is down; the first ends
    // alone and still counts, since its own start was taken.
    p.Touch(0, TouchPhase::Began, 900);
    p.Touch(1, TouchPhase::Began, 500);
    p.Touch(1, TouchPhase::Ended, 500);
    p.tw.Step();
    p.Touch(0, TouchPhase::Ended, 200);
    EXPECT_EQ(p.pager->currentPage, 2);
}

}  // namespace
