#pragma once
// Window: the desktop (or phone) window and its SDL renderer: hardware accelerated when
// the system offers it, SDL's software renderer otherwise. Resizable; the screen size the
// game sees is the renderer's output size. Frame pacing: with vertical sync on a renderer
// that honours it, presenting waits for the display (the target frame rate is ignored);
// otherwise Pace() waits out the rest of the frame for the target frame rate (60 when unset).
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

class Window {
public:
    /// Opens a window of w x h points. Null (and `error` set) when there is no display or SDL refuses.
    static std::unique_ptr<Window> Open(const std::string& title, int w, int h, bool vSync, std::string& error);
    /// Closes the window (the renderer goes with it).
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The SDL window and its renderer (render uses the renderer; the window stays owned here).
    SDL_Window* sdlWindow() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// The renderer's output size in pixels (the drawable size, which follows resizes).
    int OutputWidth() const;
    int OutputHeight() const;
    /// True for a hardware-accelerated renderer.
    bool hardware() const { return hardware_; }
    /// Name of the SDL render driver in use ("opengl", "software", ...).
    const std::string& driverName() const { return driver_; }
    /// Shows the finished frame.
    void Present();
    /// Turns vertical sync on or off (vSyncCount > 0 means on), when it changed.
    void ApplyVSync(int vSyncCount);
    /// Waits so frames are 1/fps apart unless vertical sync already paces them.
    void Pace(int targetFrameRate);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool hardware_ = false;
    bool vSync_ = false;
    std::string driver_;
    uint64_t lastFrame_ = 0;  // performance counter at the end of the last paced frame
};

}  // namespace engine
