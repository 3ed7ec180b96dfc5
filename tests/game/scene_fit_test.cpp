// The shipped scenes on phones and tablets of other shapes: a centred 9:16 picture with
// black bars, controls clear of notches, a top bar that holds the widest gold beside the
// tally, buttons that show their press, and the development probes kept out of a normal run.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "Dev/CanvasGroupWatch.h"
#include "Dev/FPSCounter.h"
#include "Flow/Game_Manager.h"
#include "Presentation/PlayerHUD.h"
#include "Persistence/SaveManager.h"
#include "Dev/ScreenshotHotkey.h"
#include "Menu/Sound_UI_Manager.h"
#include "Menu/UIManager.h"
#include "Dev/UIRaycastProbe.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Screen pixels, origin bottom-left, y up (as the UI reports them).
struct Box {
    float left, bottom, right, top;
};

Box ScreenBox(SceneObject& o) {
    Vector3 c[4];
    dynamic_cast<RectTransform&>(o.transform()).GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

SceneObject& Found(TestWorld& tw, const std::string& path) {
    SceneObject* o = tw->Find(path);
    if (!o) ADD_FAILURE() << "no " << path;
    return o ? *o : tw->CreateObject("missing " + path);
}

// A level other than the first, so no tutorial covers the picture.
void SaveRun(int gold) {
    SaveData d;
    d.gold = gold;
    d.clearedLevelIds = {0};
    d.lastSelectedLevelId = 1;
    SaveManager::Save(d);
}

// Loads `scene` on a screen of that shape and runs it past the opening fade, without
// drawing: tests that read pixels draw one frame themselves.
void Open(TestWorld& tw, const char* scene, int w, int h, std::optional<Rect> safe = std::nullopt) {
    Screen::SetResolution(w, h);
    Screen::SetSafeArea(safe);
    tw->System<RenderSystem>().SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), scene)) << scene;
    tw.Step(40);
}

bool IsBlack(Color c) { return c.r < 0.02f && c.g < 0.02f && c.b < 0.02f; }

}  // namespace

// ---- the picture ----------------------------------------------------------------------------

TEST(ShippedScenes, KeepACentredNineBySixteenPictureWithBlackBars) {
    struct Case {
        const char* scene;
        int w, h;
        std::optional<Rect> safe;
        Rect viewport;
    };
    // A notched 20:9 phone: 140 pixels of notch at the top, 60 of gesture bar below.
    const Rect notch(0, 60, 1080, 2200);
    for (const Case& c : {Case{"Main_Scene", 1080, 1920, {}, Rect(0, 0, 1, 1)},
                          Case{"Game_Scene", 1080, 1920, {}, Rect(0, 0, 1, 1)},
                          Case{"Main_Scene", 1440, 1920, {}, Rect(0.125f, 0, 0.75f, 1)},
                          Case{"Game_Scene", 1440, 1920, {}, Rect(0.125f, 0, 0.75f, 1)},
                          Case{"Main_Scene", 1080, 2400, notch, Rect(0, 0.1f, 1, 0.8f)},
                          Case{"Game_Scene", 1080, 2400, notch, Rect(0, 0.1f, 1, 0.8f)}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.w) + "x" + std::to_string(c.h));
        TestWorld tw;
        SaveRun(0);
        Open(tw, c.scene, c.w, c.h, c.safe);
        const Camera* cam = tw->FindFirstObjectByType<Camera>();
        ASSERT_NE(cam, nullptr);
        EXPECT_NEAR(cam->rect.x, c.viewport.x, 1e-4f);
        EXPECT_NEAR(cam->rect.y, c.viewport.y, 1e-4f);
        EXPECT_NEAR(cam->rect.width, c.viewport.width, 1e-4f);
        EXPECT_NEAR(cam->rect.height, c.viewport.height, 1e-4f);

        auto& render = tw->System<RenderSystem>();
        render.SetDrawMode(RenderSystem::DrawMode::EveryFrame);
        tw.Step();
        // Pixels, top-left origin. A third of the way down the picture there is scenery
        // and no UI in either scene; the bars sit outside the viewport.
        SdlDraw2D& shot = render.target();
        const int midY = c.h / 3;
        EXPECT_FALSE(IsBlack(shot.PixelAt(c.w / 2, midY))) << "the picture";
        if (c.viewport.x > 0) {
            EXPECT_TRUE(IsBlack(shot.PixelAt(8, midY))) << "bar on the left";
            EXPECT_TRUE(IsBlack(shot.PixelAt(c.w - 8, midY))) << "bar on the right";
            EXPECT_FALSE(IsBlack(shot.PixelAt(static_cast<int>(c.w * 0.13f), midY))) << "picture's left edge";
        }
        if (c.viewport.y > 0) {
            // Above the picture: the notch, where the UI keeps out too.
            EXPECT_TRUE(IsBlack(shot.PixelAt(c.w / 2, 40))) << "bar above";
            EXPECT_FALSE(IsBlack(shot.PixelAt(c.w / 2, static_cast<int>(c.h * 0.11f)))) << "picture's top edge";
        }
    }
}

