#pragma once
// SdlDraw2D: Draw2D on an SDL_Renderer. Either the window's renderer (not owned), or an
// offscreen one: an SDL software renderer drawing into a surface of its own, used by
// headless runs, tests and screenshots without a display. Triangles that share a
// texture are batched into one SDL_RenderGeometry call; Flush() submits what is queued.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/Draw2D.h"

namespace engine {

class SdlDraw2D final : public Draw2D {
public:
    /// An offscreen target of w x h pixels. Null (and `error` set) when SDL refuses.
    static std::unique_ptr<SdlDraw2D> CreateOffscreen(int w, int h, std::string& error);
    /// Draws through a window's renderer, which the caller keeps alive longer than this.
    static std::unique_ptr<SdlDraw2D> ForRenderer(SDL_Renderer* renderer);
    /// Frees its textures (and the offscreen target); a window's renderer stays.
    ~SdlDraw2D() override;

    /// The Draw2D calls, on SDL's renderer (see Draw2D).
    int Width() const override;
    int Height() const override;
    void Clear(Color c) override;
    void SetClip(const Rect& px) override;
    void DrawTriangles(const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount,
                       const Sprite* sprite) override;
    void DrawText(std::string_view utf8, const Font* font, float sizePx, FontStyle style, const Rect& box,
                  TextAnchor anchor, Color color) override;
    Vector2 MeasureText(std::string_view utf8, const Font* font, float sizePx, FontStyle style) override;

    /// Draws into `box` of the output from the next frame on (a window's picture inside its
    /// bars); the rest of the output is cleared black each frame. Width, Height, clips, pixel
    /// reads and drawing all count from the box. An empty box: the whole output.
    void SetPicture(const SDL_Rect& box);
    /// Starts a frame: the bars, the picture's place, and text images unused for a while dropped.
    void BeginFrame();
    /// Submits the queued triangles.
    void Flush();
    /// True for an offscreen target.
    bool offscreen() const { return surface_ != nullptr; }
    /// Resizes an offscreen target (contents are lost); no effect on a window's renderer.
    bool ResizeOffscreen(int w, int h, std::string& error);
    /// Copy of the target's pixels (ARGB8888), scaled by `scale` (> 0); the caller frees it. Null on failure.
    SDL_Surface* ReadPixels(float scale = 1.0f);
    /// Colour of one pixel of the target (origin top-left); transparent black outside.
    Color PixelAt(int x, int y);
    /// The SDL renderer drawn through.
    SDL_Renderer* renderer() const { return renderer_; }
    /// Number of SDL_RenderGeometry calls since BeginFrame (diagnostics, benchmarks).
    int geometryCalls() const { return geometryCalls_; }
    /// True when SDL's software renderer copies this mesh as one rectangle (an upright quad
    /// of one colour on two triangles that share a diagonal) instead of rasterising it:
    /// such a mesh is never cut up.
    static bool IsCopiedAsRectangle(const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount);

private:
    SdlDraw2D() = default;
    struct TextImage;
    TextImage* TextFor(std::string_view utf8, const Font* font, int sizePx, FontStyle style, int wrapWidth, int align);

    struct TextImage {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastFrame = 0;
    };

    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen only (owned, with renderer_)
    bool ownsRenderer_ = false;
    struct SpriteTex {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t madeFrame = 0;  // the frame it was uploaded in
        bool opaque = false;     // every pixel has full alpha
    };
    const SpriteTex* TextureFor(const Sprite* sprite);

