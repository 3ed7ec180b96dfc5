// Depth order on a camera that sorts by depth: three things cross each other (a character
// of several parts in a sorting group, a crate nearer the viewer, a container farther away)
// and whatever stands lower on the picture covers what stands higher, whatever the order
// they were made in; a character's parts keep their order inside it, and a part of another
// sorting layer stays in front.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlDraw2D.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

const Color kBackground = Color::FromBytes(40, 80, 120);
const Color kContainer = Color::FromBytes(220, 20, 30);
const Color kBody = Color::FromBytes(20, 200, 40);
const Color kHead = Color::FromBytes(240, 240, 240);
const Color kCrate = Color::FromBytes(30, 40, 230);
const Color kCrosshair = Color::FromBytes(230, 30, 200);

// Within a couple of steps per channel: blending rounds differently per back end.
bool Same(Color a, Color b) {
    auto d = [](float x, float y) { return std::abs(x - y) * 255.0f; };
    return d(a.r, b.r) <= 3 && d(a.g, b.g) <= 3 && d(a.b, b.b) <= 3;
}

std::string Name(Color c) {
    if (Same(c, kContainer)) return "container";
    if (Same(c, kBody)) return "body";
    if (Same(c, kHead)) return "head";
    if (Same(c, kCrate)) return "crate";
    if (Same(c, kCrosshair)) return "crosshair";
    if (Same(c, kBackground)) return "background";
    return "something else";
}

// A `w` x `h` units block standing on its pivot at the middle of its foot.
SpriteRenderer& Block(SceneObject& o, float w, float h, Color c, int order, Vector2 pivot = {0.5f, 0}) {
    SpriteRenderer& sr = o.AddComponent<SpriteRenderer>();
    sr.sprite = Sprite::CreateSolid(static_cast<int>(w * 100), static_cast<int>(h * 100), Color::white(), 100, pivot);
    sr.color = c;
    sr.sortingOrder = order;
    return sr;
}

struct Stage {
    explicit Stage(TestWorld& t) : w(t.world()) {
        SceneObject& camObj = w.CreateObject("Main Camera");
        camObj.SetTag("MainCamera");
        camObj.transform().SetPosition({0, 0, -10});
        cam = &camObj.AddComponent<Camera>();
        cam->orthographicSize = 4.8f;  // 540x960: 100 pixels a unit, the origin at (270, 480)
        cam->backgroundColor = kBackground;
        cam->depthSort = true;

        // Made nearest first, so the order of making would draw them the wrong way round.
        SceneObject& crate = w.CreateObject("Crate");
        crate.transform().SetPosition({0.4f, -0.4f, 0});  // spans x -0.2..1.0, y -0.4..0.4
        Block(crate, 1.2f, 0.8f, kCrate, 200);

        // The character: its root at the feet holds the group; its parts sort below the
        // props' order on their own, and the head (a grandchild) over the body.
        character = &w.CreateObject("Character");
        character->AddComponent<SortingGroup>().sortingOrder = 200;
        SceneObject& body = w.CreateObject("Body", &character->transform());
        Block(body, 0.6f, 1.6f, kBody, 100);  // x -0.3..0.3, feet to 1.6 up
        SceneObject& head = w.CreateObject("Head", &body.transform());
        head.transform().SetLocalPosition({0, 1.7f, 0});
        Block(head, 0.4f, 0.4f, kHead, 101, {0.5f, 0.5f});  // 1.5..1.9 up: over the body's top
        SceneObject& sight = w.CreateObject("Sight", &head.transform());
        sight.transform().SetLocalPosition({0.5f, -1.6f, 0});  // 0.1 up, 0.5 right: inside the crate
        Block(sight, 0.2f, 0.2f, kCrosshair, 0, {0.5f, 0.5f}).sortingLayerName = "Foreground";

        SceneObject& container = w.CreateObject("Container");
        container.transform().SetPosition({0, 0.5f, 0});  // spans x -1..1, y 0.5..2.9
        Block(container, 2.0f, 2.4f, kContainer, 200);
    }
    // The colour drawn at a world point.
    Color At(float x, float y) {
        return w.System<RenderSystem>().target().PixelAt(static_cast<int>(270 + 100 * x), static_cast<int>(480 - 100 * y));
    }
    World& w;
    Camera* cam = nullptr;
    SceneObject* character = nullptr;
};

TEST(RenderDepth, NearerThingsCoverFartherOnesAsTheyCross) {
    struct Case {
        const char* where;
        float feetY;  // the character's feet; the crate's foot is at -0.4, the container's at 0.5
        float probeX, probeY;
        Color want;
    };
    const Case cases[] = {
        // Between the two: the crate hides his legs, he stands over the container.
        {"between", 0.0f, 0.1f, 0.2f, kCrate},
        {"between", 0.0f, 0.0f, 1.0f, kBody},
        {"between", 0.0f, 0.0f, 1.55f, kHead},  // the group's own order: head over body
        {"between", 0.0f, 0.8f, 2.5f, kContainer},
        {"between", 0.0f, 0.5f, 0.1f, kCrosshair},  // another layer: over the nearer crate
        // Nearer than the crate: he covers it.
        {"in front", -0.8f, 0.1f, 0.0f, kBody},
        {"in front", -0.8f, 0.7f, 0.0f, kCrate},
        // Farther than the container: it covers all of him but the head above it.
        {"behind", 1.4f, 0.0f, 2.0f, kContainer},
        {"behind", 1.4f, 0.0f, 3.1f, kHead},
    };
    TestWorld t;
    Stage stage(t);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.where << " at (" << c.probeX << ", " << c.probeY << ")");
        stage.character->transform().SetPosition({0, c.feetY, 0});
        t.Step();
        const Color got = stage.At(c.probeX, c.probeY);
        EXPECT_TRUE(Same(got, c.want)) << "drew the " << Name(got) << ", not the " << Name(c.want);
    }
}

TEST(RenderDepth, ACameraThatDoesNotSortByDepthKeepsTheOrderOfMaking) {
    TestWorld t;
    Stage stage(t);
    stage.cam->depthSort = false;
    t.Step();
    // Equal orders draw as they were made: crate, character, container.
    EXPECT_EQ(Name(stage.At(0.1f, 0.2f)), "body");
    EXPECT_EQ(Name(stage.At(0.0f, 1.0f)), "container");
    // A switched-off group lets its parts sort alone, by their own lower orders.
    stage.cam->depthSort = true;
    stage.character->GetComponent<SortingGroup>()->SetEnabled(false);
    t.Step();
    EXPECT_EQ(Name(stage.At(0.0f, 1.0f)), "container");
    EXPECT_EQ(Name(stage.At(0.1f, 0.2f)), "crate");
}

}  // namespace
}  // namespace engine
