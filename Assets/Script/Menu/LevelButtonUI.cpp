#include "Menu/LevelButtonUI.h"

#include <algorithm>

#include "Menu/LevelSelectManager.h"

using namespace engine;

ENGINE_REGISTER(LevelButtonUI);

void LevelButtonUI::Describe(Reflect<LevelButtonUI>& r) {
    r.Field("levelNumber", &LevelButtonUI::levelNumber);
    r.Field("button", &LevelButtonUI::button);
    r.Field("iconImage", &LevelButtonUI::iconImage);
    r.Field("lockSprite", &LevelButtonUI::lockSprite);
    r.Field("clearedMark", &LevelButtonUI::clearedMark);
    r.Field("levelId", &LevelButtonUI::levelId);
    r.Field("manager", &LevelButtonUI::manager);
    r.Method("OnClick", &LevelButtonUI::OnClick);
}

void LevelButtonUI::Setup(LevelSelectManager* owner, const SaveData&) {
    // Which level this is; a number of 0 or below counts as the first level.
    manager = owner;
    levelId = levelNumber > 1 ? levelNumber - 1 : 0;

    // Open or locked, by the save as it is on disk now.
    const bool unlocked = owner && owner->IsLevelUnlocked(levelId);

    // The button and picture on this object unless others were named.
    if (!button) button = GetComponent<Button>();
    if (!iconImage) iconImage = GetComponent<Image>();

    // Only an open level can be pressed.
    if (button) button->interactable = unlocked;

    // A locked level shows the lock; an open one its own picture, when it has one.
    if (iconImage) {
        if (!unlocked) {
            iconImage->sprite = lockSprite;
        } else if (auto picture = owner->GetLevelSprite(levelId)) {
            iconImage->sprite = picture;
        }
    }

    // Cleared levels carry their mark.
    if (clearedMark) clearedMark->SetActive(unlocked && owner->IsLevelCleared(levelId));
}

void LevelButtonUI::OnClick() {
    if (manager) manager->OnClickLevel(levelId);
}
