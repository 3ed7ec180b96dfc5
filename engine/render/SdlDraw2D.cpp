#include "engine/render/SdlDraw2D.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
// Text images not drawn for this many frames are freed; a label that changes every frame
// (a score counter) must not pile up textures.
constexpr uint64_t kTextKeepFrames = 120;
constexpr size_t kTextCacheLimit = 1024;
// Stretched copies of sprites: kept while drawn, within a budget of pixels (about 32 MB).
constexpr uint64_t kScaledKeepFrames = 120;
constexpr long long kScaledPixelBudget = 8LL << 20;
constexpr size_t kScaledRemembered = 256;
// An upright quad this close to its texels' own size is drawn at that size on whole pixels:
// float corners a hair off (63.9999 pixels for 64 texels) would have SDL stretch, and
// filter, the texture by one pixel.
constexpr float kSnapPixels = 1.0f / 16.0f;

Uint8 Byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

SDL_Color ToSdl(Color c) { return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

bool SameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldAndItalic; }

// Horizontal part of an anchor: 0 left, 1 centre, 2 right. Vertical: 0 upper, 1 middle, 2 lower.
int Column(TextAnchor a) { return static_cast<int>(a) % 3; }
int Row(TextAnchor a) { return static_cast<int>(a) / 3; }
}  // namespace

std::unique_ptr<SdlDraw2D> SdlDraw2D::CreateOffscreen(int w, int h, std::string& error) {
    std::unique_ptr<SdlDraw2D> d(new SdlDraw2D());
    if (!d->ResizeOffscreen(w, h, error)) return nullptr;
    return d;
}

std::unique_ptr<SdlDraw2D> SdlDraw2D::ForRenderer(SDL_Renderer* renderer) {
    std::unique_ptr<SdlDraw2D> d(new SdlDraw2D());
    d->renderer_ = renderer;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    return d;
}

