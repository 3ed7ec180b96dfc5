#pragma once
// LevelSelectManager: the level select screen. Each level button below it opens once the
// level before it has been cleared; pressing an open one stores it as the level to play
// and starts the game scene (through the screen fader when there is one).
// Level ids are 0-based everywhere in code and in the save; the player sees id + 1.
#include <memory>
#include <string>
#include <vector>

#include "Persistence/SaveManager.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

class LevelSelectManager : public engine::Behaviour {
    ENGINE_COMPONENT(LevelSelectManager, engine::Behaviour)
public:
    /// The scene that plays a level.
    std::string gameSceneName = "GameScene";
    /// Picture of each open level's button, by level id.
    std::vector<std::shared_ptr<engine::Sprite>> levelButtonSprites;
    /// The horizontal scroll view holding the buttons (optional).
    engine::Ref<engine::ScrollRect> scrollRect;
    /// The scroll view's content; taken from the scroll view when not set.
    engine::Ref<engine::RectTransform> contentRect;
    /// The save as loaded at the last enable or start.
    SaveData saveData;

    /// Level 0 is always open; any other opens once the one before it is cleared.
    bool IsLevelUnlocked(int levelId) const;
    /// Whether the save lists `levelId` as cleared.
    bool IsLevelCleared(int levelId) const;
    /// The open-button picture of `levelId`, or null (with a warning) when there is none.
    std::shared_ptr<engine::Sprite> GetLevelSprite(int levelId) const;
    /// Starts `levelId` when it is open; a locked one is logged and ignored.
    void OnClickLevel(int levelId);

    void OnEnable() override;
    void OnStart() override;

    static void Describe(engine::Reflect<LevelSelectManager>& r);

    /// Keeps only the unbroken run of cleared levels from level 0 (at most 40 levels).
    static void NormalizeClearedLevels(SaveData& data);

private:
    engine::Routine RebuildLayout();
};
