#pragma once
// Image: a sprite (or a plain colour without one) stretched over the rectangle. A
// Filled image shows only part of it, from fillAmount 0 (nothing) to 1 (all): cut
// horizontally or vertically from one edge, or swept round its centre (Radial360).
#include <memory>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

/// Drawn whole (stretched over the rect), or only the part fillAmount shows.
enum class ImageType { Simple, Filled };
/// How a Filled image fills: across, up, or round.
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
    ENGINE_COMPONENT(Image, Graphic)
public:
    /// Describes its content fields: sprite, imageType, fillMethod, fillAmount, fillOrigin, fillClockwise.
    static void Describe(Reflect<Image>& r);

    /// The picture; null draws a plain rectangle of `color`.
    std::shared_ptr<Sprite> sprite;
    /// How it is drawn, and how a Filled one fills.
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    /// 0..1 (values outside are clamped when drawn).
    float fillAmount = 1;
    /// Where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
    /// Radial360 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    /// Radial fills sweep clockwise when true.
    bool fillClockwise = true;

    /// Draws it (see Graphic).
    void Draw(UiDrawContext& ctx) override;

    /// The filled part as polygons in normalised rect coordinates (0..1, origin
    /// bottom-left), as a triangle list: three points per triangle. Empty when nothing shows.
    static void FillTriangles(FillMethod method, int origin, bool clockwise, float amount, std::vector<Vector2>& out);
};

}  // namespace engine

ENGINE_ENUM(engine::ImageType, Simple, Filled);
ENGINE_ENUM(engine::FillMethod, Horizontal, Vertical, Radial360);