SdlDraw2D::~SdlDraw2D() {
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : scaled_) SDL_DestroyTexture(t.texture);
    if (ownsRenderer_ && renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

bool SdlDraw2D::ResizeOffscreen(int w, int h, std::string& error) {
    if (renderer_ && !ownsRenderer_) return true;
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
        error = "screen size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range";
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = std::string("no offscreen surface: ") + SDL_GetError();
        return false;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    if (!r) {
        error = std::string("no software renderer: ") + SDL_GetError();
        SDL_FreeSurface(s);
        return false;
    }
    // Textures belong to the old renderer; they go with it.
    for (auto& [id, t] : textures_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : texts_) SDL_DestroyTexture(t.texture);
    for (auto& [key, t] : scaled_) SDL_DestroyTexture(t.texture);
    textures_.clear();
    texts_.clear();
    scaled_.clear();
    scaledPixels_ = 0;
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    surface_ = s;
    renderer_ = r;
    ownsRenderer_ = true;
    hasClip_ = false;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    return true;
}

int SdlDraw2D::Width() const {
    if (picture_.w > 0 && picture_.h > 0) return picture_.w;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlDraw2D::Height() const {
    if (picture_.w > 0 && picture_.h > 0) return picture_.h;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlDraw2D::SetPicture(const SDL_Rect& box) { picture_ = box; }

void SdlDraw2D::BeginFrame() {
    ++frame_;
    geometryCalls_ = 0;
    // The viewport is set every frame: a window that changed size without the renderer
    // hearing of it (no window manager to send the event) would keep drawing into its old corner.
    SDL_RenderSetViewport(renderer_, nullptr);
    if (picture_.w > 0 && picture_.h > 0) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        hasClip_ = false;
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);  // the bars
        SDL_RenderSetViewport(renderer_, &picture_);
    }
    if (frame_ % 30 == 0) DropUnusedScaled();
    if (texts_.size() > kTextCacheLimit / 2 || frame_ % 30 == 0) {
        for (auto it = texts_.begin(); it != texts_.end();) {
            if (frame_ - it->second.lastFrame > kTextKeepFrames || texts_.size() > kTextCacheLimit) {
                SDL_DestroyTexture(it->second.texture);
                it = texts_.erase(it);
            } else {
                ++it;
            }
        }
    }
}

void SdlDraw2D::Flush() {
    if (!indices_.empty()) {
        const SDL_BlendMode mode = batchOpaque_ ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
        if (batchTexture_) SDL_SetTextureBlendMode(batchTexture_, mode);
        else SDL_SetRenderDrawBlendMode(renderer_, mode);
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++geometryCalls_;
        if (!batchTexture_ && batchOpaque_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    vertices_.clear();
    indices_.clear();
}

void SdlDraw2D::Clear(Color c) {
    Flush();
    const SDL_Color k = ToSdl(c);
    SDL_SetRenderDrawColor(renderer_, k.r, k.g, k.b, k.a);
    if (hasClip_ || (picture_.w > 0 && picture_.h > 0)) {
        // SDL_RenderClear ignores the clip rectangle and the viewport; a camera viewport must
        // clear only itself, and the picture must leave its bars alone.
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, hasClip_ ? &clip_ : nullptr);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer_);
    }
}

void SdlDraw2D::SetClip(const Rect& px) {
    Flush();
    if (px.width <= 0 || px.height <= 0) {
        hasClip_ = false;
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    const int x0 = static_cast<int>(std::floor(px.x + 0.5f)), y0 = static_cast<int>(std::floor(px.y + 0.5f));
    const int x1 = static_cast<int>(std::floor(px.xMax() + 0.5f)), y1 = static_cast<int>(std::floor(px.yMax() + 0.5f));
    clip_ = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    hasClip_ = true;
    SDL_RenderSetClipRect(renderer_, &clip_);
}

const SdlDraw2D::SpriteTex* SdlDraw2D::TextureFor(const Sprite* sprite) {
    if (!sprite) return nullptr;
    const SpriteTexture& st = sprite->texture();
    if (auto it = textures_.find(st.id()); it != textures_.end()) return &it->second;
    SpriteTex t;
    t.texture = SDL_CreateTextureFromSurface(renderer_, st.surface());
    if (t.texture) {
        SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
        const SDL_Surface* s = st.surface();
        t.madeFrame = frame_;
        t.w = s->w;
        t.h = s->h;
        t.opaque = true;
        for (int y = 0; y < s->h && t.opaque; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x)
                if ((row[x] >> 24) != 0xFF) {
                    t.opaque = false;
                    break;
                }
        }
    } else {
        Log::Error(std::string("Could not upload a sprite texture") +
                   (sprite->assetPath().empty() ? "" : " (" + sprite->assetPath() + ")") + ": " + SDL_GetError());
    }
    return &(textures_[st.id()] = t);
}

void SdlDraw2D::DrawTriangles(const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount,
                              const Sprite* sprite) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (IsSoftware()) {
        if (UprightQuad q; FindUprightQuad(vertices, vertexCount, indices, indexCount, q) && DrawUpright(q, sprite))
            return;
    }
    // Anything else solid on two triangles with corners of their own (a turned bar) goes on
    // shared corners: four corners for SDL to step through instead of six.
    if (!sprite && vertexCount == 6 && indexCount == 6 && IsSoftware()) {
        Vertex2D quad[4];
        static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
        if (OnSharedCorners(vertices, indices, quad)) {
            DrawTriangles(quad, 4, kQuad, 6, nullptr);
            return;
        }
    }
    const SpriteTex* st = TextureFor(sprite);
    if (sprite && (!st || !st->texture)) return;
    SDL_Texture* tex = st ? st->texture : nullptr;
    bool opaque = !st || st->opaque;
    for (int i = 0; i < vertexCount && opaque; ++i) opaque = vertices[i].color.a >= 1.0f;
    if (!Queue(tex, opaque, vertices, vertexCount, indices, indexCount)) return;
    // An upright quad goes to SDL's rectangle copy, which has no fixed-point stepping to
    // overflow: only triangles the rasteriser steps through are cut.
    if (tex && IsSoftware() && !IsCopiedAsRectangle(vertices, vertexCount, indices, indexCount))
        SplitLargeTriangles(tex, indices_.size() - static_cast<size_t>(indexCount));
}

bool SdlDraw2D::Queue(SDL_Texture* tex, bool opaque, const Vertex2D* vertices, int vertexCount, const int* indices,
                      int indexCount) {
    if (tex != batchTexture_ || opaque != batchOpaque_) {
        Flush();
        batchTexture_ = tex;
        batchOpaque_ = opaque;
    }
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < vertexCount; ++i) {
        const Vertex2D& v = vertices[i];
        vertices_.push_back({{v.position.x, v.position.y}, ToSdl(v.color), {v.uv.x, v.uv.y}});
    }
    for (int i = 0; i < indexCount; ++i) {
        const int k = indices[i];
        if (k < 0 || k >= vertexCount) {
            // A bad mesh draws nothing rather than reading past the vertices.
            vertices_.resize(static_cast<size_t>(base));
            indices_.resize(indices_.size() - static_cast<size_t>(i));
            return false;
        }
        indices_.push_back(base + k);
    }
    return true;
}

