// UI costs at the 1080x1920 reference: the pointer's ray cast over 500 elements, laying
// out and walking 200 elements for drawing, and whole frames through the software renderer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDraw.h"
#if __has_include("engine/render/RenderSystem.h")
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
// Defined only when the render system's header is found; FrameBench and the two whole-frame
// benchmarks below are compiled under it, while the ray cast and layout benchmarks build either
// way.
#define UI_BENCH_RENDER 1
#endif

namespace {

using namespace engine;

// `count` elements in panels of ten: a grid of images, every fifth one a text label.
Canvas& BuildUi(World& w, int count) {
    // The same size as NullDraw reports and as the ray cast benchmark spreads its points over;
    // change them together.
    w.System<EventSystem>().SetScreenSize({1080, 1920});
    SceneObject& root = w.CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    root.AddComponent<GraphicRaycaster>();
    const int cols = 10;
    // Rounds up so a part-filled last row gets its panel: 200 gives 20 rows, 201 gives 21. A count
    // of 0 gives no rows, so the divisions by rows below are never reached.
    const int rows = (count + cols - 1) / cols;
    for (int r = 0; r < rows; ++r) {
        SceneObject& panel = w.CreateObject("Row" + std::to_string(r), &root.transform());
        RectTransform& prt = RectTransform::Ensure(panel);
        // Row 0 takes the top strip, since anchors are counted down from 1: with 20 rows it spans
        // 0.95 to 1, and row 19 spans 0 to 0.05.
        prt.SetAnchorMin({0, 1.0f - float(r + 1) / float(rows)});
        prt.SetAnchorMax({1, 1.0f - float(r) / float(rows)});
        prt.SetSizeDelta({0, 0});
        // The second test ends the last row early when count is no multiple of ten.
        for (int c = 0; c < cols && r * cols + c < count; ++c) {
            SceneObject& o = w.CreateObject("Cell" + std::to_string(c), &panel.transform());
            RectTransform& rt = RectTransform::Ensure(o);
            rt.SetAnchorMin({float(c) / cols, 0});
            rt.SetAnchorMax({float(c + 1) / cols, 1});
            rt.SetSizeDelta({-8, -8});
            // With ten columns this picks cells 4 and 9 of a full row, so 500 elements are 100
            // texts and 400 images.
            if ((r * cols + c) % 5 == 4) {
                Text& t = o.AddComponent<Text>();
                t.text = "1,234";
                t.fontSize = 28;
            } else {
                o.AddComponent<Image>().color = Color{float(c) / cols, float(r % 7) / 7, 0.5f, 1};
            }
        }
    }
    return canvas;
}

// Draws nothing: measures the UI's own layout and walk.
class NullDraw : public Draw2D {
public:
    int Width() const override { return 1080; }
    int Height() const override { return 1920; }
    void Clear(Color) override {}
    void SetClip(const Rect&) override {}
    // Adds up the vertex count alone and never reads the arrays. The sum runs on over all frames.
    void DrawTriangles(const Vertex2D*, int n, const int*, int, const Sprite*) override { vertices += n; }
    void DrawText(std::string_view, const Font*, float, FontStyle, const Rect&, TextAnchor, Color) override { ++texts; }
    Vector2 MeasureText(std::string_view, const Font*, float, FontStyle) override { return {}; }
    long long vertices = 0, texts = 0;
};

void BM_UiRaycast500(benchmark::State& state) {
    World w;
    BuildUi(w, 500);
    EventSystem& es = w.System<EventSystem>();
    // Lays the canvases out before the loop, as no world frame runs here to do it.
    Canvas::ForceUpdateCanvases();
    std::vector<RaycastResult> hits;
    int i = 0;
    for (auto _ : state) {
        // Steps that share no factor with the screen's sides scatter the points over it: i = 30
        // gives (30, 810).
        const Vector2 p{float((i * 37) % 1080), float((i * 91) % 1920)};
        es.RaycastAll(p, hits);
        benchmark::DoNotOptimize(hits.data());
        ++i;
    }
    state.counters["elements"] = 500;
}
BENCHMARK(BM_UiRaycast500);

void BM_UiLayoutAndWalk200(benchmark::State& state) {
    World w;
    BuildUi(w, 200);
    NullDraw d;
    for (auto _ : state) DrawCanvases(w, d);
    // The total over all iterations, so it is divided back to one frame's worth.
    state.counters["vertices/frame"] = benchmark::Counter(double(d.vertices) / double(state.iterations()));
}
BENCHMARK(BM_UiLayoutAndWalk200);

#ifdef UI_BENCH_RENDER
// One whole frame at 1080x1920 into the offscreen software target.
void FrameBench(benchmark::State& state, int sprites, int uiElements) {
    World w;
    w.SetFixedFrameTime(1.0f / 60.0f);
    RenderSystem& rs = w.System<RenderSystem>();
    rs.SetScreenSize(1080, 1920);
    SceneObject& camObj = w.CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0, 0, -10});
    // Half the view's height: 19.2 units over 1920 pixels is 100 pixels per unit, and the view is
    // 10.8 units wide.
    camObj.AddComponent<Camera>().orthographicSize = 9.6f;
    auto sprite = Sprite::CreateSolid(64, 64, Color::white());
    for (int i = 0; i < sprites; ++i) {
        SceneObject& o = w.CreateObject("Sprite");
        // Rows of 25: 500 sprites have centres from -5 to 4.6 across and -8 to 7.2 up, all inside
        // the camera's view.
        o.transform().SetPosition({float(i % 25) * 0.4f - 5, float(i / 25) * 0.8f - 8, 0});
        auto& sr = o.AddComponent<SpriteRenderer>();
        sr.sprite = sprite;
        sr.color = Color{1, float(i % 10) / 10, 0.3f, 1};
    }
    if (uiElements > 0) BuildUi(w, uiElements);
    w.Frame();  // warm the texture and glyph caches
    for (auto _ : state) w.Frame();
}
void BM_Frame_200Ui(benchmark::State& state) { FrameBench(state, 0, 200); }
// Same UI as BM_Frame_200Ui, so the gap between the two is the cost of the 500 sprites.
void BM_Frame_500Sprites_200Ui(benchmark::State& state) { FrameBench(state, 500, 200); }
BENCHMARK(BM_Frame_200Ui)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Frame_500Sprites_200Ui)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
