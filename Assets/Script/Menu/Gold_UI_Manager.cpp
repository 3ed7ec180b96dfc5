/*
 * Shows the saved gold when the scene starts, then whatever amount a caller passes to
 * UpdateGoldUI, reached through Instance.
 */
#include "Menu/Gold_UI_Manager.h"

#include <string>

#include "Persistence/SaveManager.h"
#include "Common/Singleton.h"

using namespace engine;

namespace {
Ref<Gold_UI_Manager> instance;
}

Gold_UI_Manager* Gold_UI_Manager::Instance() { return instance.get(); }

void Gold_UI_Manager::OnCreate() { ClaimSingleton(instance, *this); }

void Gold_UI_Manager::OnStart() { UpdateGoldUI(SaveManager::Load().gold); }

// Writes the label only: the save is untouched, so code that changes the gold must store it
// separately.
void Gold_UI_Manager::UpdateGoldUI(int amount) {
    if (goldText) goldText->text = std::to_string(amount);
}

void Gold_UI_Manager::Describe(Reflect<Gold_UI_Manager>& r) { r.Field("goldText", &Gold_UI_Manager::goldText); }

ENGINE_REGISTER(Gold_UI_Manager);
