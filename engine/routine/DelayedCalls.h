#pragma once
// DelayedCalls: the calls by method name that behaviours ask for with Invoke, run at the
// Routines step of the frame (after the routines) once their scaled time has come. They run
// whether or not the behaviour is enabled; an owner's calls are cancelled when it is destroyed.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/RoutineOwner.h"

namespace engine {

class DelayedCalls {
public:
    /// Calls `owner`'s `method` at the first Routines step after frame `frame` at which
    /// `seconds` of scaled time have passed since `now`. Negative or non-finite delays count
    /// as 0.
    void Schedule(RoutineOwner& owner, std::string method, float seconds, double now, int64_t frame);
    /// Cancels every pending call of `owner`.
    void Cancel(const RoutineOwner& owner);
    /// Cancels `owner`'s pending calls of `method` only; others stay.
    void Cancel(const RoutineOwner& owner, std::string_view method);
    /// True when a call of `owner` is pending (of `method`, when it is not empty).
    bool Has(const RoutineOwner& owner, std::string_view method = {}) const;
    /// Routines step: runs every call due at scaled time `time` in frame `frame`, earliest
    /// first (in the order asked for when equally due). A call may cancel or add others.
    void RunDue(double time, int64_t frame);
    /// Drops every call without running it (world teardown).
    void Clear() { calls_.clear(); }

private:
    struct Call {
        RoutineOwner* owner;
        std::string method;
        double due;
        int64_t frame;  // the frame it was asked for in; it runs in a later one
        uint64_t seq;
    };
    std::vector<Call> calls_;
    uint64_t nextSeq_ = 0;
};

}  // namespace engine
