// The game without a finger: the menu walked to a level with the keys, and level 1 played
// to a clear with the keyboard alone and with the pad alone, its tutorial closed and its
// clear view answered through the focus frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <string>

#include "Autoplay/AutoplayPlayer.h"
#include "Enemies/Enemy.h"
#include "Flow/Game_Manager.h"
#include "Flow/TutorialGate.h"
#include "Persistence/SaveManager.h"
#include "Player/Player.h"
#include "Player/Slider_Touch.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigation.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

bool StepUntil(TestWorld& tw, const std::function<bool()>& done, int frames = 900) {
    for (int f = 0; f < frames; ++f) {
        if (done()) return true;
        tw.Step();
    }
    return done();
}

bool Under(const SceneObject* ancestor, const Selectable* s) {
    if (!ancestor || !s) return false;
    for (const Transform* t = &s->transform(); t; t = t->parent())
        if (&t->object() == ancestor) return true;
    return false;
}

std::string FocusedName(TestWorld& tw) {
    Selectable* s = tw->System<FocusNavigation>().focused();
    return s && tw->System<FocusNavigation>().frameShown() ? s->object().name() : "";
}

// The two ways of playing without a finger, as the test drives them.
struct Controls {
    const char* name;
    bool pad;
};

void Tap(TestWorld& tw, const Controls& c, Key key, PadButton button) {
    if (c.pad) Input::QueuePadButton(button, true);
    else Input::QueueKey(key, true);
    tw.Step();
    if (c.pad) Input::QueuePadButton(button, false);
    else Input::QueueKey(key, false);
    tw.Step();
}
void Submit(TestWorld& tw, const Controls& c) { Tap(tw, c, Key::Return, PadButton::South); }
void Direction(TestWorld& tw, const Controls& c, Key key, PadButton button) { Tap(tw, c, key, button); }

// Presses submit until the frame shows on a button under `view`, then once more to press it.
bool PressFirstButtonOf(TestWorld& tw, const Controls& c, const SceneObject* view) {
    FocusNavigation& focus = tw->System<FocusNavigation>();
    const bool framed = StepUntil(tw, [&] {
        if (focus.frameShown() && Under(view, focus.focused())) return true;
        // Enter (south) first shows the frame; a direction moves it on.
        if (!focus.frameShown()) Submit(tw, c);
        else Direction(tw, c, Key::Down, PadButton::DpadDown);
        return focus.frameShown() && Under(view, focus.focused());
    }, 200);
    if (!framed) return false;
    Submit(tw, c);
    return true;
}

