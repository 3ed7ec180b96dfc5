#pragma once
// Window: the desktop (or phone) window and its SDL renderer: hardware accelerated when
// the system offers it, SDL's software renderer otherwise. Resizable, and F11 fills the
// screen; whatever its size, the picture keeps the shape the window opened with (9:16 for
// the portrait 540x960), as large as fits and centred, with black bars around it. The
// screen size the game sees is that picture's. Frame pacing: with vertical sync on a renderer
// that honours it, presenting waits for the display (the target frame rate is ignored);
// otherwise Pace() waits out the rest of the frame for the target frame rate (60 when unset).
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace engine {

/// A rectangle of whole pixels, origin top-left.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

/// The largest box of the shape `shapeWidth` x `shapeHeight` that fits in an output of
/// `outputWidth` x `outputHeight` pixels, centred; the whole output when either shape
/// side is not positive.
PixelBox FitPicture(int outputWidth, int outputHeight, int shapeWidth, int shapeHeight);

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
    /// Where the picture goes in the output (see FitPicture): the shape it opened with.
    PixelBox Picture() const;
    /// True for a hardware-accelerated renderer.
    bool hardware() const { return hardware_; }
    /// Name of the SDL render driver in use ("opengl", "software", ...).
    const std::string& driverName() const { return driver_; }
    /// Shows the finished frame.
    void Present();
    /// Turns vertical sync on or off (vSyncCount > 0 means on), when it changed.
    void ApplyVSync(int vSyncCount);
    /// Fills the screen (at the desktop's own resolution, no mode change) or goes back to
    /// the window it was; false, with SDL's reason in `error`, when the system refuses.
    /// The window manager is asked to do it; without one (a bare X server, as under Xvfb)
    /// the window covers the display itself, without borders.
    bool SetFullscreen(bool on, std::string& error);
    /// True while it fills the screen.
    bool fullscreen() const { return fullscreen_; }
    /// Waits so frames are 1/fps apart unless vertical sync already paces them.
    void Pace(int targetFrameRate);

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool hardware_ = false;
    bool vSync_ = false;
    int shapeWidth_ = 0, shapeHeight_ = 0;  // the size it opened with
    bool fullscreen_ = false;
    bool coversDisplay_ = false;            // fullscreen by covering the display, not by the manager
    int windowedX_ = 0, windowedY_ = 0, windowedW_ = 0, windowedH_ = 0;  // where it goes back to
    std::string driver_;
    uint64_t lastFrame_ = 0;  // performance counter at the end of the last paced frame
};

}  // namespace engine
