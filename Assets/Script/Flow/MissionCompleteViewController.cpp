#include "Flow/MissionCompleteViewController.h"

#include "Flow/Game_Manager.h"

using namespace engine;

ENGINE_REGISTER(MissionCompleteViewController);

void MissionCompleteViewController::Describe(Reflect<MissionCompleteViewController>& r) {
    r.Field("buttonNext", &MissionCompleteViewController::buttonNext);
    r.Method("Refresh", &MissionCompleteViewController::Refresh);
}

void MissionCompleteViewController::Refresh() {
    // Without a manager nobody knows the level count: offer the button.
    Game_Manager* gm = Game_Manager::Instance();
    if (!gm || !buttonNext) {
        if (buttonNext) buttonNext->SetActive(true);
        return;
    }
    // After the last level there is nowhere to go next.
    buttonNext->SetActive(!gm->IsLastLevel());
}