// ---- notches --------------------------------------------------------------------------------

TEST(ShippedScenes, KeepTheirUIInsideThePictureAndTheSafeArea) {
    // The UI sits where the picture and the safe area overlap: on a tall phone the picture has
    // black bars above and below, inside the notch and the home bar, and nothing may sit on
    // them or straddle the picture's edge; where a notch cuts into the picture, it wins.
    struct Phone {
        int w, h;
        std::optional<Rect> safe;
    };
    const Phone phones[] = {
        {540, 960, {}},
        {1080, 2400, Rect(0, 60, 1080, 2200)},   // 140 px notch, 60 px gesture bar
        {1170, 2532, Rect(0, 102, 1170, 2289)},  // 141 px notch, 102 px home bar
        {1440, 1920, {}},                        // 3:4: bars left and right
        {2160, 3840, {}},
        {1080, 1920, Rect(0, 60, 1080, 1720)},   // the notch inside the picture
    };
    struct Scene {
        const char* name;
        std::vector<std::string> paths;
    };
    const Scene scenes[] = {
        {"Game_Scene",
         {"MainCanvas/SafeArea/TopBar/GoldIcon", "MainCanvas/SafeArea/TopBar/GoldText",
          "MainCanvas/SafeArea/TopBar/TargetIcon", "MainCanvas/SafeArea/TopBar/TargetText",
          "MainCanvas/SafeArea/TopBar/PauseButton"}},
        {"Main_Scene",
         {"MenuCanvas/SafeArea/Top Bar/Gold Icon", "MenuCanvas/SafeArea/Top Bar/Gold Text",
          "MenuCanvas/SafeArea/Home/Play Button", "MenuCanvas/SafeArea/Home/Weapons Button",
          "MenuCanvas/SafeArea/Home/Characters Button", "MenuCanvas/SafeArea/Home/Sound Button",
          "MenuCanvas/SafeArea/Home/Version"}},
    };
    // The menu's other screens, each opened in turn: what shows on it, drawn to its edges.
    using OpenScreen = void (UIManager::*)();
    const std::pair<OpenScreen, std::vector<std::string>> menuScreens[] = {
        {&UIManager::OnClickPlay, {"MenuCanvas/SafeArea/Level Select/Back Button"}},
        {&UIManager::OnClick_Gun_Shop,
         {"MenuCanvas/SafeArea/Weapon Shop/Back Button", "MenuCanvas/SafeArea/Top Bar/Gold Icon"}},
        {&UIManager::OnClick_Character_Shop, {"MenuCanvas/SafeArea/Character Shop/Back Button"}},
    };
    for (const Phone& phone : phones) {
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(std::string(scene.name) + " " + std::to_string(phone.w) + "x" + std::to_string(phone.h));
            TestWorld tw;
            SaveRun(0);
            Open(tw, scene.name, phone.w, phone.h, phone.safe);
            const Camera* cam = tw->FindFirstObjectByType<Camera>();
            ASSERT_NE(cam, nullptr);
            const float W = static_cast<float>(phone.w), H = static_cast<float>(phone.h);
            const Rect safe = phone.safe.value_or(Rect(0, 0, W, H));
            const Box area{std::max(cam->rect.x * W, safe.xMin()), std::max(cam->rect.y * H, safe.yMin()),
                           std::min((cam->rect.x + cam->rect.width) * W, safe.xMax()),
                           std::min((cam->rect.y + cam->rect.height) * H, safe.yMax())};
            std::vector<SceneObject*> objects;
            for (const std::string& p : scene.paths) objects.push_back(&Found(tw, p));
            // The touch strip waits, switched off, for the title to fade; the reload bar
            // for the first empty magazine.
            if (std::string(scene.name) == "Game_Scene") {
                for (const auto& [under, name] : {std::pair{"HUDCanvas/SafeArea", "TouchStrip"},
                                                  std::pair{"MainCanvas/SafeArea", "ReloadUI"}}) {
                    Transform* t = Found(tw, under).transform().Find(name);
                    if (t) objects.push_back(&t->object());
                    else ADD_FAILURE() << "no " << under << "/" << name;
                }
            }
            // The gunman's HUD is made at the start, under the tagged safe area: its health
            // bar and ammunition.
            if (const PlayerHUD* hud = tw->FindFirstObjectByType<PlayerHUD>()) {
                for (const char* part : {"HPBack", "Ammo"}) {
                    Transform* t = hud->transform().Find(part);
                    if (t) objects.push_back(&t->object());
                    else ADD_FAILURE() << "no HUD " << part;
                }
            } else if (std::string(scene.name) == "Game_Scene") {
                ADD_FAILURE() << "no HUD";
            }
            const auto expectInside = [&area](const std::vector<SceneObject*>& list) {
                for (SceneObject* o : list) {
                    const Box b = ScreenBox(*o);
                    EXPECT_GE(b.bottom, area.bottom - 0.5f) << o->Path();
                    EXPECT_LE(b.top, area.top + 0.5f) << o->Path();
                    EXPECT_GE(b.left, area.left - 0.5f) << o->Path();
                    EXPECT_LE(b.right, area.right + 0.5f) << o->Path();
                }
            };
            expectInside(objects);
            if (std::string(scene.name) != "Main_Scene") continue;
            UIManager* ui = tw->FindFirstObjectByType<UIManager>();
            ASSERT_NE(ui, nullptr);
            for (const auto& [open, paths] : menuScreens) {
                (ui->*open)();
                tw.Step(5);
                std::vector<SceneObject*> shown;
                for (const std::string& p : paths) shown.push_back(&Found(tw, p));
                expectInside(shown);
            }
        }
    }
}

