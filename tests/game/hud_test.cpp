// The HUD relay and reload indicator of Game_Manager, and the PlayerHUD widget.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Flow/Game_Manager.h"
#include "Presentation/PlayerHUD.h"
#include "engine/core/Time.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Records every call the relay makes, in order.
class RelayRecordingHUD : public Behaviour, public IPlayerHUD {
    ENGINE_COMPONENT(RelayRecordingHUD, Behaviour)
public:
    void SetHP(int current, int max, Color healthy, Color mid, Color low) override {
        calls.push_back("SetHP " + std::to_string(current) + "/" + std::to_string(max));
        colours = {healthy, mid, low};
    }
    void SetAmmo(int ammo) override { calls.push_back("SetAmmo " + std::to_string(ammo)); }
    void SetAmmoUIVisible(bool visible) override { calls.push_back(visible ? "Visible" : "Hidden"); }
    std::vector<std::string> calls;
    std::vector<Color> colours;
};

using Calls = std::vector<std::string>;

// The manager with its reload indicator (inactive, as authored).
struct Relay {
    explicit Relay(TestWorld& tw) {
        SceneObject& o = tw->CreateObject("GameManager");
        gm = &o.AddComponent<Game_Manager>();
        SceneObject& reload = tw->CreateObject("Reload");
        gm->reloadUI = &reload.AddComponent<Image>();
        SceneObject& fill = tw->CreateObject("Fill", &reload.transform());
        gm->reload_Image = &fill.AddComponent<Image>();
        gm->reload_Image->fillAmount = 0.5f;
        reload.SetActive(false);
    }
    RelayRecordingHUD& AddHUD(TestWorld& tw) { return tw->CreateObject("HUD").AddComponent<RelayRecordingHUD>(); }
    bool IndicatorShown() const { return gm->reloadUI->object().activeSelf(); }
    float Fill() const { return gm->reload_Image->fillAmount; }

    Game_Manager* gm = nullptr;
};

}  // namespace

ENGINE_REGISTER(RelayRecordingHUD);

TEST(HudRelay, ALateHUDGetsTheCachedValuesAndTheAmmoDisplay) {
    TestWorld tw;
    Relay r(tw);
    r.gm->SetPlayerHP(30, 100);
    r.gm->SetAmmo(7);
    RelayRecordingHUD& hud = r.AddHUD(tw);
    r.gm->RegisterPlayerHUD(&hud);
    EXPECT_EQ(hud.calls, (Calls{"SetHP 30/100", "SetAmmo 7", "Visible"}));
    EXPECT_EQ(hud.colours, (std::vector<Color>{{0, 1, 0, 1}, {1, 0.92156863f, 0.015686275f, 1}, {1, 0, 0, 1}}));

    // Values go straight through once registered; health is not clamped.
    hud.calls.clear();
    r.gm->SetPlayerHP(-20, 100);
    r.gm->SetAmmo(6);
    EXPECT_EQ(hud.calls, (Calls{"SetHP -20/100", "SetAmmo 6", "Visible"}));
}

TEST(HudRelay, UnregisteringAnotherHUDChangesNothing) {
    TestWorld tw;
    Relay r(tw);
    RelayRecordingHUD& hud = r.AddHUD(tw);
    RelayRecordingHUD& other = r.AddHUD(tw);
    r.gm->RegisterPlayerHUD(&hud);
    r.gm->UnregisterPlayerHUD(&other);
    hud.calls.clear();
    r.gm->SetPlayerHP(5, 10);
    EXPECT_EQ(hud.calls, (Calls{"SetHP 5/10"}));

    r.gm->UnregisterPlayerHUD(&hud);
    r.gm->SetPlayerHP(4, 10);
    EXPECT_EQ(hud.calls, (Calls{"SetHP 5/10"}));
}

TEST(ReloadIndicator, AnEmptyMagazineShowsItOutsideAReload) {
    TestWorld tw;
    Relay r(tw);
    RelayRecordingHUD& hud = r.AddHUD(tw);
    r.gm->RegisterPlayerHUD(&hud);
    hud.calls.clear();

    r.gm->SetAmmo(0);
    EXPECT_TRUE(r.IndicatorShown());
    EXPECT_EQ(r.Fill(), 0);
    EXPECT_EQ(hud.calls, (Calls{"SetAmmo 0", "Hidden"}));

    // Registering while it shows still gives the ammunition display back.
    hud.calls.clear();
    r.gm->RegisterPlayerHUD(&hud);
    EXPECT_EQ(hud.calls.back(), "Visible");

    hud.calls.clear();
    r.gm->SetAmmo(12);
    EXPECT_FALSE(r.IndicatorShown());
    EXPECT_EQ(hud.calls, (Calls{"SetAmmo 12", "Visible"}));
}