TEST(KeysPlay, LevelOneIsClearedWithTheKeyboardAloneAndWithThePadAlone) {
    const Controls ways[] = {{"keyboard", false}, {"pad", true}};
    for (const Controls& c : ways) {
        SCOPED_TRACE(c.name);
        TestWorld tw;
        Screen::SetResolution(540, 960);
        SaveData d = SaveManager::Load();
        d.lastSelectedLevelId = 0;
        SaveManager::Save(d);
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
        if (c.pad) Input::QueuePadConnected(true);
        tw.Step(2);
        Game_Manager* gm = Game_Manager::Instance();
        auto* gate = tw->FindFirstObjectByType<TutorialGate>();
        auto* player = tw->FindFirstObjectByType<Player>();
        auto* strip = tw->FindFirstObjectByType<Slider_Touch>(true);
        ASSERT_TRUE(gm && gate && player && strip);
        ASSERT_TRUE(StepUntil(tw, [&] { return gate->IsTutorialShown(); }));

        // The tutorial: the first press shows the frame on its button, the next closes it.
        // The pad's press is held on into the level: it went to the button, not the strip.
        const SceneObject* tutorial = gate->tutCanvasGroup ? &gate->tutCanvasGroup->object() : nullptr;
        FocusNavigation& focus = tw->System<FocusNavigation>();
        ASSERT_TRUE(StepUntil(tw, [&] {
            if (!focus.frameShown()) Submit(tw, c);
            return focus.frameShown() && Under(tutorial, focus.focused());
        }, 200));
        if (c.pad) Input::QueuePadButton(PadButton::South, true);
        else Input::QueueKey(Key::Return, true);
        ASSERT_TRUE(StepUntil(tw, [&] { return !gate->IsTutorialShown(); }, 10));
        if (c.pad) {
            ASSERT_TRUE(StepUntil(tw, [&] { return Time::TimeScale() == 1 && !focus.enabled; }));
            tw.Step(30);
            EXPECT_FALSE(player->isTouchingSlider) << "the south press that closed the tutorial";
            Input::QueuePadButton(PadButton::South, false);
        } else {
            Input::QueueKey(Key::Return, false);
        }
        tw.Step();

        // While the level runs the focus stays away: no frame, whatever the keys do.
        ASSERT_TRUE(StepUntil(tw, [&] { return Time::TimeScale() == 1 && !tw->System<FocusNavigation>().enabled; }));

        // The player's side of it: turn towards the nearest gunman standing, with the arrows
        // (or the stick's place), and hold the press while the aim is on him; at cover
        // otherwise, where the reload runs by itself.
        bool held = false, ok = false;
        Key aimKey = Key::Unknown;
        for (int f = 0; f < 60 * 240 && !ok; ++f) {
            const Vector3 from = player->playerTransform ? player->playerTransform->position() : player->transform().position();
            // The nearest gunman he can hit now (his body is out), else the nearest standing.
            Enemy* target = nullptr;
            bool hittable = false;
            float best = 0;
            for (Enemy* e : tw->FindObjectsByType<Enemy>()) {
                if (e->isDead) continue;
                const bool canHit = e->bodyCollider && e->bodyCollider->IsActiveAndEnabled();
                const float d = (e->transform().position() - from).SqrMagnitude();
                if (!target || (canHit && !hittable) || (canHit == hittable && d < best)) {
                    target = e;
                    best = d;
                    hittable = canHit;
                }
            }
            float want = player->GetRotation01();
            if (target) {
                const Vector3 aimAt = target->bodyCollider ? target->bodyCollider->transform().TransformPoint(Vector3{target->bodyCollider->offset().x, target->bodyCollider->offset().y, 0})
                                                           : target->transform().position() + Vector3{0, 1.0f, 0};
                const Vector3 d = aimAt - from;
                want = AutoplayPlayer::AimForAngle(*player, std::atan2(-d.x, d.y) * Mathf::Rad2Deg);
                // Out of cover, the gun's own line says how far off it is (it sits off the
                // body's pivot), and a little rake covers the rest.
                const Transform* gun = player->firePoint.get();
                if (held && gun) {
                    const Vector3 along = gun->up(), to = aimAt - gun->position();
                    const float off = std::atan2(along.x * to.y - along.y * to.x, along.x * to.x + along.y * to.y) * Mathf::Rad2Deg;
                    const float range = player->maxRotationAngle - player->minRotationAngle;
                    if (std::abs(range) > 1e-3f) want = Mathf::Clamp01(player->GetRotation01() + off / range);
                }
                want = Mathf::Clamp01(want + 0.02f * std::sin(static_cast<float>(f) * 0.1f));
            }
            const float off = want - player->GetRotation01();
            const bool wantHeld = target && hittable && std::abs(off) < 0.1f && !player->IsReloading() && player->currentAmmo > 0;
            if (wantHeld != held) {
                held = wantHeld;
                if (c.pad) Input::QueuePadButton(PadButton::South, held);
                else Input::QueueKey(Key::Space, held);
            }
            if (c.pad) {
                // The stick's place is the aim, past its dead zone in the middle.
                const float dz = strip ? strip->stickDeadZone : 0.0f;
                const float v = std::clamp(want * 2 - 1, -1.0f, 1.0f);
                Input::QueuePadAxis(PadAxis::LeftX, v == 0 ? 0 : (v < 0 ? -1.0f : 1.0f) * (dz + std::abs(v) * (1 - dz)));
            } else {
                const Key turn = off > 0.01f ? Key::Right : off < -0.01f ? Key::Left : Key::Unknown;
                if (turn != aimKey) {
                    if (aimKey != Key::Unknown) Input::QueueKey(aimKey, false);
                    if (turn != Key::Unknown) Input::QueueKey(turn, true);
                    aimKey = turn;
                }
            }
            tw.Step();
            EXPECT_FALSE(tw->System<FocusNavigation>().frameShown() && gm->CurrentState() == GameState::Playing);
            ok = gm->CurrentState() == GameState::Cleared || gm->CurrentState() == GameState::Failed;
        }
        if (c.pad) Input::QueuePadButton(PadButton::South, false);
        else Input::QueueKey(Key::Space, false);
        if (aimKey != Key::Unknown) Input::QueueKey(aimKey, false);
        Input::QueuePadAxis(PadAxis::LeftX, 0);
        tw.Step();
        ASSERT_EQ(gm->CurrentState(), GameState::Cleared);

        // The clear view takes the focus once it is up, and its first button (the next
        // level) answers: the next level is stored as it is pressed.
        ASSERT_TRUE(StepUntil(tw, [&] { return gm->missionCompleteView && gm->missionCompleteView->activeInHierarchy(); }));
        ASSERT_TRUE(PressFirstButtonOf(tw, c, gm->missionCompleteView.get()));
        EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 1);
    }
}

