/*
 * Draws a string inside its rectangle. The rectangle is mapped to target pixels through the
 * context, and the bounding box, scaled font size and tinted colour go to Draw2D in one call.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/reflect/Reflect.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDraw.h"
#if __has_include("engine/render/Font.h") && __has_include("engine/scene/ContentLibrary.h")
#include "engine/render/Font.h"
#define PEEKSHOT_UI_HAS_ASSET_FIELDS 1
#endif

namespace engine {

ENGINE_REGISTER(Text);

void Text::Describe(Reflect<Text>& r) {
    r.Field("text", &Text::text);
#ifdef PEEKSHOT_UI_HAS_ASSET_FIELDS
    r.Field("font", &Text::font);
#endif
    r.Field("fontSize", &Text::fontSize);
    r.Field("fontStyle", &Text::fontStyle);
    r.Field("alignment", &Text::alignment);
}

void Text::Draw(UiDrawContext& ctx) {
    if (text.empty() || fontSize <= 0) return;
    Color c = color * stateTint();
    c.a *= ctx.alpha;
    if (c.a <= 0) return;
    const Rect& local = ctx.rect;
    // The height is a divisor further down, so a zero height has to leave here.
    if (local.height <= 0 || local.width <= 0) return;
    // All four corners are mapped because a rotation can put the extremes at any of them.
    const Vector2 corners[4] = {local.min(), {local.xMin(), local.yMax()}, local.max(), {local.xMax(), local.yMin()}};
    Vector2 lo = ctx.LocalToTarget(corners[0]), hi = lo;
    for (int i = 1; i < 4; ++i) {
        const Vector2 p = ctx.LocalToTarget(corners[i]);
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    // Font size is in the rect's own units; scale it as the rect is scaled on screen.
    const float pxPerUnit = (hi.y - lo.y) / local.height;
    // A rect 50 units high that covers 100 target pixels gives a factor of 2, so size 14 draws at
    // 28.
    ctx.draw.DrawText(text, font.get(), static_cast<float>(fontSize) * pxPerUnit, fontStyle,
                      Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), alignment, c);
}

}  // namespace engine
