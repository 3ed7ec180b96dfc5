/*
 * Turns a sprite's rectangle into a quad in the world. WorldCorners places the four corners,
 * bounds() boxes them and Draw projects them to pixels. Both callers test `sprite` first, because
 * WorldCorners dereferences it unchecked.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"

namespace engine {

ENGINE_REGISTER(SpriteRenderer);

void SpriteRenderer::Describe(Reflect<SpriteRenderer>& r) {
    r.Field("sprite", &SpriteRenderer::sprite);
    r.Field("color", &SpriteRenderer::color);
    r.Field("flipX", &SpriteRenderer::flipX);
    r.Field("flipY", &SpriteRenderer::flipY);
}

void SpriteRenderer::WorldCorners(Vector3 out[4]) const {
    const Vector2 size = sprite->size();
    const Vector2 pv = sprite->pivot();
    // Puts the pivot at local (0, 0): 200 pixels at 100 per unit with pivot x 0.25 give x0 = -0.5
    // and x1 = 1.5.
    float x0 = -pv.x * size.x, x1 = x0 + size.x;
    float y0 = -pv.y * size.y, y1 = y0 + size.y;
    // Only the positions swap sides (-0.5, 1.5 become 0.5, -1.5); each `out` index keeps its image
    // corner, so DrawQuad needs no flip flag.
    if (flipX) { x0 = -x0; x1 = -x1; }
    if (flipY) { y0 = -y0; y1 = -y1; }
    // Three transform walks instead of four: origin and the two axes.
    const Transform& t = transform();
    const Vector3 o = t.TransformPoint({0, 0, 0});
    const Vector3 ax = t.TransformPoint({1, 0, 0}) - o;
    const Vector3 ay = t.TransformPoint({0, 1, 0}) - o;
    out[0] = o + ax * x0 + ay * y1;
    out[1] = o + ax * x1 + ay * y1;
    out[2] = o + ax * x1 + ay * y0;
    out[3] = o + ax * x0 + ay * y0;
}

Bounds SpriteRenderer::bounds() const {
    if (!sprite) return {transform().position(), {}};
    Vector3 c[4];
    WorldCorners(c);
    Vector3 lo = c[0], hi = c[0];
    // Under rotation or flipping any corner may be the extreme one, so all are compared.
    for (const Vector3& p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    return Bounds::FromMinMax(lo, hi);
}

void SpriteRenderer::Draw(Draw2D& target, const CameraView& view) {
    if (!sprite || color.a <= 0) return;
    Vector3 c[4];
    WorldCorners(c);
    const Vector2 px[4] = {view.WorldToPixel(c[0]), view.WorldToPixel(c[1]), view.WorldToPixel(c[2]),
                           view.WorldToPixel(c[3])};
    target.DrawQuad(px, sprite.get(), color);
}

}  // namespace engine