// ---- the top bar ----------------------------------------------------------------------------

TEST(GameScene, TheTopBarHoldsTheWidestGoldBesideTheTally) {
    struct Case {
        int w, h;
        std::optional<Rect> safe;
    };
    // Drawn width of `text` in a label's font, in screen pixels.
    auto drawnWidth = [](const Text& label, const std::string& text) {
        const std::shared_ptr<Font> font = Font::Default();
        int w = 0, h = 0;
        EXPECT_EQ(TTF_SizeUTF8(font->Face(label.fontSize, label.fontStyle == FontStyle::Bold), text.c_str(), &w, &h), 0);
        return static_cast<float>(w) * label.object().GetComponentInParent<Canvas>()->scaleFactor();
    };
    for (const Case& c : {Case{540, 960, {}}, Case{1080, 1920, {}}, Case{1080, 2340, {}}, Case{1080, 2400, {}},
                          Case{1170, 2532, Rect(0, 102, 1170, 2289)}, Case{1080, 2640, {}}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        TestWorld tw;
        SaveRun(INT_MAX);
        Open(tw, "Game_Scene", c.w, c.h, c.safe);
        Text* gold = Found(tw, "MainCanvas/SafeArea/TopBar/GoldText").GetComponent<Text>();
        Text* tally = Found(tw, "MainCanvas/SafeArea/TopBar/TargetText").GetComponent<Text>();
        ASSERT_TRUE(gold && tally);
        ASSERT_EQ(gold->text, "2147483647");
        const float margin = 16 * gold->object().GetComponentInParent<Canvas>()->scaleFactor();

        const Box goldBox = ScreenBox(gold->object());
        const float goldEnd = goldBox.left + drawnWidth(*gold, gold->text);
        EXPECT_LE(goldEnd, goldBox.right) << "the gold runs out of its label";
        EXPECT_LE(goldEnd + margin, ScreenBox(Found(tw, "MainCanvas/SafeArea/TopBar/TargetIcon")).left)
            << "the gold touches the tally";
        const Box tallyBox = ScreenBox(tally->object());
        // Two digits is the most any level's tally shows.
        EXPECT_LE(tallyBox.left + drawnWidth(*tally, "88"),
                  ScreenBox(Found(tw, "MainCanvas/SafeArea/TopBar/PauseButton")).left)
            << "the tally touches the pause button";
    }
}

TEST(GameScene, ItsPanelsStayOnScreensFromSquatToTall) {
    // The tutorial's plate is wider than a tall phone's canvas: it narrows with its rows
    // inside it, where it used to run off both edges.
    for (const auto& [w, h] : {std::pair{540, 960}, std::pair{1440, 1920}, std::pair{1080, 2400}, std::pair{1080, 2640}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TestWorld tw;
        SaveManager::Save(SaveData{});  // the first level: the tutorial shows
        Open(tw, "Game_Scene", w, h);
        SceneObject& tutorial = Found(tw, "MainCanvas/Tutorial/Panel");
        const Box plate = ScreenBox(tutorial);
        EXPECT_GE(plate.left, 0);
        EXPECT_LE(plate.right, static_cast<float>(w));
        for (const char* part : {"Title", "Press", "Slide", "Lift", "CloseButton"}) {
            const Box b = ScreenBox(Found(tw, std::string("MainCanvas/Tutorial/Panel/") + part));
            EXPECT_GT(b.left, plate.left) << part;
            EXPECT_LT(b.right, plate.right) << part;
        }
        // The result and pause views wait hidden, at their size.
        Transform& canvas = Found(tw, "MainCanvas").transform();
        for (const char* view : {"PauseView/Panel", "MissionCompleteView/Panel", "MissionFailedView/Panel"}) {
            Transform* panel = canvas.Find(view);
            ASSERT_NE(panel, nullptr) << view;
            const Box b = ScreenBox(panel->object());
            EXPECT_GE(b.left, 0) << view;
            EXPECT_LE(b.right, static_cast<float>(w)) << view;
        }
    }
}

TEST(GameScene, ItsTopBarStaysInThePictureFromSquatToTall) {
    // On a 3:4 tablet the coin and the pause button used to hang out of the 9:16 picture into
    // the black bars; the level's canvases now keep a phone's layout inside the picture there.
    for (const auto& [w, h] : {std::pair{768, 1024}, std::pair{1536, 2048}, std::pair{1080, 1920}, std::pair{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        TestWorld tw;
        SaveRun(0);
        Open(tw, "Game_Scene", w, h);
        tw.Step(5);
        const Camera* cam = tw->FindFirstObjectByType<Camera>();
        ASSERT_NE(cam, nullptr);
        const float left = cam->rect.x * static_cast<float>(w) - 0.5f;
        const float right = (cam->rect.x + cam->rect.width) * static_cast<float>(w) + 0.5f;
        for (const char* part : {"GoldIcon", "GoldText", "TargetIcon", "PauseButton"}) {
            const Box b = ScreenBox(Found(tw, std::string("MainCanvas/SafeArea/TopBar/") + part));
            EXPECT_GE(b.left, left) << part;
            EXPECT_LE(b.right, right) << part;
            EXPECT_LE(b.top, static_cast<float>(h) + 0.5f) << part;
        }
    }
}

TEST(MainScene, ItsPanelsStayInThePictureFromSquatToTall) {
    // On a 3:4 tablet the menu used to lay itself out for a screen shorter than a phone's:
    // the shops' "Swipe for more" fell off the bottom and the gold coin and the sound button
    // hung out of the 9:16 picture into the black bars; on a tall phone the sound and back
    // buttons crossed the bars above and below. Now every screen gets the phone's layout
    // inside the picture.
    struct Panel {
        const char* name;
        std::function<void(TestWorld&)> open;
        std::vector<const char*> parts;  // under MenuCanvas/SafeArea/: what is drawn to its edges
    };
    const auto ui = [](TestWorld& tw) -> UIManager& { return *tw->FindFirstObjectByType<UIManager>(); };
    const std::vector<Panel> panels = {
        {"home", [](TestWorld&) {},
         {"Top Bar/Gold Icon", "Top Bar/Gold Text", "Home/Play Button", "Home/Characters Button",
          "Home/Sound Button", "Home/Version"}},
        {"level select", [&](TestWorld& tw) { ui(tw).OnClickPlay(); },
         {"Level Select/Back Button", "Level Select/Page Dots", "Level Select/Hint"}},
        {"weapon shop", [&](TestWorld& tw) { ui(tw).OnClick_Gun_Shop(); },
         {"Top Bar/Gold Icon", "Weapon Shop/Back Button", "Weapon Shop/Hint"}},
        {"character shop", [&](TestWorld& tw) { ui(tw).OnClick_Character_Shop(); },
         {"Character Shop/Back Button", "Character Shop/Hint"}},
        {"sound panel", [](TestWorld& tw) { tw->FindFirstObjectByType<Sound_UI_Manager>()->OpenSoundUI(); },
         {"Sound UI/Panel"}},
    };
    for (const auto& [w, h] : {std::pair{1536, 2048}, std::pair{768, 1024}, std::pair{1440, 1920},
                               std::pair{1080, 1920}, std::pair{1080, 2340}, std::pair{1080, 2640}}) {
        for (const Panel& panel : panels) {
            SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + " " + panel.name);
            TestWorld tw;
            SaveRun(INT_MAX);
            Open(tw, "Main_Scene", w, h);
            panel.open(tw);
            tw.Step(5);
            // The picture's sides in screen pixels: the UI keeps off the bars on every side.
            const Camera* cam = tw->FindFirstObjectByType<Camera>();
            ASSERT_NE(cam, nullptr);
            const float left = cam->rect.x * static_cast<float>(w) - 0.5f;
            const float right = (cam->rect.x + cam->rect.width) * static_cast<float>(w) + 0.5f;
            const float bottom = cam->rect.y * static_cast<float>(h) - 0.5f;
            const float top = (cam->rect.y + cam->rect.height) * static_cast<float>(h) + 0.5f;
            for (const char* part : panel.parts) {
                const Box b = ScreenBox(Found(tw, std::string("MenuCanvas/SafeArea/") + part));
                EXPECT_GE(b.left, left) << part;
                EXPECT_LE(b.right, right) << part;
                EXPECT_GE(b.bottom, bottom) << part;
                EXPECT_LE(b.top, top) << part;
            }
            // The top bar (where this panel shows it) holds its coin and spans the picture.
            if (SceneObject* topBar = tw->Find("MenuCanvas/SafeArea/Top Bar")) {
                const Box bar = ScreenBox(*topBar);
                const Box coin = ScreenBox(Found(tw, "MenuCanvas/SafeArea/Top Bar/Gold Icon"));
                EXPECT_TRUE(coin.left >= bar.left && coin.right <= bar.right && coin.bottom >= bar.bottom &&
                            coin.top <= bar.top)
                    << "the coin overhangs the top bar";
                if (w * 16 > h * 9) {
                    EXPECT_NEAR(bar.right - bar.left, right - left - 1, 1.0f) << "the top bar's width";
                }
            }
            // The phone's layout at its own size: the picture is the reference's 1080 x 1920
            // canvas units on every shape, so a tall phone's layout is not crowded.
            const float scale = Found(tw, "MenuCanvas").GetComponent<Canvas>()->scaleFactor();
            EXPECT_NEAR(cam->rect.width * static_cast<float>(w) / scale, 1080, 1.0f);
            EXPECT_NEAR(cam->rect.height * static_cast<float>(h) / scale, 1920, 1.0f);
        }
    }
}

// ---- presses --------------------------------------------------------------------------------

TEST(ShippedScenes, EveryButtonShowsWhileItIsPressed) {
    // A button tints its target graphic (or the graphic on its own object) while a finger is
    // on it: one with neither, or with an invisible one, shows nothing.
    for (const char* scene : {"Main_Scene", "Game_Scene"}) {
        SCOPED_TRACE(scene);
        TestWorld tw;
        ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), scene));
        tw.Step();
        int buttons = 0;
        for (const Button* b : tw->FindObjectsByType<Button>(true)) {
            ++buttons;
            const Graphic* g = b->targetGraphic ? b->targetGraphic.get() : b->GetComponent<Graphic>();
            ASSERT_NE(g, nullptr) << b->object().Path() << " has nothing to tint";
            EXPECT_GT(g->color.a, 0.2f) << b->object().Path() << " tints an invisible graphic";
            const Color n = b->normalColor, p = b->pressedColor;
            const float change = std::abs(n.r - p.r) + std::abs(n.g - p.g) + std::abs(n.b - p.b) + std::abs(n.a - p.a);
            EXPECT_GT(change, 0.3f) << b->object().Path() << " looks the same pressed";
        }
        EXPECT_GT(buttons, 3);
    }
}