bool SdlDraw2D::FindUprightQuad(const Vertex2D* v, int vertexCount, const int* k, int indexCount, UprightQuad& out) {
    if (indexCount != 6 || vertexCount < 4) return false;
    for (int i = 0; i < 6; ++i)
        if (k[i] < 0 || k[i] >= vertexCount) return false;
    // Two values of x and two of y among the six corners.
    const Vector2 p0 = v[k[0]].position;
    float xa = p0.x, xb = p0.x, ya = p0.y, yb = p0.y;
    for (int i = 1; i < 6; ++i) {
        const Vector2 p = v[k[i]].position;
        if (p.x != xa && p.x != xb) {
            if (xa != xb) return false;
            xb = p.x;
        }
        if (p.y != ya && p.y != yb) {
            if (ya != yb) return false;
            yb = p.y;
        }
    }
    if (xa == xb || ya == yb || !IsFinite(xa) || !IsFinite(xb) || !IsFinite(ya) || !IsFinite(yb)) return false;
    const float x0 = std::min(xa, xb), x1 = std::max(xa, xb), y0 = std::min(ya, yb), y1 = std::max(ya, yb);
    // Each triangle has three different corners; together they have all four, and share
    // two opposite ones: the diagonal. Corners at one place agree on colour and texture.
    auto corner = [&](Vector2 p) { return (p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0); };
    int seen[2] = {0, 0};
    const Vertex2D* at[4] = {nullptr, nullptr, nullptr, nullptr};
    const SDL_Color colour = ToSdl(v[k[0]].color);
    for (int i = 0; i < 6; ++i) {
        const Vertex2D& c = v[k[i]];
        const int n = corner(c.position);
        if (seen[i / 3] & (1 << n)) return false;
        seen[i / 3] |= 1 << n;
        if (!at[n]) at[n] = &c;
        else if (at[n]->uv.x != c.uv.x || at[n]->uv.y != c.uv.y) return false;
        if (!SameColor(ToSdl(c.color), colour)) return false;
    }
    const int shared = seen[0] & seen[1];
    if ((seen[0] | seen[1]) != 0xF || (shared != 0x9 && shared != 0x6)) return false;
    // The texture the same way up: u by the side only, v by the height only, growing right and down.
    const Vector2 tl = at[0]->uv, tr = at[1]->uv, bl = at[2]->uv, br = at[3]->uv;
    if (tl.x != bl.x || tr.x != br.x || tl.y != tr.y || bl.y != br.y) return false;
    if (!(tl.x < br.x && tl.y < br.y)) return false;
    out = {x0, y0, x1, y1, tl, br, at[0]->color};
    return true;
}

