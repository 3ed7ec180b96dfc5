// A finger on a phone lands where it touched the picture, though SDL hands touches over scaled
// into the renderer's viewport (the picture between its bars), not across the window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/input/InputSystem.h"
#include "engine/platform/Window.h"

using namespace engine;

TEST(FingerPlace, ATouchInALetterboxedPictureLandsUnderTheFinger) {
    // No display needed: SDL's dummy driver has windows and the software renderer.
    const bool ownVideo = !SDL_WasInit(SDL_INIT_VIDEO);
    if (ownVideo) SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    // A 390x844 phone screen: the 9:16 picture is 390x693, with bars above and below.
    SDL_Window* window = SDL_CreateWindow("finger", 0, 0, 390, 844, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    const PixelBox p = FitPicture(ow, oh, 540, 960);
    ASSERT_GT(p.y, 0);  // there are bars, or the case shows nothing
    const SDL_Rect picture{p.x, p.y, p.width, p.height};
    SDL_RenderSetViewport(renderer, &picture);  // as each frame leaves it
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    struct Case {
        float x, y;  // where the finger touched, in the window's pixels
    };
    const Case cases[] = {
        {195.0f, 497.5f},                                  // the menu's Play button
        {82.3f, 252.8f},                                   // the first level's button
        {195.0f, 640.4f},                                  // near the picture's foot
        {10.0f, static_cast<float>(p.y) + 1.0f},           // just inside its top
        {380.0f, static_cast<float>(p.y + p.height) - 1},  // just inside its bottom corner
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        SDL_Event in{};
        in.type = SDL_FINGERDOWN;
        in.tfinger.touchId = 1;
        in.tfinger.fingerId = 7;
        in.tfinger.x = c.x / static_cast<float>(ow);
        in.tfinger.y = c.y / static_cast<float>(oh);
        in.tfinger.pressure = 1;
        in.tfinger.windowID = SDL_GetWindowID(window);
        ASSERT_EQ(SDL_PushEvent(&in), 1) << SDL_GetError();  // the renderer's watch rescales it here
        SDL_Event out{};
        bool got = false;
        while (SDL_PollEvent(&out))
            if (out.type == SDL_FINGERDOWN) got = true, in = out;
        ASSERT_TRUE(got);
        const Vector2 at = FingerToDrawable(in.tfinger.windowID, in.tfinger.x, in.tfinger.y);
        EXPECT_NEAR(at.x, c.x, 0.5f);
        EXPECT_NEAR(at.y, c.y, 0.5f);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}
