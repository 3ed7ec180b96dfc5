#include "engine/routine/DelayedCalls.h"

#include <algorithm>
#include <cstddef>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Frame times are sums of many small steps; a microsecond of slack keeps a call due after
// 0.1 s at 1/60 s frames from slipping a whole frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

void DelayedCalls::Schedule(RoutineOwner& owner, std::string method, float seconds, double now, int64_t frame) {
    const double s = IsFinite(seconds) ? std::max(0.0f, seconds) : 0.0;
    calls_.push_back({&owner, std::move(method), now + s, frame, nextSeq_++});
}

void DelayedCalls::Cancel(const RoutineOwner& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
}

void DelayedCalls::Cancel(const RoutineOwner& owner, std::string_view method) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner && c.method == method; });
}

bool DelayedCalls::Has(const RoutineOwner& owner, std::string_view method) const {
    for (const auto& c : calls_)
        if (c.owner == &owner && (method.empty() || c.method == method)) return true;
    return false;
}

void DelayedCalls::RunDue(double time, int64_t frame) {
    // Earliest due first; a call may cancel or add others, so look again after each.
    for (;;) {
        size_t best = calls_.size();
        for (size_t i = 0; i < calls_.size(); ++i) {
            const Call& c = calls_[i];
            if (frame <= c.frame || time + kTimeSlack < c.due) continue;
            if (best == calls_.size() || c.due < calls_[best].due ||
                (c.due == calls_[best].due && c.seq < calls_[best].seq))
                best = i;
        }
        if (best == calls_.size()) break;
        Call call = std::move(calls_[best]);
        calls_.erase(calls_.begin() + static_cast<std::ptrdiff_t>(best));
        call.owner->RunDelayedCall(call.method);
    }
}

}  // namespace engine
