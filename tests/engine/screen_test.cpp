// Screen size, the simulated safe area and when screenshots are taken.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

TEST(ScreenArea, SafeAreaDefaultsToTheScreenAndStaysInsideIt) {
    TestWorld t;
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    Screen::SetResolution(1080, 1920);
    EXPECT_EQ(Screen::width(), 1080);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));

    const std::pair<Rect, Rect> cases[] = {
        {Rect(0, 102, 1080, 1716), Rect(0, 102, 1080, 1716)},    // a notch and a home bar
        {Rect(-20, -20, 2000, 3000), Rect(0, 0, 1080, 1920)},    // larger than the screen
        {Rect(1000, 1900, 200, 200), Rect(1000, 1900, 80, 20)},  // hanging off a corner
    };
    for (const auto& [given, want] : cases) {
        Screen::SetSafeArea(given);
        EXPECT_EQ(Screen::safeArea(), want);
    }
    Screen::SetSafeArea(std::nullopt);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 1080, 1920));

    Screen::SetResolution(0, 100);  // refused
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "Screen size 0x100 refused"));
    EXPECT_EQ(Screen::width(), 1080);
}

Uint32 CentrePixel(const std::string& file, int* w = nullptr) {
    SDL_Surface* png = IMG_Load(file.c_str());
    if (!png) return 0;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    const Uint32 p = static_cast<Uint32*>(s->pixels)[(s->h / 2) * s->pitch / 4 + s->w / 2] & 0xFFFFFF;
    if (w) *w = s->w;
    SDL_FreeSurface(s);
    return p;
}

// Turns the camera's background blue at frame 2 and asks for a screenshot at once.
class Painter : public Behaviour {
    ENGINE_COMPONENT(Painter, Behaviour)
public:
    void OnUpdate() override {
        if (world().time().frameCount != 3) return;
        GetComponent<Camera>()->backgroundColor = Color::blue();
        Screen::CaptureScreenshot(file);
    }
    std::string file;
};
ENGINE_REGISTER(Painter);

TEST(Screenshots, TakenAtTheirFrameAfterDrawingAndAtOnceBetweenFrames) {
    TestWorld t;
    SceneObject& o = t->CreateObject("Cam");
    Camera& cam = o.AddComponent<Camera>();
    cam.backgroundColor = Color::red();
    Painter& painter = o.AddComponent<Painter>();
    const std::string during = (t.dataDir() / "during.png").string();
    std::filesystem::create_directories(t.dataDir() / "shots");  // a shot makes no folders
    const std::string scheduled = (t.dataDir() / "shots" / "frame1.png").string();
    painter.file = during;
    RenderSystem& rs = t->System<RenderSystem>();
    rs.ScheduleScreenshot(1, scheduled);

    t.Step(2);  // frames 0 and 1
    EXPECT_EQ(rs.pendingScreenshots(), 0);
    EXPECT_EQ(CentrePixel(scheduled), 0xFF0000u);  // the folder was made for it

    t.Step();  // frame 2: the request made in OnUpdate shows this frame's drawing
    EXPECT_EQ(CentrePixel(during), 0x0000FFu);

    const std::string after = (t.dataDir() / "after.png").string();
    Screen::CaptureScreenshot(after, 0.25f);  // between frames: at once
    int w = 0;
    EXPECT_EQ(CentrePixel(after, &w), 0x0000FFu);
    EXPECT_EQ(w, 135);

    Screen::CaptureScreenshot((t.dataDir() / "never.png").string(), 0);
    EXPECT_TRUE(t.log().Contains(LogLevel::Error, "scale 0.000000 is outside (0, 8]"));
}

class CullCounter : public Behaviour {
    ENGINE_COMPONENT(CullCounter, Behaviour)
public:
    void OnBeforeCull(Camera&) override { ++calls; }
    int calls = 0;
};
ENGINE_REGISTER(CullCounter);

