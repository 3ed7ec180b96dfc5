#include "Screen/SquatScreenMatch.h"

#include "engine/math/Mathf.h"
#include "engine/ui/EventSystem.h"

using namespace engine;

ENGINE_REGISTER(SquatScreenMatch);

void SquatScreenMatch::Describe(Reflect<SquatScreenMatch>& r) {
    r.Field("canvas", &SquatScreenMatch::canvas);
    r.Field("squatMatch", &SquatScreenMatch::squatMatch);
    r.Field("tallMatch", &SquatScreenMatch::tallMatch);
}

void SquatScreenMatch::OnCreate() {
    if (!canvas) canvas = GetComponent<Canvas>();
    // The authored match, before this ever changes it.
    if (canvas) {
        authoredMatch_ = canvas->matchWidthOrHeight;
        taken_ = true;
    }
}

void SquatScreenMatch::OnEnable() { Apply(); }

void SquatScreenMatch::OnUpdate() { Apply(); }

void SquatScreenMatch::Apply() {
    if (!canvas) return;
    if (!taken_) {
        authoredMatch_ = canvas->matchWidthOrHeight;
        taken_ = true;
    }
    const Vector2 screen = world().System<EventSystem>().ScreenSize();
    const Vector2 reference = canvas->referenceResolution;
    // No shape to judge yet: leave the canvas as it is.
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0)) return;

    // Squatter than the reference: wider for its height; taller: narrower (compared without a
    // division). A match that is not a number keeps the authored one.
    const float across = screen.x * reference.y, down = screen.y * reference.x;
    float match = authoredMatch_;
    if (across > down && IsFinite(squatMatch)) match = squatMatch;
    if (across < down && IsFinite(tallMatch)) match = tallMatch;
    if (canvas->matchWidthOrHeight == match) return;
    canvas->matchWidthOrHeight = match;
    // Laid out at once, so nothing is drawn a frame at the old size.
    canvas->UpdateCanvas();
}