// ---- development aids ---------------------------------------------------------------------

TEST(ShippedScenes, CarryNoDevelopmentProbesWhichComeByTemplate) {
    for (const char* scene : {"Main_Scene", "Game_Scene"}) {
        SCOPED_TRACE(scene);
        TestWorld tw;
        ASSERT_TRUE(tw->System<SceneManager>().LoadNow(tw.world(), scene));
        EXPECT_TRUE(tw->FindObjectsByType<FPSCounter>(true).empty());
        EXPECT_TRUE(tw->FindObjectsByType<ScreenshotHotkey>(true).empty());
        EXPECT_TRUE(tw->FindObjectsByType<UIRaycastProbe>(true).empty());
        EXPECT_TRUE(tw->FindObjectsByType<CanvasGroupWatch>(true).empty());
    }
    // The probes a developer adds to a run (--add Templates/Dev/Probes.template.json).
    TestWorld tw;
    SceneObject* probes = tw->System<ContentLibrary>().LoadTemplate("Templates/Dev/Probes.template.json");
    ASSERT_NE(probes, nullptr);
    EXPECT_NE(probes->GetComponent<FPSCounter>(), nullptr);
    EXPECT_NE(probes->GetComponent<ScreenshotHotkey>(), nullptr);
    EXPECT_NE(probes->GetComponent<UIRaycastProbe>(), nullptr);
}
