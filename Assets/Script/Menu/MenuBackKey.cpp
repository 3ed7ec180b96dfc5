#include "Menu/MenuBackKey.h"

#include "Presentation/ScreenFader.h"
#include "engine/input/Input.h"

using namespace engine;

ENGINE_REGISTER(MenuBackKey);

void MenuBackKey::Describe(Reflect<MenuBackKey>& r) {
    r.Field("uiManager", &MenuBackKey::uiManager);
    r.Field("soundUIManager", &MenuBackKey::soundUIManager);
}

void MenuBackKey::OnCreate() {
    if (!uiManager) uiManager = world().FindFirstObjectByType<UIManager>();
    if (!soundUIManager) soundUIManager = world().FindFirstObjectByType<Sound_UI_Manager>();
}

bool MenuBackKey::CloseSoundPanel() { return soundUIManager && soundUIManager->CloseSoundUI(); }

void MenuBackKey::OnUpdate() {
    // The pad's east button is the back key too.
    if (!Input::GetKeyDown(Key::Escape) && !Input::GetPadButtonDown(PadButton::East)) return;
    // While a scene change fades the screen the menu is leaving: touches are stopped, and so is this.
    if (const ScreenFader* fader = ScreenFader::Instance(); fader && fader->isFading) return;

    // The sound panel lies over the home screen: it goes first.
    if (CloseSoundPanel()) return;
    if (!uiManager) return;
    if (uiManager->mainHomeUI && uiManager->mainHomeUI->activeSelf()) return;  // home: nowhere to go back to
    uiManager->OnClickBack();
}