TEST(KeysPlay, TheMenuIsWalkedFromHomeToLevelOneWithTheKeys) {
    TestWorld tw;
    Screen::SetResolution(540, 960);
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Main_Scene"));
    const Controls keys{"keyboard", false};
    auto until = [&](const std::string& name) {
        return StepUntil(tw, [&] {
            if (FocusedName(tw) == name) return true;
            Direction(tw, keys, Key::Down, PadButton::DpadDown);
            return FocusedName(tw) == name;
        }, 300);
    };
    // Home: the frame opens on Play.
    ASSERT_TRUE(until("Play Button"));
    Submit(tw, keys);
    SceneObject* levelSelect = tw->Find("MenuCanvas/SafeArea/Level Select");
    ASSERT_TRUE(levelSelect);
    ASSERT_TRUE(StepUntil(tw, [&] { return levelSelect->activeInHierarchy(); }));
    // The level select: from its back button over to level 1, the only one open.
    ASSERT_TRUE(StepUntil(tw, [&] {
        if (FocusedName(tw) == "Level 1") return true;
        Direction(tw, keys, Key::Right, PadButton::DpadRight);
        return FocusedName(tw) == "Level 1";
    }, 300));
    Submit(tw, keys);
    EXPECT_TRUE(StepUntil(tw, [&] { return tw->activeScene() == "Game_Scene"; }, 600));
    EXPECT_EQ(SaveManager::Load().lastSelectedLevelId, 0);
}

}  // namespace

namespace {

TEST(KeysPlay, OverAnEndedLevelOnlyItsResultViewTakesTheFocus) {
    const std::pair<const char*, void (Game_Manager::*)()> endings[] = {
        {"cleared", &Game_Manager::GameClear},
        {"failed", &Game_Manager::GameFailed},
    };
    for (const auto& [name, end] : endings) {
        SCOPED_TRACE(name);
        TestWorld tw;
        Screen::SetResolution(540, 960);
        SaveData d = SaveManager::Load();
        d.lastSelectedLevelId = 1;
        SaveManager::Save(d);
        tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
        ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene"));
        tw.Step(2);
        Game_Manager* gm = Game_Manager::Instance();
        ASSERT_TRUE(gm);
        FocusNavigation& focus = tw->System<FocusNavigation>();
        ASSERT_TRUE(StepUntil(tw, [&] { return Time::TimeScale() == 1 && !focus.enabled; }));
        (gm->*end)();
        const SceneObject* view = gm->CurrentState() == GameState::Cleared ? gm->missionCompleteView.get() : gm->missionFailedView.get();
        const Controls keys{"keyboard", false};
        // Through the slow motion and over the frozen view, the frame is only ever on the view.
        for (int i = 0; i < 40; ++i) {
            Direction(tw, keys, i % 2 ? Key::Up : Key::Down, PadButton::DpadDown);
            tw.Step(3);
            if (focus.frameShown()) {
                EXPECT_TRUE(Under(view, focus.focused())) << FocusedName(tw) << " at press " << i;
            }
        }
        EXPECT_TRUE(focus.frameShown()) << "the view's buttons take the focus once it is up";
    }
}

}  // namespace
