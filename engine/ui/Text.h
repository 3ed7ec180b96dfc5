#pragma once
// Text: a UTF-8 string laid out inside the rectangle with a font, a size in reference
// pixels, a style, a colour and an alignment.
#include <memory>
#include <string>

#include "engine/reflect/Reflect.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

class Text : public Graphic {
    ENGINE_COMPONENT(Text, Graphic)
public:
    /// Describes its content fields: text, font, fontSize, fontStyle, alignment.
    static void Describe(Reflect<Text>& r);

    /// The UTF-8 text drawn inside the rect.
    std::string text;
    /// Null: the default UI font.
    std::shared_ptr<Font> font;
    /// Size in canvas units (reference pixels on a screen-overlay canvas).
    int fontSize = 14;
    /// Weight and slant.
    FontStyle fontStyle = FontStyle::Normal;
    /// Where the text sits in the rect.
    TextAnchor alignment = TextAnchor::UpperLeft;

    /// Draws it (see Graphic).
    void Draw(UiDrawContext& ctx) override;
};

}  // namespace engine

ENGINE_ENUM(engine::FontStyle, Normal, Bold, Italic, BoldAndItalic);
ENGINE_ENUM(engine::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight);
