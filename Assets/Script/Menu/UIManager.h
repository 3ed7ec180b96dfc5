#pragma once
// UIManager: the menu's panels, one shown at a time: home, level select, weapon shop and
// character shop, with the top bar (gold) over the home screen and the shops. Its four
// operations are bound to the menu's buttons. Every switch hides all five first, so
// showing a panel again runs its on-enable hooks again (the shops refresh their rows).
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class UIManager : public engine::Behaviour {
    ENGINE_COMPONENT(UIManager, engine::Behaviour)
public:
    engine::Ref<engine::SceneObject> mainHomeUI;
    engine::Ref<engine::SceneObject> levelSelectUI;
    engine::Ref<engine::SceneObject> gun_ShopUI;
    engine::Ref<engine::SceneObject> character_ShopUI;
    engine::Ref<engine::SceneObject> topUI;

    /// The level select alone; the top bar stays hidden.
    void OnClickPlay();
    /// The weapon shop under the top bar.
    void OnClick_Gun_Shop();
    /// The character shop under the top bar.
    void OnClick_Character_Shop();
    /// Back to the home screen under the top bar.
    void OnClickBack();

    static void Describe(engine::Reflect<UIManager>& r);

private:
    /// Hides the five panels in order, then shows `targetUI` (when given).
    void ShowOnly(const engine::Ref<engine::SceneObject>& targetUI);
    /// False (with a warning naming the missing panel) unless all five are set.
    bool PanelsReady() const;
};
