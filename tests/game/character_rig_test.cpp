// How the characters stand in a shipped level: the gunman, a squad member and an enemy aim with
// the upper body while the legs stay upright on the ground, fall as one body when they die,
// and fold to a small silhouette crouched at cover; and the HUD keeps off the gunman at cover.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Enemies/Enemy.h"
#include "Flow/TutorialGate.h"
#include "Persistence/SaveManager.h"
#include "Player/Player.h"
#include "Player/Player_Sub.h"
#include "Presentation/PlayerHUD.h"
#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// The sixth level: the gunman, two squad members and riflemen at their cover.
constexpr int kLevelWithSquad = 5;

// With `run`, past the tutorial and the title to where the level runs; else as it loads, with
// everyone crouched at cover.
bool LoadLevel(TestWorld& tw, int level, bool run = true) {
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    SaveData save = SaveManager::Load();
    save.lastSelectedLevelId = level;
    SaveManager::Save(save);
    if (!tw->System<SceneManager>().LoadNow(tw.world(), "Game_Scene")) return false;
    tw.Step(2);
    if (!run) return true;
    // The tutorial and the level's title hold the game still.
    if (TutorialGate* gate = tw->FindFirstObjectByType<TutorialGate>()) gate->CloseTutorialAndStartIntro();
    for (int f = 0; f < 600 && Time::TimeScale() == 0; ++f) tw.Step();
    tw.Step(3);
    return Time::TimeScale() > 0;
}

// One character of the level: its own object (at the feet), its body (the hips) and its legs.
struct Figure {
    std::string who;
    Transform* root = nullptr;
    Transform* body = nullptr;
    Transform* legs = nullptr;
    Animator* animator = nullptr;
};

std::vector<Figure> Figures(World& w) {
    std::vector<Figure> out;
    if (Player* p = w.FindFirstObjectByType<Player>())
        out.push_back({"gunman", &p->transform(), p->playerTransform.get(),
                       p->transform().Find("Player_Body/Player_Legs"), p->animator.get()});
    if (Player_Sub* s = w.FindFirstObjectByType<Player_Sub>())
        out.push_back({"squad member", &s->transform(), s->transform().Find("Player_Body"),
                       s->transform().Find("Player_Body/Player_Legs"), s->GetComponent<Animator>()});
    if (Enemy* e = w.FindFirstObjectByType<Enemy>())
        out.push_back({"enemy", &e->transform(), e->transform().Find("Enemy_Body"),
                       e->transform().Find("Enemy_Body/Enemy_Legs"), e->GetComponent<Animator>()});
    return out;
}

float Angle(const Transform& t) { return Mathf::WrapAngle(t.rotation().EulerZ()); }

// The height of the soles: the foot of the legs' picture.
float Boots(const Figure& f) { return f.legs->object().GetComponent<SpriteRenderer>()->bounds().min().y; }

// Screen pixels, origin bottom-left, y up (as the UI and the camera report them).
struct Box {
    float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
    void Add(Vector3 p) {
        left = std::min(left, p.x), bottom = std::min(bottom, p.y);
        right = std::max(right, p.x), top = std::max(top, p.y);
    }
    bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};

// The gunman as drawn: every sprite on him but the crosshair, on the screen.
Box OnScreen(const Player& p, const Camera& cam) {
    Box box;
    for (const SpriteRenderer* r : p.object().GetComponentsInChildren<SpriteRenderer>()) {
        if (!r->enabled() || !r->sprite || r->object().name() == "Crosshair") continue;
        const Bounds b = r->bounds();
        box.Add(cam.WorldToScreenPoint(b.min()));
        box.Add(cam.WorldToScreenPoint(b.max()));
    }
    return box;
}

Box OnScreen(SceneObject& ui) {
    Vector3 c[4];
    dynamic_cast<RectTransform&>(ui.transform()).GetWorldCorners(c);
    Box box;
    for (const Vector3& p : c) box.Add(p);
    return box;
}

// Feet to the top of the figure: every sprite drawn on the character but the crosshair.
float Height(const Transform& root) {
    float lo = 1e9f, hi = -1e9f;
    for (const SpriteRenderer* r : root.object().GetComponentsInChildren<SpriteRenderer>()) {
        if (!r->enabled() || !r->sprite || r->object().name() == "Crosshair") continue;
        const Bounds b = r->bounds();
        lo = std::min(lo, b.min().y);
        hi = std::max(hi, b.max().y);
    }
    return hi - lo;
}

}  // namespace

