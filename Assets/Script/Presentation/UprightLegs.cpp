#include "Presentation/UprightLegs.h"

#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(UprightLegs);

void UprightLegs::Describe(Reflect<UprightLegs>& r) {
    r.Field("hips", &UprightLegs::hips);
    r.Field("legs", &UprightLegs::legs);
    r.Field("holdUpright", &UprightLegs::holdUpright);
}

void UprightLegs::OnStart() { restFacing_ = transform().localRotation(); }

void UprightLegs::OnLateUpdate() {
    // Hips over the feet. A character that turns as a whole turns about its feet, which would
    // swing the hips (and with them the legs) off to the side; turned back by the aim's share of
    // that turn, the hips stay where the resting character has them and the body turns above.
    if (hips && hips->parent() == &transform()) {
        const Vector3 now = hips->localPosition();
        // A frame whose clip does not key the hips leaves them where they were put last.
        if (!placed_ || !SameBits(now, placedHips_)) posedHips_ = now;
        const Vector3 wanted = (transform().localRotation().Inverse() * restFacing_) * posedHips_;
        if (IsFinite(wanted)) {
            if (!SameBits(wanted, now)) hips->SetLocalPosition(wanted);
            placedHips_ = wanted;
            placed_ = true;
        }
    }

    // Legs upright in the frame the character stands in, whatever the upper body does.
    if (!holdUpright || !legs) return;
    const Transform* ground = transform().parent();
    const Quaternion upright = ground ? ground->rotation() : Quaternion::Identity();
    const Transform* body = legs->parent();
    const Quaternion local = (body ? body->rotation().Inverse() * upright : upright).Normalized();
    if (IsFinite(local) && !SameBits(legs->localRotation(), local)) legs->SetLocalRotation(local);
}