TEST(ReloadIndicator, FillsInRealTimeAndHidesAtTheEnd) {
    TestWorld tw;
    Relay r(tw);
    RelayRecordingHUD& hud = r.AddHUD(tw);
    r.gm->RegisterPlayerHUD(&hud);
    hud.calls.clear();
    tw.Step(1);
    Time::SetTimeScale(0);  // frozen under a result view: the fill still runs

    r.gm->StartReloadUI();
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[GM] StartReloadUI (duration=2)"));
    EXPECT_TRUE(r.IndicatorShown());
    EXPECT_EQ(hud.calls, (Calls{"Hidden"}));
    EXPECT_NEAR(r.Fill(), TestWorld::kFrame / 2, 1e-6);  // the first pass runs at once

    tw.Step(59);
    EXPECT_NEAR(r.Fill(), 0.5f, 1e-4);
    r.gm->SetAmmo(12);  // a reload in progress decides alone
    EXPECT_TRUE(r.IndicatorShown());

    tw.Step(57);  // just short of two real seconds
    EXPECT_TRUE(r.IndicatorShown());
    EXPECT_GT(r.Fill(), 0.97f);
    tw.Step(6);   // two real seconds, give or take a frame of float sum
    EXPECT_FALSE(r.IndicatorShown());
    EXPECT_EQ(r.Fill(), 0);
    EXPECT_EQ(hud.calls.back(), "Visible");
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[GM] ReloadUI finished"));
}

TEST(ReloadIndicator, RestartsAndStops) {
    TestWorld tw;
    Relay r(tw);
    RelayRecordingHUD& hud = r.AddHUD(tw);
    r.gm->RegisterPlayerHUD(&hud);
    tw.Step(1);

    r.gm->StartReloadUI();
    tw.Step(30);
    EXPECT_NEAR(r.Fill(), 31.0f / 120, 1e-4);
    r.gm->StartReloadUI();  // again: the fill starts over
    EXPECT_NEAR(r.Fill(), 1.0f / 120, 1e-4);
    tw.Step(10);
    EXPECT_NEAR(r.Fill(), 11.0f / 120, 1e-4);

    // Reload end before the fill is done: the full magazine leaves the indicator alone,
    // then StopReloadUI hides it and shows the count.
    hud.calls.clear();
    r.gm->SetAmmo(12);
    EXPECT_TRUE(r.IndicatorShown());
    r.gm->StopReloadUI();
    EXPECT_FALSE(r.IndicatorShown());
    EXPECT_EQ(r.Fill(), 0);
    EXPECT_EQ(hud.calls, (Calls{"SetAmmo 12", "Visible"}));
    EXPECT_TRUE(tw.log().Contains(LogLevel::Info, "[GM] StopReloadUI"));
    tw.Step(120);
    EXPECT_FALSE(tw.log().Contains(LogLevel::Info, "[GM] ReloadUI finished"));

    // Stopped, the indicator answers to the magazine again.
    r.gm->SetAmmo(0);
    EXPECT_TRUE(r.IndicatorShown());
}

TEST(ReloadIndicator, WithoutOneTheCallsOnlyWarn) {
    TestWorld tw;
    Game_Manager& gm = tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    RelayRecordingHUD& hud = tw->CreateObject("HUD").AddComponent<RelayRecordingHUD>();
    gm.RegisterPlayerHUD(&hud);
    hud.calls.clear();
    gm.StartReloadUI();
    gm.StopReloadUI();
    gm.SetAmmo(0);
    EXPECT_EQ(tw.log().Messages(LogLevel::Warning), std::vector<std::string>{"[GM] reloadUI is NULL"});
    EXPECT_FALSE(tw.log().Contains(LogLevel::Info, "[GM] StopReloadUI"));
    EXPECT_EQ(hud.calls, (Calls{"SetAmmo 0"}));
}

// ---- the widget ---------------------------------------------------------------------------

namespace {
struct Widget {
    explicit Widget(TestWorld& tw, bool active = true) {
        root = &tw->CreateObject("HUD");
        if (!active) root->SetActive(false);
        hud = &root->AddComponent<PlayerHUD>();
        SceneObject& bar = tw->CreateObject("HP", &root->transform());
        hud->hpFillImage = &bar.AddComponent<Image>();
        SceneObject& ammo = tw->CreateObject("Ammo", &root->transform());
        SceneObject& count = tw->CreateObject("Count", &ammo.transform());
        hud->ammoText = &count.AddComponent<Text>();
        ammoGroup = &ammo;
    }
    SceneObject* root;
    SceneObject* ammoGroup;
    PlayerHUD* hud;
};
const Color kHealthy{0, 1, 0, 1}, kMid{1, 0.92156863f, 0.015686275f, 1}, kLow{1, 0, 0, 1};
}  // namespace

TEST(PlayerHUD, BarFillAndColourFollowTheHealthRatio) {
    struct Case {
        int current, max;
        float fill;
        Color colour;
    };
    TestWorld tw;
    Widget w(tw);
    for (const Case& c : {Case{100, 100, 1, kHealthy}, Case{70, 100, 0.7f, kHealthy}, Case{69, 100, 0.69f, kMid},
                          Case{30, 100, 0.3f, kMid}, Case{29, 100, 0.29f, kLow}, Case{-5, 100, 0, kLow},
                          Case{150, 100, 1, kHealthy}, Case{0, 0, 0, kLow}, Case{40, 0, 0, kLow}}) {
        w.hud->SetHP(c.current, c.max, kHealthy, kMid, kLow);
        EXPECT_FLOAT_EQ(w.hud->hpFillImage->fillAmount, c.fill) << c.current << "/" << c.max;
        EXPECT_EQ(w.hud->hpFillImage->color, c.colour) << c.current << "/" << c.max;
    }
}

