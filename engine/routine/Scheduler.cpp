#include "engine/routine/Scheduler.h"

#include <utility>

namespace engine {

// ---- Routine and its waits -------------------------------------------------------------

namespace {
// Free lists of routine frames by size class. Frames are small and started in bursts (every
// walk, every shot); a freed frame is kept for the next routine of its class instead of going
// back to the heap. Frames above the largest class use the heap directly.
class RoutineFrameCache {
public:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 32;  // up to 2 KB

    ~RoutineFrameCache() {
        for (FreeBlock*& head : free_)
            while (head) ::operator delete(std::exchange(head, head->next));
    }
    void* Allocate(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator new(size);
        if (FreeBlock* block = free_[c]) {
            free_[c] = block->next;
            return block;
        }
        return ::operator new((c + 1) * kGranule);
    }
    void Free(void* p, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) return ::operator delete(p);
        auto* block = static_cast<FreeBlock*>(p);
        block->next = free_[c];
        free_[c] = block;
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kGranule; }
    FreeBlock* free_[kClasses] = {};
};

RoutineFrameCache& FrameCache() {
    thread_local RoutineFrameCache cache;
    return cache;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return FrameCache().Allocate(size); }
void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept { FrameCache().Free(p, size); }

void Routine::promise_type::unhandled_exception() noexcept {
    // Game code does not throw; if something below it does, end this routine, not the game.
    if (slot && slot->scheduler->reportException) slot->scheduler->reportException(slot->owner);
}

bool RoutineHandle::IsRunning() const {
    // A routine stopped while its code runs ends at its next wait; it already counts as stopped.
    return slot_ && slot_->generation == generation_ && slot_->active && !slot_->stopRequested;
}

void RoutineHandle::await_suspend(Routine::Handle h) const noexcept {
    h.promise().slot->scheduler->BeginWaitFor(h, slot_, generation_);
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* sch = h.promise().slot->scheduler;
    sch->BeginWait(h, WaitKind::Scaled, sch->scaledTime + seconds);
}

void WaitRealSeconds::await_suspend(Routine::Handle h) const noexcept {
    auto* sch = h.promise().slot->scheduler;
    sch->BeginWait(h, WaitKind::Real, sch->realTime + seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().slot->scheduler->BeginWait(h, WaitKind::NextFrame, 0);
}

void EndOfFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().slot->scheduler->BeginWait(h, WaitKind::EndOfFrame, 0);
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    h.promise().slot->scheduler->BeginWaitCondition(h, std::move(condition));
}

bool NestedRoutine::await_suspend(Routine::Handle h) {
    RoutineSlot* self = h.promise().slot;
    if (self->stopRequested) return true;  // stopped: it ends here, and starts no child first
    child = self->owner->StartNestedRoutine(std::move(routine));
    if (!child.IsRunning()) return false;  // it finished (or could not start): carry on at once
    self->scheduler->BeginWaitForChild(h, child);
    return true;
}

// ---- the scheduler -----------------------------------------------------------------------

namespace {
// Frame times are sums of many small steps; a microsecond of slack keeps a 0.1 s wait
// at 1/60 s frames from slipping a whole frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_)
        if (s->coro) s->coro.destroy();
}

void RoutineScheduler::Clear() {
    for (auto& s : slots_) {
        if (s->active && s->owner) --s->owner->routineCount_;
        if (s->coro) s->coro.destroy();
        s->coro = {};
        s->active = false;
        ++s->generation;
    }
    active_.clear();
    free_.clear();
    for (auto& s : slots_) free_.push_back(s.get());
}

RoutineSlot* RoutineScheduler::Acquire() {
    if (!free_.empty()) {
        RoutineSlot* s = free_.back();
        free_.pop_back();
        return s;
    }
    slots_.push_back(std::make_unique<RoutineSlot>());
    slots_.back()->scheduler = this;
    // Every slot is in one of the two lists, so room for all of them taken now (while a slot is
    // made anyway) keeps a routine's start and end off the heap from here on.
    free_.reserve(slots_.capacity());
    active_.reserve(slots_.capacity());
    return slots_.back().get();
}

RoutineHandle RoutineScheduler::Start(RoutineOwner& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    RoutineSlot* s = Acquire();
    s->coro = h;
    s->owner = &owner;
    ++owner.routineCount_;
    s->active = true;
    s->stopRequested = false;
    s->wait = WaitKind::None;
    h.promise().slot = s;
    active_.push_back(s);
    RoutineHandle handle(s, s->generation);
    ++resumeDepth_;
    Resume(s);
    --resumeDepth_;
    if (resumeDepth_ == 0) Compact();
    return handle;
}

void RoutineScheduler::Resume(RoutineSlot* s) {
    s->running = true;
    s->wait = WaitKind::None;
    s->coro.resume();
    s->running = false;
    if (s->coro.done() || s->stopRequested) Finish(s);
}

void RoutineScheduler::Finish(RoutineSlot* s) {
    if (!s->active) return;
    // Ended while waiting on its own child: it was stopped, and the child goes with it.
    RoutineSlot* child = s->wait == WaitKind::Routine && s->waitForOwnChild ? s->waitFor : nullptr;
    const uint32_t childGeneration = s->waitForGeneration;
    s->coro.destroy();
    s->coro = {};
    s->active = false;
    s->stopRequested = false;
    if (s->owner) --s->owner->routineCount_;
    s->owner = nullptr;
    s->condition = nullptr;
    s->waitFor = nullptr;
    s->waitForOwnChild = false;
    s->wait = WaitKind::None;
    ++s->generation;
    dirty_ = true;
    if (child && child->active && child->generation == childGeneration) {
        if (child->running) RequestStop(child);  // the child stopped its parent: it ends at its next wait
        else Finish(child);
    }
}

void RoutineScheduler::Stop(const RoutineHandle& h) {
    if (!h.IsRunning()) return;
    RoutineSlot* s = h.slot_;
    if (s->running) RequestStop(s);  // it is executing: it ends at its next wait
    else Finish(s);
}

void RoutineScheduler::RequestStop(RoutineSlot* s) {
    s->stopRequested = true;
    // It no longer belongs to its owner, which may be gone before the routine next suspends.
    if (s->owner) --s->owner->routineCount_;
    s->owner = nullptr;
}

void RoutineScheduler::StopAll(const RoutineOwner& owner) {
    if (owner.routineCount_ == 0) return;  // the common case at destruction: skip the walk
    for (RoutineSlot* s : active_) {
        if (!s->active || s->owner != &owner) continue;
        if (s->running) RequestStop(s);
        else Finish(s);
    }
}

int RoutineScheduler::CountOf(const RoutineOwner& owner) const {
    int n = 0;
    for (const RoutineSlot* s : active_) n += (s->active && !s->stopRequested && s->owner == &owner);
    return n;
}

void RoutineScheduler::BeginWait(Routine::Handle h, WaitKind kind, double until) {
    RoutineSlot* s = h.promise().slot;
    s->wait = kind;
    s->until = until;
    s->frame = frame;
}

void RoutineScheduler::BeginWaitFor(Routine::Handle h, RoutineSlot* other, uint32_t generation) {
    RoutineSlot* s = h.promise().slot;
    s->wait = WaitKind::Routine;
    s->waitFor = other;
    s->waitForGeneration = generation;
    s->waitForOwnChild = false;
    s->frame = frame;
}

void RoutineScheduler::BeginWaitForChild(Routine::Handle h, const RoutineHandle& child) {
    BeginWaitFor(h, child.slot_, child.generation_);
    h.promise().slot->waitForOwnChild = true;
}

void RoutineScheduler::BeginWaitCondition(Routine::Handle h, std::function<bool()> c) {
    RoutineSlot* s = h.promise().slot;
    s->wait = WaitKind::Condition;
    s->condition = std::move(c);
    s->frame = frame;
}

bool RoutineScheduler::IsDue(const RoutineSlot& s, double scaled, double real, int64_t frameNow) const {
    switch (s.wait) {
        case WaitKind::Scaled: return frameNow > s.frame && scaled + kTimeSlack >= s.until;
        case WaitKind::Real: return frameNow > s.frame && real + kTimeSlack >= s.until;
        case WaitKind::NextFrame: return frameNow > s.frame;
        case WaitKind::Routine:
            return !(s.waitFor && s.waitFor->active && s.waitFor->generation == s.waitForGeneration);
        case WaitKind::Condition: return frameNow > s.frame && s.condition && s.condition();
        case WaitKind::EndOfFrame:
        case WaitKind::None: return false;
    }
    return false;
}

void RoutineScheduler::ResumeDue(double scaled, double real, int64_t frameNow) {
    scaledTime = scaled;
    realTime = real;
    frame = frameNow;
    ++resumeDepth_;
    for (size_t i = 0; i < active_.size(); ++i) {
        RoutineSlot* s = active_[i];
        if (s->active && !s->running && IsDue(*s, scaled, real, frameNow)) Resume(s);
    }
    // A routine that ended late in the pass frees its waiters in the same step.
    for (int guard = 0; guard < 64; ++guard) {
        bool resumed = false;
        for (size_t i = 0; i < active_.size(); ++i) {
            RoutineSlot* s = active_[i];
            if (s->active && !s->running && s->wait == WaitKind::Routine && IsDue(*s, scaled, real, frameNow)) {
                Resume(s);
                resumed = true;
            }
        }
        if (!resumed) break;
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::ResumeEndOfFrame(int64_t frameNow) {
    ++resumeDepth_;
    const size_t n = active_.size();  // waits begun from here on belong to the next frame
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot* s = active_[i];
        if (s->active && !s->running && s->wait == WaitKind::EndOfFrame && s->frame <= frameNow) Resume(s);
    }
    --resumeDepth_;
    if (resumeDepth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    size_t out = 0;
    for (RoutineSlot* s : active_) {
        if (s->active) active_[out++] = s;
        else free_.push_back(s);  // reused only now, so no slot stands in active_ twice
    }
    active_.resize(out);
}

}  // namespace engine
