#include "Menu/LevelSelectManager.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

#include "Menu/LevelButtonUI.h"
#include "Presentation/ScreenFader.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"

using namespace engine;

ENGINE_REGISTER(LevelSelectManager);

namespace {
// Without a level list at hand the game has this many levels.
constexpr int kLevelCount = 40;

bool Contains(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// Whether the level before `levelId` is cleared; the lowest int has none before it.
bool PreviousCleared(const std::vector<int>& cleared, int levelId) {
    return levelId != std::numeric_limits<int>::min() && Contains(cleared, levelId - 1);
}
}  // namespace

void LevelSelectManager::Describe(Reflect<LevelSelectManager>& r) {
    r.Field("gameSceneName", &LevelSelectManager::gameSceneName);
    r.Field("levelButtonSprites", &LevelSelectManager::levelButtonSprites);
    r.Field("scrollRect", &LevelSelectManager::scrollRect);
    r.Field("contentRect", &LevelSelectManager::contentRect);
    r.Field("saveData", &LevelSelectManager::saveData);
    r.Method("OnClickLevel", &LevelSelectManager::OnClickLevel);
}

// ---- lifecycle ----------------------------------------------------------------------------

void LevelSelectManager::OnEnable() {
    // Every button, hidden ones too, reflects the save as it is now.
    saveData = SaveManager::Load();
    for (LevelButtonUI* button : object().GetComponentsInChildren<LevelButtonUI>(true)) button->Setup(this, saveData);
    StartRoutine(RebuildLayout());
}

void LevelSelectManager::OnStart() {
    // A gap in the cleared list (a hand-edited or old save) closes every level after it.
    saveData = SaveManager::Load();
    NormalizeClearedLevels(saveData);
    SaveManager::Save(saveData);
}

Routine LevelSelectManager::RebuildLayout() {
    // Give the freshly shown buttons a frame to settle before measuring them.
    co_await NextFrame();
    Canvas::ForceUpdateCanvases();
    if (!scrollRect) co_return;
    if (!contentRect && scrollRect->content) contentRect = scrollRect->content;
    if (contentRect) LayoutRebuilder::ForceRebuildLayoutImmediate(*contentRect);
    Canvas::ForceUpdateCanvases();
    // The list opens at its start every time the screen is shown.
    scrollRect->SetHorizontalNormalizedPosition(0);
    Canvas::ForceUpdateCanvases();
}

// ---- queries ------------------------------------------------------------------------------

bool LevelSelectManager::IsLevelUnlocked(int levelId) const {
    if (levelId == 0) return true;
    return PreviousCleared(SaveManager::Load().clearedLevelIds, levelId);
}

bool LevelSelectManager::IsLevelCleared(int levelId) const {
    return Contains(SaveManager::Load().clearedLevelIds, levelId);
}

std::shared_ptr<Sprite> LevelSelectManager::GetLevelSprite(int levelId) const {
    if (levelButtonSprites.empty()) {
        Log::Warning("[LevelSelectManager] levelButtonSprites가 비어 있습니다.", this);
        return nullptr;
    }
    if (levelId < 0 || levelId >= static_cast<int>(levelButtonSprites.size())) {
        Log::Warning(fmt::format("[LevelSelectManager] levelId {} 가 유효 범위 밖입니다.", levelId), this);
        return nullptr;
    }
    return levelButtonSprites[static_cast<size_t>(levelId)];
}

// ---- starting a level ---------------------------------------------------------------------

void LevelSelectManager::OnClickLevel(int levelId) {
    SaveData data = SaveManager::Load();
    if (levelId != 0 && !PreviousCleared(data.clearedLevelIds, levelId)) {
        Log::Info(fmt::format("[LevelSelect] 잠긴 레벨 클릭: {}", levelId));
        return;
    }

    // The game scene's level loader plays whatever level is stored here.
    data.lastSelectedLevelId = levelId;
    SaveManager::Save(data);
    Log::Info(fmt::format("[LevelSelect] 레벨 {} 선택 → {} 로드", levelId, gameSceneName));

    // A fade to black and back when the fader is there; otherwise straight in.
    if (ScreenFader* fader = ScreenFader::Instance()) fader->FadeAndLoadScene(gameSceneName);
    else SceneManager::LoadScene(gameSceneName);
}

void LevelSelectManager::NormalizeClearedLevels(SaveData& data) {
    // The longest run 0, 1, 2, ... of cleared levels, capped at the last level.
    int maxContiguous = -1;
    for (int i = 0; i < kLevelCount; ++i) {
        if (!Contains(data.clearedLevelIds, i)) break;
        maxContiguous = i;
    }
    // Anything cleared beyond the run is forgotten; negative and repeated ids in it stay.
    std::erase_if(data.clearedLevelIds, [&](int id) { return id > maxContiguous; });
}
