#pragma once
// Overlay: immediate-mode drawing on top of everything else, for diagnostics such as the
// frame-rate readout. Behaviours draw in their OnOverlay(Overlay&) hook, called once per
// frame after the cameras and the UI. Rectangles are screen pixels with the origin at the
// top left, y down (like the drawing target, unlike Input).
#include <string_view>

#include "engine/math/Math.h"
#include "engine/render/Draw2D.h"

namespace engine {

/// How a label looks.
struct OverlayStyle {
    float fontSize = 14;                     // pixels
    bool bold = false;
    Color color = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
};

class Overlay {
public:
    /// Draws through `target`; a null font means the default face.
    Overlay(Draw2D& target, const Font* font) : target_(target), font_(font) {}

    /// Text laid out inside `screenRect`.
    void Label(const Rect& screenRect, std::string_view text, const OverlayStyle& style = {});
    /// A filled rectangle (backgrounds behind labels).
    void Box(const Rect& screenRect, Color color) { target_.FillRect(screenRect, color); }
    /// Size of the screen in pixels.
    int width() const { return target_.Width(); }
    int height() const { return target_.Height(); }
    /// The target it draws through (for shapes beyond labels and boxes).
    Draw2D& target() { return target_; }

private:
    Draw2D& target_;
    const Font* font_;
};

}  // namespace engine