bool SdlDraw2D::DrawUpright(const UprightQuad& q, const Sprite* sprite) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    auto queue = [this](SDL_Texture* tex, bool opaque, float x0, float y0, float x1, float y1, Vector2 uv0, Vector2 uv1,
                        Color c) {
        const Vertex2D v[4] = {{{x0, y0}, c, uv0}, {{x1, y0}, c, {uv1.x, uv0.y}}, {{x1, y1}, c, uv1}, {{x0, y1}, c, {uv0.x, uv1.y}}};
        Queue(tex, opaque, v, 4, kQuad, 6);
    };
    const SDL_Color k = ToSdl(q.color);
    if (!sprite) {
        if (k.a == 0) return true;
        // SDL fills the same rectangle: its corners cut to whole pixels.
        if (k.a < 255 && surface_ && ownsRenderer_ && picture_.w <= 0) {
            BlendFill({static_cast<int>(q.x0), static_cast<int>(q.y0), std::max(static_cast<int>(q.x1 - q.x0), 1),
                       std::max(static_cast<int>(q.y1 - q.y0), 1)},
                      k);
            return true;
        }
        queue(nullptr, k.a == 255, q.x0, q.y0, q.x1, q.y1, q.uv0, q.uv1, q.color);
        return true;
    }
    // Texels outside the texture (a tiled picture) are for the triangles to sample.
    if (!(q.uv0.x >= 0 && q.uv0.y >= 0 && q.uv1.x <= 1 && q.uv1.y <= 1)) return false;
    const SpriteTex* st = TextureFor(sprite);
    if (!st || !st->texture) return true;
    const bool opaque = st->opaque && k.a == 255;
    // The texels as SDL picks them, and the target rectangle as it cuts it to whole pixels.
    const int sx = static_cast<int>(q.uv0.x * static_cast<float>(st->w));
    const int sy = static_cast<int>(q.uv0.y * static_cast<float>(st->h));
    const int sw = static_cast<int>(q.uv1.x * static_cast<float>(st->w) - static_cast<float>(sx));
    const int sh = static_cast<int>(q.uv1.y * static_cast<float>(st->h) - static_cast<float>(sy));
    const float w = q.x1 - q.x0, h = q.y1 - q.y0;
    // A faded picture (a full-screen flash fading out) is blended here rather than by SDL,
    // whose copy with a fade is its slowest.
    const bool blend = !opaque && CanBlendCopy(k);
    if (sw > 0 && sh > 0 && std::abs(w - static_cast<float>(sw)) <= kSnapPixels &&
        std::abs(h - static_cast<float>(sh)) <= kSnapPixels) {
        const float x = std::round(q.x0), y = std::round(q.y0);
        if (const SDL_Surface* texels = blend ? sprite->texture().surface() : nullptr;
            texels && BlendCopy(*texels, {sx, sy, sw, sh}, static_cast<int>(x), static_cast<int>(y), k.a))
            return true;
        queue(st->texture, opaque, x, y, x + static_cast<float>(sw), y + static_cast<float>(sh), q.uv0, q.uv1, q.color);
        return true;
    }
    const int dw = static_cast<int>(w), dh = static_cast<int>(h);
    if (sw > 0 && sh > 0 && dw > 0 && dh > 0) {
        if (SDL_Texture* scaled = ScaledFor(*sprite, {sx, sy, sw, sh}, dw, dh, st->madeFrame == frame_)) {
            const int ix = static_cast<int>(q.x0), iy = static_cast<int>(q.y0);
            if (blend) {
                SDL_Surface* copy = nullptr;
                bool drawn = false;
                if (SDL_LockTextureToSurface(scaled, nullptr, &copy) == 0) {
                    drawn = copy && BlendCopy(*copy, {0, 0, dw, dh}, ix, iy, k.a);
                    SDL_UnlockTexture(scaled);
                }
                if (drawn) return true;
            }
            const float x = static_cast<float>(ix), y = static_cast<float>(iy);
            queue(scaled, opaque, x, y, x + static_cast<float>(dw), y + static_cast<float>(dh), {0, 0}, {1, 1}, q.color);
            return true;
        }
    }
    queue(st->texture, opaque, q.x0, q.y0, q.x1, q.y1, q.uv0, q.uv1, q.color);
    return true;
}

void SdlDraw2D::BlendFill(SDL_Rect r, SDL_Color c) {
    Flush();
    SDL_RenderFlush(renderer_);  // what SDL has queued lies under the fill
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (hasClip_ && !SDL_IntersectRect(&bounds, &clip_, &bounds)) return;
    if (!SDL_IntersectRect(&r, &bounds, &r)) return;
    if (surface_->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface_)) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &r);
        return;
    }
    // SDL's own blend: the colour premultiplied by its alpha, plus what is there times the
    // rest, each product divided by 255 and cut (alpha the same way). x / 255 is taken as
    // (x + 1 + (x >> 8)) >> 8, exact for every product of two bytes, so the sum stays within
    // its byte and four pixels go at a time.
    const uint32_t a = c.a, inva = 255 - a;
    const uint32_t add = (a << 24 | (c.r * a / 255) << 16 | (c.g * a / 255) << 8 | (c.b * a / 255));
    auto times = [inva](uint32_t pair) {  // two bytes, at bits 0 and 16, times inva / 255
        const uint32_t x = pair * inva;
        return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    };
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + y * surface_->pitch) + r.x;
        int x = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(static_cast<short>(inva));
        const __m128i one = _mm_set1_epi16(1), plus = _mm_set1_epi32(static_cast<int>(add));
        auto div255 = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
        for (; x + 4 <= r.w; x += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            const __m128i lo = div255(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), k));
            const __m128i hi = div255(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), k));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), plus));
        }
#endif
        for (; x < r.w; ++x) {
            const uint32_t p = row[x];
            row[x] = (times(p & 0x00FF00FFu) | times((p >> 8) & 0x00FF00FFu) << 8) + add;
        }
    }
}

bool SdlDraw2D::CanBlendCopy(SDL_Color k) const {
    return k.r == 255 && k.g == 255 && k.b == 255 && k.a > 0 && k.a < 255 && surface_ && ownsRenderer_ &&
           picture_.w <= 0 && surface_->format->format == SDL_PIXELFORMAT_ARGB8888 && !SDL_MUSTLOCK(surface_);
}

