#pragma once
// RoutineOwner: what routines and delayed calls belong to; every Behaviour is one. The
// scheduler keeps the owner's count of unfinished routines here, so stopping the routines
// of an owner that has none costs nothing, and the owner says how a nested routine starts
// on it and how one of its delayed calls runs.
#include <string>

#include "engine/routine/Routine.h"

namespace engine {

class RoutineOwner {
protected:
    RoutineOwner() = default;
    RoutineOwner(const RoutineOwner&) = default;
    RoutineOwner& operator=(const RoutineOwner&) = default;
    ~RoutineOwner() = default;

    /// Starts `routine` on this owner for `co_await Child()`, as the owner's own start call
    /// does: an owner that cannot run routines now refuses it and returns an empty handle.
    virtual RoutineHandle StartNestedRoutine(Routine routine) = 0;
    /// Runs the delayed call of `method` now.
    virtual void RunDelayedCall(const std::string& method) = 0;

private:
    friend class RoutineScheduler;
    friend class DelayedCalls;
    friend struct NestedRoutine;
    int routineCount_ = 0;  // its routines not yet finished (kept by the scheduler)
};

}  // namespace engine
