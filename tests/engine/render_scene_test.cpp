// Headless drawing of small scenes built in code: pixels are checked where the camera,
// sprites, lines, sorting and the overlay put them.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <utility>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Gizmos.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace engine {

// A renderer that draws nothing and writes its object's name down when it is drawn.
class DrawOrderProbe : public Renderer {
    ENGINE_COMPONENT(DrawOrderProbe, Renderer)
public:
    static void Describe(Reflect<DrawOrderProbe>&) {}
    static std::vector<std::string>& Drawn() {
        static std::vector<std::string> drawn;
        return drawn;
    }
    Bounds bounds() const override { return {transform().position(), {}}; }
    void Draw(Draw2D&, const CameraView&) override { Drawn().push_back(object().name()); }
};
ENGINE_REGISTER(DrawOrderProbe);

namespace {

using testing::TestWorld;

const Color kBackground = Color::FromBytes(40, 80, 120);
const Color kRed = Color::FromBytes(220, 20, 30);
const Color kGreen = Color::FromBytes(20, 200, 40);
const Color kBlue = Color::FromBytes(30, 40, 230);

// Within a couple of steps per channel: blending rounds differently per back end.
bool Close(Color got, Color want) {
    auto d = [](float a, float b) { return std::abs(a - b) * 255.0f; };
    return d(got.r, want.r) <= 3 && d(got.g, want.g) <= 3 && d(got.b, want.b) <= 3;
}

::testing::AssertionResult Near(Color got, Color want) {
    if (Close(got, want)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.r * 255 << ", " << got.g * 255 << ", " << got.b * 255
                                         << ") want (" << want.r * 255 << ", " << want.g * 255 << ", " << want.b * 255
                                         << ")";
}

Camera& MakeCamera(World& w, float size = 4.8f) {
    SceneObject& o = w.CreateObject("Main Camera");
    o.SetTag("MainCamera");
    o.transform().SetPosition({0, 0, -10});
    Camera& cam = o.AddComponent<Camera>();
    cam.orthographicSize = size;
    cam.backgroundColor = kBackground;
    return cam;
}

SpriteRenderer& MakeSprite(World& w, const char* name, Vector3 pos, Color c, int px = 100) {
    SceneObject& o = w.CreateObject(name);
    o.transform().SetPosition(pos);
    SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = Sprite::CreateSolid(px, px, Color::white());
    sr.color = c;
    return sr;
}

Color Pixel(World& w, int x, int y) { return w.System<RenderSystem>().target().PixelAt(x, y); }

// 540x960 and a camera of half height 4.8: 100 pixels per world unit, the origin at (270, 480).
TEST(RenderScene, CameraSpriteAndLineLandOnTheirPixels) {
    TestWorld t;
    MakeCamera(t.world());
    MakeSprite(t.world(), "Red", {1, 2, 0}, kRed);  // covers pixels x 320..420, y 230..330
    SceneObject& lineObj = t->CreateObject("Line");
    LineRenderer& line = lineObj.AddComponent<LineRenderer>();
    line.SetPositions({{-2, -2, 0}, {2, -2, 0}});   // y = 680, x 70..470, 20 px thick
    line.SetWidth(0.2f);
    line.color = kGreen;
    t.Step();

    World& w = t.world();
    EXPECT_TRUE(Near(Pixel(w, 370, 280), kRed));
    EXPECT_TRUE(Near(Pixel(w, 325, 235), kRed));
    EXPECT_TRUE(Near(Pixel(w, 315, 280), kBackground));  // just left of the sprite
    EXPECT_TRUE(Near(Pixel(w, 370, 335), kBackground));  // just below it
    EXPECT_TRUE(Near(Pixel(w, 270, 680), kGreen));
    EXPECT_TRUE(Near(Pixel(w, 75, 672), kGreen));
    EXPECT_TRUE(Near(Pixel(w, 270, 695), kBackground));
    EXPECT_TRUE(Near(Pixel(w, 480, 680), kBackground));
    EXPECT_TRUE(Near(Pixel(w, 5, 5), kBackground));

    // The same frame as a PNG file, read back from disk.
    const auto dir = std::filesystem::temp_directory_path() / "peekshot-tests";
    const std::string file = (dir / "render_scene.png").string();
    std::filesystem::remove(file);
    Screen::CaptureScreenshot(file, 0.5f);
    SDL_Surface* png = IMG_Load(file.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(argb, nullptr);
    EXPECT_EQ(argb->w, 270);
    EXPECT_EQ(argb->h, 480);
    auto at = [&](int x, int y) {
        const Uint32 p = static_cast<Uint32*>(argb->pixels)[y * argb->pitch / 4 + x];
        return Color::FromBytes(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
    };
    EXPECT_TRUE(Near(at(185, 140), kRed));
    EXPECT_TRUE(Near(at(135, 340), kGreen));
    EXPECT_TRUE(Near(at(10, 10), kBackground));
    SDL_FreeSurface(argb);
}

TEST(RenderScene, SortingLayerThenOrderDecideWhatIsOnTop) {
    TestWorld t;
    MakeCamera(t.world());
    // Three overlapping squares at the origin, made in the opposite order of their drawing.
    SpriteRenderer& front = MakeSprite(t.world(), "Front", {0, 0, 0}, kBlue);
    front.sortingLayerName = "Foreground";
    SpriteRenderer& middle = MakeSprite(t.world(), "Middle", {0.3f, 0, 0}, kGreen);
    middle.sortingOrder = 5;
    SpriteRenderer& back = MakeSprite(t.world(), "Back", {0.6f, 0, 0}, kRed);
    back.sortingOrder = 1;
    t.Step();
    World& w = t.world();
    EXPECT_TRUE(Near(Pixel(w, 270, 480), kBlue));   // Foreground beats any order in Default
    EXPECT_TRUE(Near(Pixel(w, 340, 480), kGreen));  // order 5 over order 1
    EXPECT_TRUE(Near(Pixel(w, 370, 480), kRed));

    middle.sortingOrder = 0;  // now below Back
    t.Step();
    EXPECT_TRUE(Near(Pixel(w, 340, 480), kRed));

    // A layer nobody declared sorts as Default, with one warning however often it draws.
    front.sortingLayerName = "Nowhere";
    front.sortingOrder = 3;
    t.Step(2);
    EXPECT_TRUE(Near(Pixel(w, 300, 480), kBlue));  // order 3 over Back's 1 and Middle's 0
    EXPECT_TRUE(Near(Pixel(w, 330, 480), kRed));
    EXPECT_EQ(t.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(t.log().Contains(LogLevel::Warning, "Unknown sorting layer \"Nowhere\""));

    back.SetEnabled(false);
    front.object().SetActive(false);
    t.Step();
    EXPECT_TRUE(Near(Pixel(w, 270, 480), kGreen));
    EXPECT_TRUE(Near(Pixel(w, 370, 480), kBackground));
}

// Renderers with equal sorting keys draw in the order they were made, also after others
// left the world in between (the list closes up once half of it is empty).
TEST(RenderScene, EqualKeysDrawInCreationOrderAfterRemovals) {
    TestWorld t;
    MakeCamera(t.world());
    std::vector<SceneObject*> made;
    auto make = [&](const std::string& name, int order = 0) {
        SceneObject& o = t->CreateObject(name);
        o.AddComponent<DrawOrderProbe>().sortingOrder = order;
        made.push_back(&o);
    };
    // Destroyed objects go at the end of the frame they were destroyed in; the next one shows.
    auto drawnAfterStep = [&] {
        t.Step();
        DrawOrderProbe::Drawn().clear();
        t.Step();
        return DrawOrderProbe::Drawn();
    };
    for (int i = 0; i < 10; ++i) make("r" + std::to_string(i));
    using Names = std::vector<std::string>;

    // A few leave: the list keeps empty places and the rest keep their order.
    for (int i : {1, 4, 8}) t->Destroy(*made[static_cast<size_t>(i)]);
    make("r10");
    EXPECT_EQ(drawnAfterStep(), (Names{"r0", "r2", "r3", "r5", "r6", "r7", "r9", "r10"}));

    // Most leave (the list closes up), newcomers go last, a lower order still goes first.
    for (int i : {0, 3, 5, 6, 9}) t->Destroy(*made[static_cast<size_t>(i)]);
    make("r11");
    make("r12", -1);
    make("r13");
    EXPECT_EQ(drawnAfterStep(), (Names{"r12", "r2", "r7", "r10", "r11", "r13"}));
    EXPECT_EQ(t->System<RenderSystem>().rendererCount(), 6u);
}

TEST(RenderScene, TintFlipAndPivotPlaceTheTexture) {
    TestWorld t;
    MakeCamera(t.world());
    // Left half red, right half blue; pivot at the bottom-left corner.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 100, 50, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Rect left{0, 0, 50, 50}, right{50, 0, 50, 50};
    SDL_FillRect(s, &left, SDL_MapRGBA(s->format, 255, 0, 0, 255));
    SDL_FillRect(s, &right, SDL_MapRGBA(s->format, 0, 0, 255, 255));
    auto sprite = std::make_shared<Sprite>(std::make_shared<SpriteTexture>(s), Rect(0, 0, 100, 50), 100.0f, Vector2{0, 0});
    SceneObject& o = t->CreateObject("Two");
    SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = sprite;
    t.Step();
    World& w = t.world();
    // Pivot bottom-left at the origin: the sprite spans x 270..370, y 430..480.
    EXPECT_TRUE(Near(Pixel(w, 290, 455), Color::red()));
    EXPECT_TRUE(Near(Pixel(w, 350, 455), Color::blue()));
    EXPECT_TRUE(Near(Pixel(w, 290, 490), kBackground));

    // flipX mirrors about the pivot: now x 170..270, blue on the left.
    sr.flipX = true;
    sr.color = Color(1, 1, 1, 0.5f);
    t.Step();
    const Color halfBlue = Color::Lerp(kBackground, Color::blue(), 0.5f);
    const Color halfRed = Color::Lerp(kBackground, Color::red(), 0.5f);
    EXPECT_TRUE(Near(Pixel(w, 190, 455), halfBlue));
    EXPECT_TRUE(Near(Pixel(w, 250, 455), halfRed));
    EXPECT_TRUE(Near(Pixel(w, 290, 455), kBackground));

    // Opaque art is copied without blending; see-through art must still blend at full tint.
    MakeSprite(t.world(), "Glass", {0, -3, 0}, Color::white()).sprite = Sprite::CreateSolid(100, 100, Color(1, 0, 0, 0));
    MakeSprite(t.world(), "Smoke", {1.5f, -3, 0}, Color::white()).sprite = Sprite::CreateSolid(100, 100, Color(1, 1, 1, 0.5f));
    t.Step();
    EXPECT_TRUE(Near(Pixel(w, 270, 780), kBackground));
    EXPECT_TRUE(Near(Pixel(w, 420, 780), Color::Lerp(kBackground, Color::white(), 0.5f)));
}

TEST(RenderScene, CameraViewportDepthAndCullingMask) {
    TestWorld t;
    Camera& main = MakeCamera(t.world());
    main.rect = Rect(0, 0, 0.5f, 1);  // left half
    SceneObject& second = t->CreateObject("Second");
    second.transform().SetPosition({0, 0, -10});
    Camera& right = second.AddComponent<Camera>();
    right.orthographicSize = 4.8f;
    right.rect = Rect(0.5f, 0, 0.5f, 1);
    right.backgroundColor = Color::black();
    right.cullingMask = 1 << 3;
    right.depth = 1;
    SpriteRenderer& onLayer3 = MakeSprite(t.world(), "L3", {0, 0, 0}, kRed, 40);
    onLayer3.object().SetLayer(3);
    MakeSprite(t.world(), "L0", {0, 1, 0}, kGreen, 40);
    t.Step();
    World& w = t.world();
    // Each half is 270 wide; both cameras centre the origin in their half.
    EXPECT_TRUE(Near(Pixel(w, 135, 480), kRed));
    EXPECT_TRUE(Near(Pixel(w, 135, 380), kGreen));
    EXPECT_TRUE(Near(Pixel(w, 405, 480), kRed));
    EXPECT_TRUE(Near(Pixel(w, 405, 380), Color::black()));  // layer 0 is masked out there
    EXPECT_TRUE(Near(Pixel(w, 20, 20), kBackground));
    EXPECT_TRUE(Near(Pixel(w, 520, 20), Color::black()));
    EXPECT_EQ(Camera::main(), &main);
    ASSERT_EQ(Camera::allCameras().size(), 2u);
    EXPECT_EQ(Camera::allCameras()[1], &right);
}

class FpsReadout : public Behaviour {
    ENGINE_COMPONENT(FpsReadout, Behaviour)
public:
    void OnOverlay(Overlay& overlay) override {
        OverlayStyle style;
        style.fontSize = 40;
        style.bold = true;
        style.color = Color::green();
        overlay.Label(Rect(10, 10, 300, 60), "60 FPS", style);
        ++calls;
    }
    void OnBeforeCull(Camera& cam) override { culledBy = &cam; }
    int calls = 0;
    Camera* culledBy = nullptr;
};
ENGINE_REGISTER(FpsReadout);

int CountNear(World& w, Rect r, Color c) {
    SDL_Surface* s = w.System<RenderSystem>().target().ReadPixels();
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const Uint32 p = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x];
            const Color got = Color::FromBytes(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p));
            if (Close(got, c)) ++n;
        }
    SDL_FreeSurface(s);
    return n;
}

TEST(RenderScene, OverlayLabelsDrawOnTopAndCameraBehavioursSeeOnBeforeCull) {
    TestWorld t;
    Camera& cam = MakeCamera(t.world());
    FpsReadout& fps = cam.object().AddComponent<FpsReadout>();
    MakeSprite(t.world(), "UnderText", {-1.2f, 4.2f, 0}, kRed, 120);  // under the label's corner
    int passCalls = 0;
    t->System<RenderSystem>().AddOverlayPass(0, [&](Draw2D& d) {
        ++passCalls;
        d.FillRect(Rect(400, 900, 20, 20), kBlue);
    });
    t.Step();
    World& w = t.world();
    EXPECT_EQ(fps.calls, 1);
    EXPECT_EQ(fps.culledBy, &cam);
    EXPECT_EQ(passCalls, 1);
    EXPECT_TRUE(Near(Pixel(w, 410, 910), kBlue));
    // Bold 40 px glyphs of "60 FPS" fill a good share of their box with pure green.
    const int green = CountNear(w, Rect(10, 10, 300, 60), Color::green());
    EXPECT_GT(green, 800);
    EXPECT_EQ(CountNear(w, Rect(10, 100, 300, 60), Color::green()), 0);

    fps.SetEnabled(false);
    t.Step();
    EXPECT_EQ(fps.calls, 1);
    EXPECT_EQ(CountNear(w, Rect(10, 10, 300, 60), Color::green()), 0);
}

TEST(RenderScene, BarsBesideANarrowedViewportTakeTheCameraBackgroundEveryFrame) {
    TestWorld t;
    Camera& cam = MakeCamera(t.world());
    MakeSprite(t.world(), "Wall", {0, 0, 0}, kRed, 2000);  // fills the whole screen
    t.Step();
    World& w = t.world();
    ASSERT_TRUE(Near(Pixel(w, 5, 480), kRed));

    // Bars left and right, then above and below: what the last frame drew there is gone.
    cam.backgroundColor = Color::black();
    cam.rect = Rect(0.125f, 0, 0.75f, 1);
    t.Step();
    EXPECT_TRUE(Near(Pixel(w, 5, 480), Color::black()));
    EXPECT_TRUE(Near(Pixel(w, 534, 480), Color::black()));
    EXPECT_TRUE(Near(Pixel(w, 270, 480), kRed));
    cam.rect = Rect(0, 0.1f, 1, 0.8f);
    t.Step();
    EXPECT_TRUE(Near(Pixel(w, 5, 480), kRed));
    EXPECT_TRUE(Near(Pixel(w, 270, 5), Color::black()));
    EXPECT_TRUE(Near(Pixel(w, 270, 954), Color::black()));
}

// Draws a line across the world and a box around the origin, counting its calls.
class GizmoProbe : public Behaviour {
    ENGINE_COMPONENT(GizmoProbe, Behaviour)
public:
    void OnDrawGizmos(Gizmos& g) override {
        ++calls;
        g.color = kGreen;
        g.DrawLine({-10, 3, 0}, {10, 3, 0});
        g.SetMatrix({0, -2, 0}, Quaternion::Identity(), {2, 2, 1});
        g.DrawWireCube({0, 0, 0}, {1, 1, 0});  // 2 x 2 units about (0, -2)
        g.ResetMatrix();
    }
    int calls = 0;
};
ENGINE_REGISTER(GizmoProbe);

TEST(RenderScene, GizmosDrawOnlyWhenShownAndOnlyInsideTheMainViewport) {
    TestWorld t;
    Camera& cam = MakeCamera(t.world());
    cam.rect = Rect(0.25f, 0, 0.5f, 1);  // pixels 135..405 across
    GizmoProbe& probe = t->CreateObject("Probe").AddComponent<GizmoProbe>();
    t.Step();
    World& w = t.world();
    EXPECT_EQ(probe.calls, 0) << "gizmos are off unless asked for";
    EXPECT_FALSE(Near(Pixel(w, 270, 180), kGreen));

    t->System<RenderSystem>().SetGizmosEnabled(true);
    t.Step();
    EXPECT_EQ(probe.calls, 1);
    EXPECT_TRUE(Near(Pixel(w, 270, 180), kGreen));   // the line at y = 3
    EXPECT_TRUE(Near(Pixel(w, 140, 180), kGreen));
    EXPECT_FALSE(Near(Pixel(w, 120, 180), kGreen)) << "clipped to the viewport";
    EXPECT_TRUE(Near(Pixel(w, 170, 680), kGreen));   // the box's left side at x = -1, scaled by 2
    EXPECT_TRUE(Near(Pixel(w, 270, 580), kGreen));   // its top at y = -1
    EXPECT_FALSE(Near(Pixel(w, 270, 680), kGreen));  // hollow
}

// Runs `ask` in its first update.
class ShotAsker : public Behaviour {
    ENGINE_COMPONENT(ShotAsker, Behaviour)
public:
    void OnUpdate() override {
        if (ask) std::exchange(ask, nullptr)();
    }
    std::function<void()> ask;
};
ENGINE_REGISTER(ShotAsker);

TEST(RenderScene, AScreenshotTellsItsListenerOnceTheFileIsWrittenOrWhyNot) {
    TestWorld t;
    MakeCamera(t.world());
    const auto dir = std::filesystem::temp_directory_path() / "peekshot-tests";
    const std::string file = (dir / "render_done.png").string();
    std::filesystem::remove(file);
    std::vector<std::string> heard;
    auto listen = [&](bool ok, const std::string& error) {
        heard.push_back(ok ? (std::filesystem::exists(file) ? "written" : "said ok before the file") : "failed: " + error);
    };
    // Asked for during a frame: written once the frame is drawn.
    t->CreateObject("Asker").AddComponent<ShotAsker>().ask = [&] { Screen::CaptureScreenshot(file, 1.0f, listen); };
    t.Step();
    Screen::CaptureScreenshot(file, 0.0f, listen);  // a scale that cannot be drawn
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], "written");
    EXPECT_NE(heard[1].find("failed: scale"), std::string::npos) << heard[1];
}

TEST(RenderScene, NoCameraShowsBlack) {
    TestWorld t;
    MakeSprite(t.world(), "Orphan", {0, 0, 0}, kRed);
    t.Step();
    EXPECT_TRUE(Near(Pixel(t.world(), 270, 480), Color::black()));
}

}  // namespace
}  // namespace engine
