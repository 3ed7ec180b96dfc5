#pragma once
// UiEvent<Args...>: listeners that code adds and removes at run time (value changed,
// clicked). Listeners added or removed while the event fires take effect from the
// next Invoke; the current one calls exactly the listeners present when it began.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// Handle of one added listener, for RemoveListener.
using ListenerId = uint64_t;

template <class... Args>
/// Listeners of one UI event (a slider's value, a scroll position), called in order.
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    /// Adds a listener; returns its handle. An empty function is ignored (returns 0).
    ListenerId AddListener(Listener f) {
        if (!f) return 0;
        listeners_.push_back({++lastId_, std::move(f)});
        return lastId_;
    }
    /// Removes one listener; unknown or already removed handles are ignored.
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    /// Removes every listener added from code.
    void RemoveAllListeners() { listeners_.clear(); }
    /// Number of listeners.
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    /// Calls every listener in the order they were added.
    void Invoke(Args... args) const {
        if (listeners_.empty()) return;
        const std::vector<Entry> snapshot = listeners_;
        for (const Entry& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace engine
