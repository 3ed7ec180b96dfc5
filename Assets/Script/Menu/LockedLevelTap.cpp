/*
 * Turns a tap on a locked level's tile into a hint: the tile's LevelButtonUI gives the level
 * number, and the LevelSelectHint found through its parents shows it.
 */
#include "Menu/LockedLevelTap.h"

#include "Menu/LevelButtonUI.h"
#include "Menu/LevelSelectHint.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

ENGINE_REGISTER(LockedLevelTap);

void LockedLevelTap::Describe(Reflect<LockedLevelTap>&) {}

void LockedLevelTap::OnPointerClick(PointerEventData&) {
    const LevelButtonUI* level = GetComponent<LevelButtonUI>();
    if (!level || !level->button || level->button->interactable) return;  // an open level starts instead
    // With no hint found, the tap is dropped silently.
    if (LevelSelectHint* hint = object().GetComponentInParent<LevelSelectHint>())
        hint->ShowLocked(level->levelNumber, dynamic_cast<RectTransform*>(&transform()));
}