TEST(CharacterRig, LegsStayUprightOnTheGroundAtAFarAimAndFallWithTheBody) {
    TestWorld tw;
    ASSERT_TRUE(LoadLevel(tw, kLevelWithSquad));
    std::vector<Figure> figures = Figures(tw.world());
    ASSERT_EQ(figures.size(), 3u) << "the level has a gunman, a squad member and an enemy";
    Player* gunman = tw->FindFirstObjectByType<Player>();
    std::vector<Quaternion> rest;
    std::vector<float> boots;
    for (const Figure& f : figures) {
        ASSERT_TRUE(f.legs && f.body) << f.who;
        rest.push_back(f.root->rotation());
        boots.push_back(Boots(f));
    }

    for (const float far : {1.0f, -1.0f}) {
        // Each turned as the game turns it: the gunman by his aim, the others as a whole (none of
        // them is fighting yet, so nothing turns them back).
        gunman->SetRotation01(far > 0 ? 0.0f : 1.0f);
        const float gunmanAim = Angle(*gunman->playerTransform);
        ASSERT_GT(std::abs(gunmanAim), 35.0f);
        for (size_t i = 0; i < figures.size(); ++i)
            if (figures[i].who != "gunman") figures[i].root->SetRotation(rest[i] * Quaternion::FromZAngle(55 * far));
        tw.Step();

        for (size_t i = 0; i < figures.size(); ++i) {
            const Figure& f = figures[i];
            SCOPED_TRACE(f.who + (far > 0 ? " turned left" : " turned right"));
            EXPECT_NEAR(Angle(*f.legs), 0, 1) << "the legs stay upright";
            EXPECT_GT(std::abs(Mathf::DeltaAngle(Angle(*f.body), Angle(*f.legs))), 35) << "the upper body turns";
            EXPECT_NEAR(Boots(f), boots[i], 0.02f) << "the boots stay on the ground";
        }
    }

    // Killed turned: from then on legs and body turn together, down to the ground. The gunman
    // last, as his death ends the fight; his body turns back from the aim as he falls, and the
    // legs line up with it.
    std::vector<float> apart;
    for (const Figure& f : figures) apart.push_back(Mathf::DeltaAngle(Angle(*f.body), Angle(*f.legs)));
    tw->FindFirstObjectByType<Enemy>()->TakeDamage(100000);
    tw->FindFirstObjectByType<Player_Sub>()->TakeDamage(100000);
    tw.StepSeconds(0.6f);
    gunman->TakeDamage(gunman->currentHealth);
    tw.StepSeconds(1.0f);
    for (size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        SCOPED_TRACE(f.who + " dead");
        const float expected = f.who == "gunman" ? 0 : apart[i];
        EXPECT_NEAR(Mathf::DeltaAngle(Angle(*f.body), Angle(*f.legs)), expected, 1) << "one body";
        EXPECT_GT(std::abs(Angle(*f.legs)), 20) << "the legs went down with it";
    }
}

TEST(CharacterRig, CrouchedAtCoverTheFigureIsAtMostSixTenthsOfItsStandingHeight) {
    TestWorld tw;
    ASSERT_TRUE(LoadLevel(tw, kLevelWithSquad));
    std::vector<Figure> figures = Figures(tw.world());
    ASSERT_EQ(figures.size(), 3u);

    // Everyone starts crouched at cover.
    std::vector<float> crouched;
    for (const Figure& f : figures) crouched.push_back(Height(*f.root));

    // Up: the gunman out at his shooting position with the strip held, the others through
    // their own animators.
    tw->FindFirstObjectByType<Player>()->OnSliderTouchStart();
    for (const Figure& f : figures) {
        ASSERT_NE(f.animator, nullptr) << f.who;
        if (f.who == "enemy") f.animator->SetTrigger("StandUp");
        else if (f.who == "squad member") f.animator->SetBool("IsStanding", true);
    }
    tw.StepSeconds(1.5f);
    for (size_t i = 0; i < figures.size(); ++i) {
        const float standing = Height(*figures[i].root);
        EXPECT_GT(standing, 1.7f) << figures[i].who << " stands full height";
        EXPECT_LE(crouched[i], 0.6f * standing) << figures[i].who << ": " << crouched[i] << " of " << standing;
    }
}

// The HUD along the bottom of the picture never covers the gunman crouched at his cover, in
// any shipped level, on a plain phone and on a tall one with a notch and a gesture bar.
class HudAndGunman : public ::testing::TestWithParam<int> {};

TEST_P(HudAndGunman, TheHudLeavesTheGunmanAtCoverInSight) {
    struct Phone {
        int w, h;
        std::optional<Rect> safe;
    };
    for (const Phone& phone : {Phone{540, 960, {}}, Phone{1080, 2400, Rect(0, 60, 1080, 2200)}}) {
        SCOPED_TRACE(std::to_string(phone.w) + "x" + std::to_string(phone.h));
        TestWorld tw;
        Screen::SetResolution(phone.w, phone.h);
        Screen::SetSafeArea(phone.safe);
        ASSERT_TRUE(LoadLevel(tw, GetParam(), false));
        const Player* p = tw->FindFirstObjectByType<Player>();
        const Camera* cam = Camera::main();
        ASSERT_TRUE(p && cam && p->hudInstance);
        const Box gunman = OnScreen(*p, *cam);
        ASSERT_LT(gunman.bottom, gunman.top);
        for (const char* part : {"HPBack", "Ammo"}) {
            Transform* t = p->hudInstance->transform().Find(part);
            ASSERT_NE(t, nullptr) << part;
            const Box hud = OnScreen(t->object());
            EXPECT_FALSE(gunman.Overlaps(hud)) << part << " from " << hud.bottom << " to " << hud.top
                                               << ", the gunman from " << gunman.bottom << " to " << gunman.top;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, HudAndGunman, ::testing::Range(0, 40),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });
