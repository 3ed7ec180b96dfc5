// Checks the screenshot `./dev test` takes of a real window under Xvfb. Disabled in the
// normal runs (there is no window there); `./dev test` runs it on its own with
//   PEEKSHOT_WINDOW_SHOT=FILE peekshot_tests --gtest_also_run_disabled_tests
//     --gtest_filter=WindowScreenshot.*
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

TEST(WindowScreenshot, DISABLED_FileShowsAPictureNotABlankScreen) {
    const char* file = std::getenv("PEEKSHOT_WINDOW_SHOT");
    ASSERT_NE(file, nullptr) << "set PEEKSHOT_WINDOW_SHOT to the screenshot to check";
    SDL_Surface* png = IMG_Load(file);
    ASSERT_NE(png, nullptr) << file << ": " << IMG_GetError();
    SDL_Surface* s = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(png);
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

}  // namespace
