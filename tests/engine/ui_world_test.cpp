// World-space canvases (health bars over characters): seen through a camera, hit
// through it, and drawn where the camera puts them.
#include <gtest/gtest.h>

#if __has_include("engine/render/Camera.h") && __has_include("engine/render/RenderSystem.h")
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransformUtility.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

// 540x960 with a camera of half height 4.8 at the origin: 100 px per unit, world (0, 0) at screen (270, 480).
struct WorldCanvasCase {
    TestWorld tw;
    Canvas* canvas = nullptr;
    Image* bar = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    WorldCanvasCase() {
        tw->System<RenderSystem>().SetScreenSize(540, 960);
        SceneObject& cam = tw->CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 0, -10});
        cam.AddComponent<Camera>().orthographicSize = 4.8f;

        // A 2 x 0.5 unit bar centred on (1, 2), e.g. over an enemy's head; built as content
        // builds it, with the hooks after the fields.
        World::BuildScope scope(tw.world());
        SceneObject& o = tw->CreateObject("HealthBar");
        canvas = &o.AddComponent<Canvas>();
        canvas->renderMode = CanvasRenderMode::WorldSpace;
        o.AddComponent<GraphicRaycaster>();
        canvas->rectTransform().SetSizeDelta({2, 0.5f});
        canvas->rectTransform().SetPosition({1, 2, 0});
        SceneObject& fill = tw->CreateObject("Fill", &o.transform());
        RectTransform& frt = RectTransform::Ensure(fill);
        frt.SetAnchorMin({0, 0});
        frt.SetAnchorMax({1, 1});
        frt.SetSizeDelta({0, 0});
        bar = &fill.AddComponent<Image>();
        bar->color = Color::FromBytes(200, 30, 30);
        bar->type = ImageType::Filled;
        bar->fillAmount = 0.5f;
        button = &fill.AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    void Tap(Vector2 p) {
        tw->System<EventSystem>().InjectPointer(0, TouchPhase::Began, p);
        tw.Step();
        tw->System<EventSystem>().InjectPointer(0, TouchPhase::Ended, p);
        tw.Step();
    }
};

TEST(UiWorldSpace, HitThroughTheCamera) {
    WorldCanvasCase c;
    ASSERT_NE(c.canvas->eventCamera(), nullptr) << "the main camera serves a canvas without its own";
    Vector2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(c.canvas->rectTransform(), {370, 680},
                                                                         c.canvas->eventCamera(), local));
    EXPECT_NEAR(local.x, 0, 1e-3f);
    EXPECT_NEAR(local.y, 0, 1e-3f);
    c.Tap({370 + 90, 680 + 20});  // inside the bar
    EXPECT_EQ(c.clicks, 1);
    c.Tap({370 + 110, 680});  // just past its right end
    c.Tap({370, 680 + 30});   // just above it
    EXPECT_EQ(c.clicks, 1);
    // The camera moves: the bar stays in the world, so the same screen point misses.
    Camera::main()->transform().SetPosition({3, 0, -10});
    c.Tap({370, 680});
    EXPECT_EQ(c.clicks, 1);
    c.Tap({370 - 300, 680});
    EXPECT_EQ(c.clicks, 2);
}

TEST(UiWorldSpace, DrawnWhereTheCameraPutsThem) {
    WorldCanvasCase c;
    c.tw.Step();
    SdlDraw2D& target = c.tw->System<RenderSystem>().target();
    const Color red = Color::FromBytes(200, 30, 30);
    auto near = [](Color a, Color b) {
        return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    };
    // The bar spans x 270..470 and y 255..305 (top-left pixels); half full: up to x 370.
    EXPECT_TRUE(near(target.PixelAt(300, 280), red));
    EXPECT_FALSE(near(target.PixelAt(420, 280), red)) << "the empty half";
    EXPECT_FALSE(near(target.PixelAt(300, 320), red)) << "below the bar";
}

}  // namespace
}  // namespace engine::testing
#endif