bool SdlDraw2D::BlendCopy(const SDL_Surface& src, SDL_Rect texels, int x, int y, Uint8 alpha) {
    if (src.format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(&src)) return false;
    Flush();
    SDL_RenderFlush(renderer_);  // what SDL has queued lies under the picture
    SDL_Rect bounds{0, 0, surface_->w, surface_->h};
    if (hasClip_ && !SDL_IntersectRect(&bounds, &clip_, &bounds)) return true;
    SDL_Rect r{x, y, texels.w, texels.h};
    if (!SDL_IntersectRect(&r, &bounds, &r)) return true;
    // SDL's blend of a faded picture, per channel: the texel's alpha times the fade, the
    // colour times that alpha, plus what is there times the rest; every product divided by
    // 255 and cut. x / 255 is (x + 1 + (x >> 8)) >> 8 for every product of two bytes.
    const uint32_t fade = alpha;
    auto div255 = [](uint32_t v) { return (v + 1 + (v >> 8)) >> 8; };
    for (int row = 0; row < r.h; ++row) {
        const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src.pixels) +
                                                           (texels.y + r.y - y + row) * src.pitch) +
                           texels.x + (r.x - x);
        auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface_->pixels) + (r.y + row) * surface_->pitch) + r.x;
        int i = 0;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
        const __m128i fade16 = _mm_set1_epi16(static_cast<short>(fade));
        const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        auto div = [&](__m128i v) { return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8); };
        auto two = [&](__m128i s, __m128i d) {  // two pixels in 16-bit lanes
            const __m128i a = div(_mm_mullo_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF), fade16));
            __m128i c = div(_mm_mullo_epi16(s, a));
            c = _mm_or_si128(_mm_andnot_si128(alphaLanes, c), _mm_and_si128(alphaLanes, a));
            return _mm_add_epi16(c, div(_mm_mullo_epi16(_mm_sub_epi16(full, a), d)));
        };
        for (; i + 4 <= r.w; i += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
            const __m128i lo = two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
            const __m128i hi = two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_packus_epi16(lo, hi));
        }
#endif
        for (; i < r.w; ++i) {
            const uint32_t s = from[i], d = to[i];
            const uint32_t a = div255((s >> 24) * fade), keep = 255 - a;
            uint32_t out = (a + div255(keep * (d >> 24))) << 24;
            for (const int shift : {16, 8, 0}) {
                const uint32_t c = div255(((s >> shift) & 0xFF) * a);
                out |= (c + div255(keep * ((d >> shift) & 0xFF))) << shift;
            }
            to[i] = out;
        }
    }
    return true;
}

size_t SdlDraw2D::ScaledKeyHash::operator()(const ScaledKey& k) const {
    size_t h = std::hash<uint64_t>()(k.texture);
    for (const int part : {k.sx, k.sy, k.sw, k.sh, k.w, k.h}) h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(part));
    return h;
}

SDL_Texture* SdlDraw2D::ScaledFor(const Sprite& sprite, const SDL_Rect& src, int w, int h, bool firstDraw) {
    const SpriteTexture& tex = sprite.texture();
    const ScaledKey key{tex.id(), src.x, src.y, src.w, src.h, w, h};
    auto it = scaled_.find(key);
    if (it == scaled_.end()) {
        // A sprite already shown, at a size new this frame, is stretched as it comes: a size
        // that changes every frame (a panel growing in) never makes a copy. One drawn for the
        // first time (its texture made this frame, a frame that is loading anyway) gets its
        // copy at once, so the next frame is not the one that pays for it.
        it = scaled_.emplace(key, Scaled{nullptr, frame_, frame_}).first;
        if (!firstDraw) return nullptr;
    }
    Scaled& s = it->second;
    s.lastFrame = frame_;
    if (s.texture || (s.firstFrame == frame_ && !firstDraw)) return s.texture;
    const long long pixels = static_cast<long long>(w) * h;
    // Room for a few screens' worth, so that a full-screen picture and a full-screen flash both
    // keep their copies on a tablet too.
    const long long screen = surface_ ? static_cast<long long>(surface_->w) * surface_->h : 0;
    if (scaledPixels_ + pixels > std::max(kScaledPixelBudget, 3 * screen)) return nullptr;
    SDL_Surface* from = tex.surface();
    if (!from || from->format->format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    // Stretched straight into the texture's own pixels (the software renderer's textures are
    // surfaces), the way SDL stretches it into the target.
    s.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    SDL_Surface* to = nullptr;
    SDL_Rect texels = src;
    const bool made = s.texture && SDL_LockTextureToSurface(s.texture, nullptr, &to) == 0 &&
                      SDL_SoftStretchLinear(from, &texels, to, nullptr) == 0;
    if (to) SDL_UnlockTexture(s.texture);
    if (!made) {
        if (s.texture) SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
        s.firstFrame = frame_;  // try again on a later frame
        return nullptr;
    }
    SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_BLEND);
    scaledPixels_ += pixels;
    return s.texture;
}

