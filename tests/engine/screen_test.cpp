// Screen size, the simulated safe area and when screenshots are taken.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "engine/core/World.h"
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
