#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

PixelBox FitPicture(int outputWidth, int outputHeight, int shapeWidth, int shapeHeight) {
    PixelBox box{0, 0, std::max(0, outputWidth), std::max(0, outputHeight)};
    if (shapeWidth <= 0 || shapeHeight <= 0 || box.width == 0 || box.height == 0) return box;
    // The smaller ratio keeps both sides inside. For 540x960 in 1920x1080 it is min(3.56, 1.125) =
    // 1.125, giving 608x1080 (607.5 rounded) at x = 656.
    const double scale = std::min(static_cast<double>(box.width) / shapeWidth, static_cast<double>(box.height) / shapeHeight);
    // The lower bound of 1 keeps a very thin shape from rounding away to nothing.
    int w = std::clamp(static_cast<int>(std::lround(shapeWidth * scale)), 1, box.width);
    int h = std::clamp(static_cast<int>(std::lround(shapeHeight * scale)), 1, box.height);
    // A side within a pixel of the output's fills it: no one-pixel sliver of bar.
    if (box.width - w <= 1) w = box.width;
    if (box.height - h <= 1) h = box.height;
    return {(box.width - w) / 2, (box.height - h) / 2, w, h};
}

std::unique_ptr<Window> Window::Open(const std::string& title, int w, int h, bool vSync, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to a driver that shows nothing, and the game would run
    // where nobody can see it until killed. Unless that driver was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) && !(asked && *asked)) {
        error = std::string("no display: only SDL's \"") + driver + "\" video driver, which shows nothing";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<Window> win(new Window());
    win->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!win->window_) {
        error = std::string("no window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    const Uint32 sync = vSync ? SDL_RENDERER_PRESENTVSYNC : 0;
    win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_ACCELERATED | sync);
    if (!win->renderer_) win->renderer_ = SDL_CreateRenderer(win->window_, -1, SDL_RENDERER_SOFTWARE | sync);
    if (!win->renderer_) {
        error = std::string("no renderer: ") + SDL_GetError();
        SDL_DestroyWindow(win->window_);
        win->window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(win->renderer_, &info);
    win->hardware_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    win->vSync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    win->driver_ = info.name ? info.name : "";
    win->lastFrame_ = SDL_GetPerformanceCounter();
    win->shapeWidth_ = w;
    win->shapeHeight_ = h;
    return win;
}

Window::~Window() {
    // The renderer goes before the window it draws to, and the subsystems last.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Window::OutputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int Window::OutputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

namespace {
// A window manager frames its windows; a bare X server leaves a window's borders at zero.
bool HasWindowManager(SDL_Window* w) {
    int top = 0, left = 0, bottom = 0, right = 0;
    return SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) == 0 && (top | left | bottom | right) != 0;
}
}  // namespace

bool Window::SetFullscreen(bool on, std::string& error) {
    if (on == fullscreen_) return true;
    if (on) {
        SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
        SDL_GetWindowSize(window_, &windowedW_, &windowedH_);
        // Decided only on entering and reused on leaving, because borders measured while
        // fullscreen would not tell whether a manager exists.
        coversDisplay_ = !HasWindowManager(window_);
    }
    if (!coversDisplay_) {
        if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            error = SDL_GetError();
            return false;
        }
    } else if (on) {
        // Nobody to ask: the window takes the whole display it is on, without borders.
        SDL_Rect bounds{};
        // A failed index lookup gives a negative number; the first display is used then.
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &bounds) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, bounds.w, bounds.h);
    } else {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, windowedW_, windowedH_);
        SDL_SetWindowPosition(window_, windowedX_, windowedY_);
    }
    fullscreen_ = on;
    return true;
}

PixelBox Window::Picture() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return FitPicture(w, h, shapeWidth_, shapeHeight_);
}

void Window::Present() { SDL_RenderPresent(renderer_); }

void Window::ApplyVSync(int vSyncCount) {
#ifdef __EMSCRIPTEN__
    // In a browser the page's frames come at the screen's refresh (requestAnimationFrame);
    // turning vertical sync off would make SDL drive them by timer, far faster than shown.
    (void)vSyncCount;
    return;
#endif
    const bool want = vSyncCount > 0;
    if (want == vSync_) return;
    if (SDL_RenderSetVSync(renderer_, want ? 1 : 0) == 0) vSync_ = want;
}

void Window::Pace(int targetFrameRate) {
#ifdef __EMSCRIPTEN__
    // The browser calls each frame when the screen wants one; waiting here would only burn
    // the time the page has to draw.
    (void)targetFrameRate;
    return;
#endif
    const uint64_t freq = SDL_GetPerformanceFrequency();
    if (vSync_ && hardware_) {  // the display paces us; a target frame rate is ignored then
        lastFrame_ = SDL_GetPerformanceCounter();
        return;
    }
    const int fps = targetFrameRate > 0 ? targetFrameRate : 60;
    const uint64_t frame = freq / static_cast<uint64_t>(fps);
    const uint64_t due = lastFrame_ + frame;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now < due) {
        const uint64_t ms = (due - now) * 1000 / freq;
        if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
        while ((now = SDL_GetPerformanceCounter()) < due) {
        }
    }
    // A frame that ran long starts the next one from now rather than rushing to catch up.
    lastFrame_ = now > due + frame ? now : due;
}

}  // namespace engine
