// Checks the screenshots `./dev test` takes of a real window under Xvfb: as it opens, and
// after F11. Disabled in the normal runs (there is no window there); `./dev test` runs each
// on its own with
//   PEEKSHOT_WINDOW_SHOT=FILE peekshot_tests --gtest_also_run_disabled_tests
//     --gtest_filter=WindowScreenshot.<name>
// (and PEEKSHOT_SCREEN_HEIGHT=the virtual screen's height for the fullscreen one).
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The screenshot named by PEEKSHOT_WINDOW_SHOT, as ARGB8888 (null, with a failure, when unreadable).
SDL_Surface* LoadShot() {
    const char* file = std::getenv("PEEKSHOT_WINDOW_SHOT");
    if (!file) {
        ADD_FAILURE() << "set PEEKSHOT_WINDOW_SHOT to the screenshot to check";
        return nullptr;
    }
    SDL_Surface* png = IMG_Load(file);
    if (!png) {
        ADD_FAILURE() << file << ": " << IMG_GetError();
        return nullptr;
    }
    SDL_Surface* s = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
    return s;
}

TEST(WindowScreenshot, DISABLED_FileShowsAPictureNotABlankScreen) {
    SDL_Surface* s = LoadShot();
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->w, 100);
    EXPECT_GE(s->h, 100);
    // A blank window is one colour (often black); the demo scene has a background, art and text.
    std::set<Uint32> colours;
    long long nonBlack = 0, samples = 0;
    for (int y = 0; y < s->h; y += 4)
        for (int x = 0; x < s->w; x += 4) {
            const Uint32 p = static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF;
            colours.insert(p);
            nonBlack += p != 0;
            ++samples;
        }
    SDL_FreeSurface(s);
    EXPECT_GE(colours.size(), 3u) << "the screenshot is (almost) one colour";
    EXPECT_GT(nonBlack, samples / 2) << "the screenshot is mostly black";
}

// A screenshot holds the picture inside the bars: after F11 it is as tall as the screen
// and still 9:16, drawn all over (the bars are outside it).
TEST(WindowScreenshot, DISABLED_FullscreenKeepsThePictureShape) {
    const char* height = std::getenv("PEEKSHOT_SCREEN_HEIGHT");
    ASSERT_NE(height, nullptr) << "set PEEKSHOT_SCREEN_HEIGHT to the virtual screen's height";
    SDL_Surface* s = LoadShot();
    ASSERT_NE(s, nullptr);
    const int screenHeight = std::stoi(height);
    EXPECT_EQ(s->h, screenHeight) << "the window did not fill the screen";
    EXPECT_NEAR(static_cast<double>(s->w) / s->h, 9.0 / 16.0, 1.0 / s->h);
    // The demo's background reaches every edge of the picture: nothing was drawn off to a side.
    long long black = 0, samples = 0;
    for (int y = 0; y < s->h; y += 8)
        for (int x : {1, s->w / 2, s->w - 2}) {
            black += (static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xFFFFFF) == 0;
            ++samples;
        }
    SDL_FreeSurface(s);
    EXPECT_LT(black, samples / 10) << "parts of the picture are black: drawn in the wrong place";
}

}  // namespace
