#pragma once
// Swipe_Manager: the snapping pager of Swipe_Shop_UI with one indicator per page: the page
// in view shows its indicator open, every other page closed.
#include <memory>
#include <vector>

#include "Shop/Swipe_Shop_UI.h"
#include "engine/render/Sprite.h"

class Swipe_Manager : public Swipe_Shop_UI {
    ENGINE_COMPONENT(Swipe_Manager, Swipe_Shop_UI)
public:
    /// One indicator per page, in page order; each carries an image.
    std::vector<engine::Ref<engine::Transform>> circle;
    /// Indicator picture of the page in view, and of every other page.
    std::shared_ptr<engine::Sprite> barOpen;
    std::shared_ptr<engine::Sprite> barClosed;

    void OnUpdate() override;

    static void Describe(engine::Reflect<Swipe_Manager>& r);

private:
    /// Lights the indicator of the page the scrollbar is nearest to (also while dragging).
    void Update_Circle();
};