TEST(Screenshots, HeadlessDrawModeDrawsOnlyTheFramesAShotWaitsFor) {
    TestWorld t;
    SceneObject& o = t->CreateObject("Cam");
    o.AddComponent<Camera>().backgroundColor = Color::green();
    CullCounter& counter = o.AddComponent<CullCounter>();
    RenderSystem& rs = t->System<RenderSystem>();
    rs.SetDrawMode(RenderSystem::DrawMode::WhenCaptured);
    const std::string file = (t.dataDir() / "f3.png").string();
    rs.ScheduleScreenshot(3, file);
    t.Step(6);
    EXPECT_EQ(counter.calls, 6);  // the camera's behaviours run every frame
    EXPECT_EQ(rs.framesRendered(), 1);
    EXPECT_EQ(CentrePixel(file), 0x00FF00u);

    // Between undrawn frames a capture waits for the next frame, which is then drawn.
    const std::string later = (t.dataDir() / "later.png").string();
    Screen::CaptureScreenshot(later);
    EXPECT_EQ(rs.pendingScreenshots(), 1);
    t.Step();
    EXPECT_EQ(rs.framesRendered(), 2);
    EXPECT_EQ(CentrePixel(later), 0x00FF00u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A window keeps the picture's shape at any size: the largest box of that shape, centred,
// with the rest left to the bars.
TEST(WindowPicture, FitsTheOpeningShapeCentredInAnyOutput) {
    struct Case {
        int outW, outH, shapeW, shapeH;
        PixelBox want;
    };
    const Case cases[] = {
        {540, 960, 540, 960, {0, 0, 540, 960}},       // as opened
        {1280, 1024, 540, 960, {352, 0, 576, 1024}},  // a landscape monitor: bars left and right
        {1080, 2400, 540, 960, {0, 240, 1080, 1920}}, // a tall phone: bars above and below
        {1081, 1920, 540, 960, {0, 0, 1081, 1920}},   // within a pixel: no sliver of bar
        {300, 300, 540, 1200, {82, 0, 135, 300}},     // a simulated phone's shape is kept too
        {800, 600, 0, 0, {0, 0, 800, 600}},           // no shape: the whole output
        {0, 600, 540, 960, {0, 0, 0, 600}},           // nothing to draw into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.outW) + "x" + std::to_string(c.outH));
        EXPECT_EQ(FitPicture(c.outW, c.outH, c.shapeW, c.shapeH), c.want);
    }
}

// Drawn into a box of the output, as into a window's picture: everything counts from the box,
// and what lies outside it is black each frame, whatever was there before.
TEST(WindowPicture, DrawingStaysInsideThePictureAndTheBarsAreBlack) {
    std::string error;
    auto d = SdlDraw2D::CreateOffscreen(100, 80, error);
    ASSERT_NE(d, nullptr) << error;
    d->BeginFrame();
    d->Clear(Color(0, 0, 1, 1));  // last frame's leftovers, all over the output
    d->Flush();
    d->SetPicture({30, 0, 40, 80});
    d->BeginFrame();
    EXPECT_EQ(d->Width(), 40);
    EXPECT_EQ(d->Height(), 80);
    d->Clear(Color(1, 0, 0, 1));
    d->SetClip(Rect(0, 0, 10, 10));  // the picture's top-left corner
    d->Clear(Color(0, 1, 0, 1));
    d->SetClip({});
    d->Flush();
    EXPECT_EQ(d->PixelAt(20, 40), Color(1, 0, 0, 1));  // inside, in the picture's own pixels
    EXPECT_EQ(d->PixelAt(5, 5), Color(0, 1, 0, 1));    // clips count from its corner too
    SDL_Surface* s = d->ReadPixels();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 40);
    EXPECT_EQ(s->h, 80);
    SDL_FreeSurface(s);

    // The output around it: black bars, not the old blue nor the picture's red.
    d->SetPicture({0, 0, 0, 0});
    d->BeginFrame();
    EXPECT_EQ(d->Width(), 100);
    EXPECT_EQ(d->PixelAt(10, 40), Color(0, 0, 0, 1));
    EXPECT_EQ(d->PixelAt(90, 40), Color(0, 0, 0, 1));
    EXPECT_EQ(d->PixelAt(35, 5), Color(0, 1, 0, 1));
    EXPECT_EQ(d->PixelAt(50, 40), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace engine