void SdlDraw2D::DropUnusedScaled() {
    size_t remembered = 0;
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (frame_ - it->second.lastFrame <= kScaledKeepFrames) {
            ++it;
            continue;
        }
        if (it->second.texture) {
            int w = 0, h = 0;
            SDL_QueryTexture(it->second.texture, nullptr, nullptr, &w, &h);
            scaledPixels_ -= static_cast<long long>(w) * h;
            SDL_DestroyTexture(it->second.texture);
            it->second.texture = nullptr;
            it->second.madeBefore = true;
        }
        // The sizes that held still are remembered (a few hundred at most); the others go.
        if (it->second.madeBefore && ++remembered <= kScaledRemembered) {
            ++it;
            continue;
        }
        it = scaled_.erase(it);
    }
}

bool SdlDraw2D::OnSharedCorners(const Vertex2D* v, const int* k, Vertex2D out[4]) {
    for (int i = 0; i < 6; ++i)
        if (k[i] != i) return false;
    auto same = [](const Vertex2D& a, const Vertex2D& b) {
        return a.position.x == b.position.x && a.position.y == b.position.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
               a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
    };
    // Triangles (0, 1, 2) and (3, 4, 5) with 3 on 0 and 4 on 2: one quad 0-1-2-5.
    if (!same(v[3], v[0]) || !same(v[4], v[2])) return false;
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
    out[3] = v[5];
    return true;
}

bool SdlDraw2D::IsCopiedAsRectangle(const Vertex2D* v, int vertexCount, const int* k, int indexCount) {
    // SDL's software renderer pairs two triangles that share two corners and together make an
    // axis-aligned rectangle of one colour, with texture coordinates inside the texture, into
    // one rectangle copy: the shape DrawQuad and FillRect make of an upright sprite. Only
    // that exact shape counts here; anything else is drawn as triangles.
    if (vertexCount != 4 || indexCount != 6) return false;
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        if (k[i] != kQuad[i]) return false;
    const bool rowsFirst = v[0].position.y == v[1].position.y && v[1].position.x == v[2].position.x &&
                           v[2].position.y == v[3].position.y && v[3].position.x == v[0].position.x;
    const bool columnsFirst = v[0].position.x == v[1].position.x && v[1].position.y == v[2].position.y &&
                              v[2].position.x == v[3].position.x && v[3].position.y == v[0].position.y;
    if (!rowsFirst && !columnsFirst) return false;
    // The shared diagonal must run from the top-left corner to the bottom-right one: SDL looks
    // for those two corners in the second triangle, and a quad on the other diagonal (a sprite
    // mirrored by its corners) is rasterised as two triangles.
    if (!(v[0].position.x <= v[2].position.x && v[0].position.y <= v[2].position.y)) return false;
    // The texture lies the same way up, within its bounds: SDL draws a mirrored one as
    // triangles. Each corner takes the left or right texture edge by its side, and the top or
    // bottom one by its height.
    const Vector2 lo = v[0].uv, hi = v[2].uv;
    if (!(lo.x < hi.x && lo.y < hi.y && lo.x >= 0 && lo.y >= 0 && hi.x <= 1 && hi.y <= 1)) return false;
    for (int i = 0; i < 4; ++i) {
        if (!SameColor(ToSdl(v[i].color), ToSdl(v[0].color))) return false;
        const float u = v[i].position.x == v[0].position.x ? lo.x : hi.x;
        const float w = v[i].position.y == v[0].position.y ? lo.y : hi.y;
        if (v[i].uv.x != u || v[i].uv.y != w) return false;
    }
    return true;
}

bool SdlDraw2D::IsSoftware() {
    if (softwareKnownFor_ != renderer_) {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
        softwareKnownFor_ = renderer_;
    }
    return software_;
}

