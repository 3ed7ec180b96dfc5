#pragma once
// ClickBinding: what a click does, in a form content can hold. A list of actions, each
// a call of a reflected method (target object, component type, method name, optional
// argument), plus listeners added by code. A UI button holds one and calls Invoke().
//
// In a content file:
//   "onClick": [{"target": {"ref": "shop"}, "component": "ShopPanel", "method": "Open"},
//               {"target": {"path": ".."}, "component": "Menu", "method": "SetPage", "argument": 2}]
#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/UiEvent.h"

namespace engine {

/// One call from content: a method of a component on a target object, with its argument.
struct ClickAction {
    Ref<SceneObject> target;
    std::string component;  // registered component type name
    std::string method;     // reflected method of that type
    MethodArg argument;     // none, or the one bool/int/float/string argument
};

/// What a click does: actions from content, then listeners added by code.
class ClickBinding {
public:
    /// Calls every action in order, then every listener. An action whose target is gone is
    /// skipped; a missing component or method, or an argument of the wrong kind, is logged.
    void Invoke() const;
    /// Adds a call made on every Invoke.
    void AddAction(ClickAction action) { actions_.push_back(std::move(action)); }
    /// Adds code to run on every Invoke (not copied with the object, not saved); returns the
    /// handle that removes it. An empty function is ignored (returns 0).
    ListenerId AddListener(std::function<void()> listener) { return listeners_.AddListener(std::move(listener)); }
    /// Removes the one listener `id` names; unknown or already removed handles are ignored.
    void RemoveListener(ListenerId id) { listeners_.RemoveListener(id); }
    /// Removes the listeners code added; the actions from content stay.
    void RemoveAllListeners() { listeners_.RemoveAllListeners(); }
    /// Removes every action and listener.
    void Clear() {
        actions_.clear();
        listeners_.RemoveAllListeners();
    }
    /// The actions from content, in order.
    const std::vector<ClickAction>& actions() const { return actions_; }
    /// Number of listeners code added.
    size_t listenerCount() const { return static_cast<size_t>(listeners_.ListenerCount()); }
    /// No actions and no listeners.
    bool empty() const { return actions_.empty() && listeners_.ListenerCount() == 0; }

private:
    friend struct FieldTraits<ClickBinding>;
    std::vector<ClickAction> actions_;
    UiEvent<> listeners_;
};

template <>
struct FieldTraits<ClickBinding> {
    static std::string Name() { return "ClickBinding"; }
    /// Actions are copied with their targets remapped; listeners belong to the original.
    static void Copy(const ClickBinding& s, ClickBinding& d, const CopyContext& ctx);
    static Json Save(const ClickBinding& b, SaveContext& ctx);
    static void Load(const Json& j, ClickBinding& b, LoadContext& ctx);
};

}  // namespace engine
