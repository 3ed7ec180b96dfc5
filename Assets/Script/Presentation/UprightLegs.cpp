#include "Presentation/UprightLegs.h"

#include <algorithm>

#include "engine/math/Mathf.h"

using namespace engine;

ENGINE_REGISTER(UprightLegs);

namespace {
// However far a character turns, its legs keep at least this share of their length.
constexpr float kShortestReach = 0.3f;
}  // namespace

void UprightLegs::Describe(Reflect<UprightLegs>& r) {
    r.Field("hips", &UprightLegs::hips);
    r.Field("legs", &UprightLegs::legs);
    r.Field("holdUpright", &UprightLegs::holdUpright);
}

void UprightLegs::OnStart() { restFacing_ = transform().localRotation(); }

void UprightLegs::OnLateUpdate() {
    if (!holdUpright || !legs) return;

    // Upright in the frame the character stands in, whatever the upper body does.
    const Transform* ground = transform().parent();
    const Quaternion upright = ground ? ground->rotation() : Quaternion::Identity();
    const Transform* body = legs->parent();
    const Quaternion bodyTurn = body ? body->rotation() : Quaternion::Identity();
    if (!turnKept_ || !SameBits(upright, lastGround_) || !SameBits(bodyTurn, lastBody_)) {
        lastGround_ = upright;
        lastBody_ = bodyTurn;
        lastLocal_ = (body ? bodyTurn.Inverse() * upright : upright).Normalized();
        turnKept_ = true;
    }
    const Quaternion local = lastLocal_;
    if (IsFinite(local) && !SameBits(legs->localRotation(), local)) legs->SetLocalRotation(local);

    // Down to the ground. A character that turns as a whole turns about its feet, which lowers
    // its hips: the legs reach the ground by the share of the resting hip height left. A frame
    // whose clip does not key the legs' scale leaves them as they were put last.
    const Vector3 now = legs->localScale();
    if (!placed_ || !SameBits(now, placedScale_)) posedScale_ = now;
    float reach = 1;
    if (hips && hips->parent() == &transform()) {
        const Vector3 hipsAt = hips->position();
        if (!ground) {
            lastAt_ = hipsAt;
        } else if (!SameBits(hipsAt, lastHips_) || !SameChain(ground)) {
            lastAt_ = ground->InverseTransformPoint(hipsAt);
            lastHips_ = hipsAt;
            KeepChain(ground);
        }
        const Vector3 at = lastAt_;
        const float height = at.y - transform().localPosition().y;
        const float rest = (restFacing_ * Vector3::Scale(transform().localScale(), hips->localPosition())).y;
        if (rest > 0 && IsFinite(height)) reach = std::clamp(height / rest, kShortestReach, 1.0f);
    }
    const Vector3 wanted{posedScale_.x, posedScale_.y * reach, posedScale_.z};
    if (!SameBits(wanted, now)) legs->SetLocalScale(wanted);
    placedScale_ = wanted;
    placed_ = true;
}

bool UprightLegs::SameChain(const Transform* ground) const {
    int n = 0;
    for (const Transform* t = ground; t; t = t->parent(), ++n)
        if (n >= chainLength_ || chain_[n] != t || chainWrites_[n] != t->writeCount()) return false;
    return n == chainLength_;
}

void UprightLegs::KeepChain(const Transform* ground) {
    int n = 0;
    for (const Transform* t = ground; t; t = t->parent(), ++n) {
        if (n == kChainKept) {
            chainLength_ = -1;  // too deep to keep: worked out every frame
            return;
        }
        chain_[n] = t;
        chainWrites_[n] = t->writeCount();
    }
    chainLength_ = n;
}
