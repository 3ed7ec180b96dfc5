/*
 * Runs the inherited touch paging each frame, then repaints the page indicators from the
 * scrollbar's current value. The page values and their spacing come from the base class, which
 * fills them in OnCreate.
 */
#include "Shop/Swipe_Manager.h"

#include "engine/ui/Image.h"

using namespace engine;

ENGINE_REGISTER(Swipe_Manager);

void Swipe_Manager::Describe(Reflect<Swipe_Manager>& r) {
    r.Field("circle", &Swipe_Manager::circle);
    r.Field("barOpen", &Swipe_Manager::barOpen);
    r.Field("barClosed", &Swipe_Manager::barClosed);
}

void Swipe_Manager::OnUpdate() {
    Update_Input();
    Update_Circle();
}

void Swipe_Manager::Update_Circle() {
    if (!scrollbar) return;
    const float value = scrollbar->value();
    for (size_t i = 0; i < scrollPageValuse.size() && i < circle.size(); ++i) {
        Image* image = circle[i] ? circle[i]->object().GetComponent<Image>() : nullptr;
        if (!image) continue;
        // Open only within half a page of this page's value; exactly half way lights none.
        const float p = scrollPageValuse[i];
        // With three pages the spacing is 0.5, so the middle page shows open for values strictly
        // between 0.25 and 0.75.
        const bool inView = value > p - valueDistance * 0.5f && value < p + valueDistance * 0.5f;
        image->sprite = inView ? barOpen : barClosed;
    }
}
