#pragma once
// A small UI built in code for the UI tests: one screen-overlay canvas at the
// 1080x1920 reference size (so canvas units are screen pixels) with a ray-caster.
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace engine::testing {

struct UiBox {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vector2 size{100, 100};
    Vector2 pos{};
};

class UiFixture {
public:
    TestWorld tw;
    EventSystem& events;
    Canvas* canvas = nullptr;

    explicit UiFixture(Vector2 screen = {1080, 1920}) : events(tw->System<EventSystem>()) {
        events.SetScreenSize(screen);
        SceneObject& o = tw->CreateObject("Canvas");
        canvas = &o.AddComponent<Canvas>();
        o.AddComponent<GraphicRaycaster>();
    }

    RectTransform& root() { return canvas->rectTransform(); }

    /// A UI object under `parent` (the canvas when null) placed by `box`.
    RectTransform& Box(const std::string& name, const UiBox& box, Transform* parent = nullptr) {
        SceneObject& o = tw->CreateObject(name, parent ? parent : &root());
        RectTransform& rt = RectTransform::Ensure(o);
        rt.SetAnchorMin(box.anchorMin);
        rt.SetAnchorMax(box.anchorMax);
        rt.SetPivot(box.pivot);
        rt.SetSizeDelta(box.size);
        rt.SetAnchoredPosition(box.pos);
        return rt;
    }

    /// A box with an Image (a ray-cast target).
    Image& Img(const std::string& name, const UiBox& box, Transform* parent = nullptr) {
        return Box(name, box, parent).object().AddComponent<Image>();
    }

    void Down(Vector2 p, int id = 0) { Send(id, TouchPhase::Began, p); }
    void MoveTo(Vector2 p, int id = 0) { Send(id, TouchPhase::Moved, p); }
    void Up(Vector2 p, int id = 0) { Send(id, TouchPhase::Ended, p); }
    void Tap(Vector2 p) {
        Down(p);
        Up(p);
    }

private:
    void Send(int id, TouchPhase phase, Vector2 p) {
        events.InjectPointer(id, phase, p);
        tw.Step();
    }
};

/// Screen centre of the reference screen.
inline constexpr Vector2 kCentre{540, 960};

}  // namespace engine::testing