    /// An axis-aligned rectangle on two triangles, of one colour, its texture the same way
    /// up (left to right, top to bottom): the shape SDL's software renderer copies or fills
    /// as a rectangle.
    struct UprightQuad {
        float x0, y0, x1, y1;  // target pixels, x0 < x1, y0 < y1
        Vector2 uv0, uv1;      // at the top-left and bottom-right corners
        Color color;
    };
    static bool FindUprightQuad(const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount,
                                UprightQuad& out);
    /// Draws an upright quad on the software renderer by its cheapest exact path; false
    /// (nothing drawn) for one whose texels reach outside its texture.
    bool DrawUpright(const UprightQuad& q, const Sprite* sprite);
    /// Queues triangles on `tex` (null: solid) into the batch.
    bool Queue(SDL_Texture* tex, bool opaque, const Vertex2D* vertices, int vertexCount, const int* indices, int indexCount);
    /// Blends a solid colour over a rectangle of the offscreen surface, as SDL's blended fill
    /// does, at a fraction of its cost.
    void BlendFill(SDL_Rect r, SDL_Color c);
    /// Blends `src` (ARGB8888 texels with their own alpha) at (x, y) of the offscreen
    /// surface, faded by `alpha`, as SDL's blended, alpha-modulated copy does (pixel for
    /// pixel), several pixels at a time: SDL takes its slowest path for exactly that copy.
    /// False (nothing drawn) where the target is not one this can draw into.
    bool BlendCopy(const SDL_Surface& src, SDL_Rect texels, int x, int y, Uint8 alpha);
    /// True when a quad of colour `k` may be drawn by BlendCopy: untinted and translucent,
    /// on the offscreen surface.
    bool CanBlendCopy(SDL_Color k) const;

    // A sprite's texels drawn upright at another size: the stretched copy made once, kept
    // while it is drawn at that size, then blitted pixel for pixel. SDL would stretch (and
    // filter) it again every frame, which is most of the cost of a big panel or button.
    struct ScaledKey {
        uint64_t texture;
        int sx, sy, sw, sh;  // the texels
        int w, h;            // the size on the target
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledKeyHash {
        size_t operator()(const ScaledKey& k) const;
    };
    struct Scaled {
        SDL_Texture* texture = nullptr;
        uint64_t firstFrame = 0, lastFrame = 0;
        // Its copy was let go after a while unseen: a size that held still before (a
        // full-screen flash that comes back) gets its copy again on the frame it returns.
        bool madeBefore = false;
    };
    SDL_Texture* ScaledFor(const Sprite& sprite, const SDL_Rect& src, int w, int h, bool firstDraw);
    void DropUnusedScaled();
    std::unordered_map<ScaledKey, Scaled, ScaledKeyHash> scaled_;
    long long scaledPixels_ = 0;  // held by scaled_'s textures
    /// True when the renderer rasterises on the CPU (offscreen, or a window without GPU).
    bool IsSoftware();
    /// Six corners that make two triangles sharing a diagonal (the second's first two corners
    /// equal the first's first and last) as the four corners of one quad on kQuad order.
    static bool OnSharedCorners(const Vertex2D* vertices, const int* indices, Vertex2D out[4]);
    /// Cuts the queued triangles from `firstIndex` on that the software rasteriser would
    /// overflow on with texture `tex` into smaller ones.
    void SplitLargeTriangles(SDL_Texture* tex, size_t firstIndex);
    std::unordered_map<uint64_t, SpriteTex> textures_;         // by SpriteTexture::id
    std::unordered_map<std::string, TextImage> texts_;         // white text images by text and layout
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<int> splitMesh_, splitPending_;  // SplitLargeTriangles' lists, kept for their storage
    std::string textKey_;                         // TextFor's key, kept for its storage
    std::shared_ptr<Font> defaultFont_;           // the face of text that names none
    const Font* DefaultFont();
    SDL_Texture* batchTexture_ = nullptr;
    bool batchOpaque_ = false;  // the batch can be copied without blending (much faster in software)
    bool hasClip_ = false;
    SDL_Rect clip_{};
    uint64_t frame_ = 0;
    SDL_Rect picture_{0, 0, 0, 0};  // empty: the whole output
    int geometryCalls_ = 0;
    SDL_Renderer* softwareKnownFor_ = nullptr;  // the renderer software_ was found for
    bool software_ = false;
};

}  // namespace engine
