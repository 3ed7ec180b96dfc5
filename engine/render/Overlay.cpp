/*
 * Passes a label on as one text draw, turning its bold flag into a font style.
 */
#include "engine/render/Overlay.h"

namespace engine {

void Overlay::Label(const Rect& screenRect, std::string_view text, const OverlayStyle& style) {
    target_.DrawText(text, font_, style.fontSize, style.bold ? FontStyle::Bold : FontStyle::Normal, screenRect,
                     style.alignment, style.color);
}

}  // namespace engine