void SdlDraw2D::SplitLargeTriangles(SDL_Texture* tex, size_t firstIndex) {
    // SDL's software rasteriser (2.26) works out texture coordinates in 32-bit fixed point:
    // once a triangle's pixel area times the texture's larger side passes about 2^28 they
    // overflow and it reads outside the texture. Cut such triangles in four at the middles
    // of their edges until each is well under that (the mapping is affine, so the picture
    // does not change). The pieces keep the triangle's shape: halving along the longest edge
    // made slivers that SDL's software path drew as wrong rectangles of the texture.
    constexpr double kLimit = static_cast<double>(1 << 26);
    int tw = 0, th = 0;
    if (SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) != 0) return;
    const double texSide = std::max(1, std::max(tw, th));
    auto tooLarge = [&](int a, int b, int c) {
        const SDL_FPoint &p = vertices_[a].position, &q = vertices_[b].position, &r = vertices_[c].position;
        const double area = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5;
        return area * texSide > kLimit;
    };
    auto mid8 = [](Uint8 m, Uint8 n) { return static_cast<Uint8>((m + n + 1) / 2); };

    // Nearly every mesh (a turned sprite's quad) has no triangle that large: it stays as it
    // was added, with nothing copied.
    bool anyTooLarge = false;
    for (size_t t = firstIndex; t + 2 < indices_.size() && !anyTooLarge; t += 3)
        anyTooLarge = tooLarge(indices_[t], indices_[t + 1], indices_[t + 2]);
    if (!anyTooLarge) return;

    // The mesh's triangles keep their order (later ones draw over earlier ones); the pieces
    // of one triangle do not overlap, so their order does not matter. Both lists are kept
    // from mesh to mesh for their storage.
    std::vector<int>& mesh = splitMesh_;
    mesh.assign(indices_.begin() + static_cast<std::ptrdiff_t>(firstIndex), indices_.end());
    indices_.resize(firstIndex);
    std::vector<int>& pending = splitPending_;
    for (size_t t = 0; t + 2 < mesh.size(); t += 3) {
        pending.assign({mesh[t], mesh[t + 1], mesh[t + 2]});
        const size_t before = vertices_.size();
        while (!pending.empty()) {
            const int c = pending.back(), b = pending[pending.size() - 2], a = pending[pending.size() - 3];
            pending.resize(pending.size() - 3);
            if (!tooLarge(a, b, c)) {
                if (pending.empty() && vertices_.size() == before) {
                    indices_.insert(indices_.end(), {a, b, c});
                } else {
                    // A piece gets corners of its own: SDL pairs neighbouring triangles that share
                    // two corners into one rectangle copy, which two pieces of a cut are not.
                    const int k = static_cast<int>(vertices_.size());
                    const SDL_Vertex pa = vertices_[a], pb = vertices_[b], pc = vertices_[c];
                    vertices_.insert(vertices_.end(), {pa, pb, pc});
                    indices_.insert(indices_.end(), {k, k + 1, k + 2});
                }
                continue;
            }
            // Cut it in four at the middles of its edges: the pieces keep its shape.
            auto mid = [&](int i, int j) {
                const SDL_Vertex u = vertices_[i], v = vertices_[j];
                vertices_.push_back({{(u.position.x + v.position.x) * 0.5f, (u.position.y + v.position.y) * 0.5f},
                                     {mid8(u.color.r, v.color.r), mid8(u.color.g, v.color.g), mid8(u.color.b, v.color.b),
                                      mid8(u.color.a, v.color.a)},
                                     {(u.tex_coord.x + v.tex_coord.x) * 0.5f, (u.tex_coord.y + v.tex_coord.y) * 0.5f}});
                return static_cast<int>(vertices_.size()) - 1;
            };
            const int ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
            pending.insert(pending.end(), {a, ab, ca, ab, b, bc, ca, bc, c, ab, bc, ca});
        }
    }
}

SdlDraw2D::TextImage* SdlDraw2D::TextFor(std::string_view utf8, const Font* font, int sizePx, FontStyle style,
                                         int wrapWidth, int align) {
    // The key is spelled into a kept string: a text drawn every frame looks itself up
    // without the heap.
    std::string& key = textKey_;
    key.clear();
    key += font->filePath();
    for (const int part : {sizePx, static_cast<int>(style), wrapWidth, align}) {
        key += '|';
        key += std::to_string(part);
    }
    key += '|';
    key += utf8;
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastFrame = frame_;
        return &it->second;
    }
    TTF_Font* face = font->Face(sizePx, IsBold(style));
    if (!face) return nullptr;
    const int italic = (style == FontStyle::Italic || style == FontStyle::BoldAndItalic) ? TTF_STYLE_ITALIC : 0;
    const int before = TTF_GetFontStyle(face);
    TTF_SetFontStyle(face, (before & TTF_STYLE_BOLD) | italic);
    TTF_SetFontWrappedAlign(face, align == 0 ? TTF_WRAPPED_ALIGN_LEFT : align == 1 ? TTF_WRAPPED_ALIGN_CENTER : TTF_WRAPPED_ALIGN_RIGHT);
    const std::string text(utf8);
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(face, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                    static_cast<Uint32>(std::max(0, wrapWidth)));
    TTF_SetFontStyle(face, before);
    if (!s) return nullptr;
    TextImage img;
    img.texture = SDL_CreateTextureFromSurface(renderer_, s);
    img.w = s->w;
    img.h = s->h;
    img.lastFrame = frame_;
    SDL_FreeSurface(s);
    if (!img.texture) return nullptr;
    SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
    return &(texts_[key] = img);
}

