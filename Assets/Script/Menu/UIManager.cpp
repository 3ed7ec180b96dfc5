/*
 * Switches the menu between its panels by activating and deactivating their objects. Each button
 * handler first checks PanelsReady, then calls ShowOnly, and the home and shop handlers turn the
 * top bar back on afterwards. No current panel is stored: the objects' own active flags are the
 * state.
 */
#include "Menu/UIManager.h"

#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(UIManager);

void UIManager::Describe(Reflect<UIManager>& r) {
    r.Field("mainHomeUI", &UIManager::mainHomeUI);
    r.Field("levelSelectUI", &UIManager::levelSelectUI);
    r.Field("gun_ShopUI", &UIManager::gun_ShopUI);
    r.Field("character_ShopUI", &UIManager::character_ShopUI);
    r.Field("topUI", &UIManager::topUI);
    r.Method("OnClickPlay", &UIManager::OnClickPlay);
    r.Method("OnClick_Gun_Shop", &UIManager::OnClick_Gun_Shop);
    r.Method("OnClick_Character_Shop", &UIManager::OnClick_Character_Shop);
    r.Method("OnClickBack", &UIManager::OnClickBack);
}

// Must pass before ShowOnly, which uses all five panels unchecked. It stops at the first unset
// one, so with two missing only the earlier is named.
bool UIManager::PanelsReady() const {
    const struct {
        const Ref<SceneObject>& panel;
        const char* name;
    } panels[] = {{mainHomeUI, "mainHomeUI"},
                  {levelSelectUI, "levelSelectUI"},
                  {gun_ShopUI, "gun_ShopUI"},
                  {character_ShopUI, "character_ShopUI"},
                  {topUI, "topUI"}};
    for (const auto& p : panels) {
        if (p.panel) continue;
        Log::Warning(std::string("[UIManager] ") + p.name + " is not set; the panels stay as they are", this);
        return false;
    }
    return true;
}

void UIManager::ShowOnly(const Ref<SceneObject>& targetUI) {
    mainHomeUI->SetActive(false);
    levelSelectUI->SetActive(false);
    gun_ShopUI->SetActive(false);
    character_ShopUI->SetActive(false);
    topUI->SetActive(false);
    // Comes last because the target is itself one of the panels just hidden.
    if (targetUI) targetUI->SetActive(true);
}

void UIManager::OnClickPlay() {
    if (!PanelsReady()) return;
    ShowOnly(levelSelectUI);
}

void UIManager::OnClick_Gun_Shop() {
    if (!PanelsReady()) return;
    ShowOnly(gun_ShopUI);
    // Has to follow ShowOnly, which has just hidden the bar.
    topUI->SetActive(true);
}

void UIManager::OnClick_Character_Shop() {
    if (!PanelsReady()) return;
    ShowOnly(character_ShopUI);
    topUI->SetActive(true);
}

void UIManager::OnClickBack() {
    if (!PanelsReady()) return;
    ShowOnly(mainHomeUI);
    topUI->SetActive(true);
}