TEST(PlayerHUD, AmmoCountAndItsDisplay) {
    TestWorld tw;
    Widget w(tw);
    w.hud->SetAmmo(24);
    EXPECT_EQ(w.hud->ammoText->text, "24");

    // Without a root of its own the count's parent is hidden and shown.
    w.hud->SetAmmoUIVisible(false);
    EXPECT_FALSE(w.ammoGroup->activeSelf());
    w.hud->SetAmmoUIVisible(true);
    EXPECT_TRUE(w.ammoGroup->activeSelf());

    SceneObject& root = tw->CreateObject("AmmoRoot");
    w.hud->ammoUIRoot = &root;
    w.hud->SetAmmoUIVisible(false);
    EXPECT_FALSE(root.activeSelf());
    EXPECT_TRUE(w.ammoGroup->activeSelf());

    // A count label without a parent hides itself.
    w.hud->ammoUIRoot = nullptr;
    w.hud->ammoText->transform().SetParent(nullptr, true);
    w.hud->SetAmmoUIVisible(false);
    EXPECT_FALSE(w.hud->ammoText->object().activeSelf());
}

TEST(PlayerHUD, RegistersOnceTheManagerExistsAndAgainAfterReenable) {
    TestWorld tw;
    Widget w(tw);
    tw.Step(3);  // no manager yet: keeps checking

    Game_Manager& gm = tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    gm.SetPlayerHP(30, 100);
    gm.SetAmmo(9);
    EXPECT_EQ(w.hud->ammoText->text, "");
    tw.Step(1);  // the first frame in which the manager exists
    EXPECT_EQ(w.hud->ammoText->text, "9");
    EXPECT_FLOAT_EQ(w.hud->hpFillImage->fillAmount, 0.3f);
    EXPECT_EQ(w.hud->hpFillImage->color, kMid);

    // Disabled, it hears nothing; enabled again, it registers at once with the current values.
    w.root->SetActive(false);
    gm.SetAmmo(3);
    EXPECT_EQ(w.hud->ammoText->text, "9");
    gm.SetPlayerHP(80, 100);
    w.root->SetActive(true);
    EXPECT_EQ(w.hud->ammoText->text, "3");
    EXPECT_EQ(w.hud->hpFillImage->color, kHealthy);
}

TEST(PlayerHUD, TheManagerRegistersTheSceneHUDAtStart) {
    TestWorld tw;
    Game_Manager& gm = tw->CreateObject("GameManager").AddComponent<Game_Manager>();
    Widget w(tw);  // registers itself at once ...
    gm.UnregisterPlayerHUD(w.hud);
    gm.SetAmmo(5);
    EXPECT_EQ(w.hud->ammoText->text, "");
    tw.Step(1);  // ... and the manager's start registers the first HUD it finds again
    EXPECT_EQ(w.hud->ammoText->text, "5");
}

TEST(PlayerHUD, WhatAHitTookShowsBehindTheBarThenDrainsAwayEvenInAFrozenLevel) {
    TestWorld tw;
    Widget w(tw);
    Image& drain = tw->CreateObject("Drain", &w.root->transform()).AddComponent<Image>();
    w.hud->hpDrainImage = &drain;
    w.hud->SetHP(100, 100, kHealthy, kMid, kLow);
    EXPECT_FLOAT_EQ(drain.fillAmount, 1);

    // The hit: the bar drops at once, the lost part stays in sight for a moment.
    w.hud->SetHP(60, 100, kHealthy, kMid, kLow);
    EXPECT_FLOAT_EQ(w.hud->hpFillImage->fillAmount, 0.6f);
    tw.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(drain.fillAmount, 1) << "the lost part shows";

    // A second hit while it shows: held again, and it drains from where it stands.
    w.hud->SetHP(40, 100, kHealthy, kMid, kLow);
    tw.StepSeconds(0.5f);
    EXPECT_GT(drain.fillAmount, 0.4f);
    EXPECT_LT(drain.fillAmount, 1) << "draining";
    tw.StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(drain.fillAmount, 0.4f) << "drained within a second of the hit";

    // The killing hit freezes the level; the drain runs on real time all the same.
    Time::SetTimeScale(0);
    w.hud->SetHP(0, 100, kHealthy, kMid, kLow);
    tw.StepSeconds(1);
    EXPECT_FLOAT_EQ(drain.fillAmount, 0);
    Time::SetTimeScale(1);

    // Health back (a new run): nothing lost to show.
    w.hud->SetHP(100, 100, kHealthy, kMid, kLow);
    EXPECT_FLOAT_EQ(drain.fillAmount, 1);
}
