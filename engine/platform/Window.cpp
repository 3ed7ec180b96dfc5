#include "engine/platform/Window.h"

#include <SDL.h>

namespace engine {

std::unique_ptr<Window> Window::Open(const std::string& title, int w, int h, bool vSync, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no video: ") + SDL_GetError();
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
    return win;
}

Window::~Window() {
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

void Window::Present() { SDL_RenderPresent(renderer_); }

void Window::ApplyVSync(int vSyncCount) {
    const bool want = vSyncCount > 0;
    if (want == vSync_) return;
    if (SDL_RenderSetVSync(renderer_, want ? 1 : 0) == 0) vSync_ = want;
}

void Window::Pace(int targetFrameRate) {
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