const Font* SdlDraw2D::DefaultFont() {
    // Looked up once: text without a face of its own is drawn every frame.
    if (!defaultFont_) defaultFont_ = Font::Default();
    return defaultFont_.get();
}

void SdlDraw2D::DrawText(std::string_view utf8, const Font* font, float sizePx, FontStyle style, const Rect& box,
                         TextAnchor anchor, Color color) {
    if (utf8.empty() || color.a <= 0 || !(sizePx >= 0.5f)) return;
    if (!font) font = DefaultFont();
    if (!font) return;
    const int px = static_cast<int>(std::lround(std::min(sizePx, 512.0f)));
    const int wrap = box.width > 0 ? static_cast<int>(std::ceil(box.width)) : 0;
    TextImage* img = TextFor(utf8, font, px, style, wrap, Column(anchor));
    if (!img) return;
    const float w = static_cast<float>(img->w), h = static_cast<float>(img->h);
    const int col = Column(anchor), row = Row(anchor);
    float x = col == 0 ? box.x : col == 1 ? box.x + (box.width - w) * 0.5f : box.xMax() - w;
    float y = row == 0 ? box.y : row == 1 ? box.y + (box.height - h) * 0.5f : box.yMax() - h;
    // Whole pixels keep glyphs sharp.
    x = std::round(x);
    y = std::round(y);
    if (img->texture != batchTexture_ || batchOpaque_) {
        Flush();
        batchTexture_ = img->texture;
        batchOpaque_ = false;
    }
    const SDL_Color k = ToSdl(color);
    const int base = static_cast<int>(vertices_.size());
    vertices_.push_back({{x, y}, k, {0, 0}});
    vertices_.push_back({{x + w, y}, k, {1, 0}});
    vertices_.push_back({{x + w, y + h}, k, {1, 1}});
    vertices_.push_back({{x, y + h}, k, {0, 1}});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

Vector2 SdlDraw2D::MeasureText(std::string_view utf8, const Font* font, float sizePx, FontStyle style) {
    if (!font) font = DefaultFont();
    if (!font) return {};
    TTF_Font* face = font->Face(static_cast<int>(std::lround(std::clamp(sizePx, 1.0f, 512.0f))), IsBold(style));
    if (!face) return {};
    int widest = 0, lines = 0;
    size_t start = 0;
    while (start <= utf8.size()) {
        size_t end = utf8.find('\n', start);
        if (end == std::string_view::npos) end = utf8.size();
        const std::string line(utf8.substr(start, end - start));
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(face, line.c_str(), &w, &h) == 0) widest = std::max(widest, w);
        ++lines;
        start = end + 1;
    }
    return {static_cast<float>(widest), static_cast<float>(lines * TTF_FontLineSkip(face))};
}

SDL_Surface* SdlDraw2D::ReadPixels(float scale) {
    Flush();
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s) return nullptr;
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, s->pixels, s->pitch) != 0) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    // The screen is opaque whatever alpha the back buffer kept.
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) row[x] |= 0xFF000000u;
    }
    if (!(scale > 0) || scale == 1.0f) return s;
    const int sw = std::max(1, static_cast<int>(std::lround(w * scale)));
    const int sh = std::max(1, static_cast<int>(std::lround(h * scale)));
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!scaled) {
        SDL_FreeSurface(s);
        return nullptr;
    }
    if (SDL_SoftStretchLinear(s, nullptr, scaled, nullptr) != 0) SDL_BlitScaled(s, nullptr, scaled, nullptr);
    SDL_FreeSurface(s);
    return scaled;
}

Color SdlDraw2D::PixelAt(int x, int y) {
    Flush();
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return Color::clear();
    Uint32 p = 0;
    // Reads count from the output's corner, not the picture's.
    SDL_Rect r{x + picture_.x, y + picture_.y, 1, 1};
    if (picture_.w <= 0 || picture_.h <= 0) r = {x, y, 1, 1};
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return Color::clear();
    return Color::FromBytes(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                            static_cast<uint8_t>(p >> 24));
}

}  // namespace engine
