#include "Player/Item_Loader.h"

#include "engine/core/Log.h"

using namespace engine;

ENGINE_REGISTER(Item_Loader);

void Item_Loader::Describe(Reflect<Item_Loader>& r) {
    r.Field("playerData", &Item_Loader::playerData);
    r.Field("weaponData", &Item_Loader::weaponData);
    r.Field("player", &Item_Loader::player);
    r.Field("lastCharId", &Item_Loader::lastCharId);
    r.Field("lastWeaponId", &Item_Loader::lastWeaponId);
}

void Item_Loader::OnCreate() { player = GetComponent<Player>(); }

void Item_Loader::OnEnable() { Replace(ApplyIfChanged()); }

void Item_Loader::ForceReapply() {
    // An inactive object cannot run the apply. Its recorded ids still hold what it applied
    // last (nothing, in a level just made), so its first enable applies the selection.
    if (!object().activeInHierarchy()) {
        if (co) StopRoutine(co);
        co = {};
        return;
    }
    Replace(ApplyAlways());
}

void Item_Loader::Replace(Routine routine) {
    // Stopping the old apply stops the apply step it waits on too: a replaced apply never
    // finishes later and puts an older selection over a newer one.
    if (co) StopRoutine(co);
    co = StartRoutine(std::move(routine));
}

Routine Item_Loader::ApplyIfChanged() {
    // Load the save record.
    const SaveData save = SaveManager::Load();
    // Apply only a selection this loader has not applied yet.
    if (save.selectedCharacterId != lastCharId || save.selectedWeaponId != lastWeaponId)
        co_await ApplyInternal(save, true);
    // Done.
    co = {};
}

Routine Item_Loader::ApplyAlways() {
    // Load the save record and apply it.
    const SaveData save = SaveManager::Load();
    co_await ApplyInternal(save, true);
    // Done.
    co = {};
}

Routine Item_Loader::ApplyInternal(SaveData save, bool updateCache) {
    // The player and both catalogues are set on the player's object in every level.
    if (!player) Log::Warning("[Item_Loader] 같은 오브젝트에 Player가 없어 로드아웃을 적용하지 않습니다.", this);
    if (!playerData) Log::Warning("[Item_Loader] playerData가 설정되지 않아 캐릭터를 적용하지 않습니다.", this);
    if (!weaponData) Log::Warning("[Item_Loader] weaponData가 설정되지 않아 무기를 적용하지 않습니다.", this);

    // Character: the selected one, or the catalogue's first when the id is unknown.
    if (player && playerData) {
        const Player_Item* item = playerData->FindById(save.selectedCharacterId);
        if (!item) item = playerData->At(0);
        if (item) player->ApplyItemData(*item);
    }

    // Wait one frame: the player's own start comes between the character and the weapon.
    co_await NextFrame();

    // Weapon: the selected one, or the catalogue's first. The player keeps the entry, and
    // with it the catalogue.
    if (player && weaponData) {
        const Weapon_Item* item = weaponData->FindById(save.selectedWeaponId);
        if (!item) item = weaponData->At(0);
        if (item) player->ApplyWeaponData(std::shared_ptr<const Weapon_Item>(weaponData, item));
    }

    // Record the selected ids, also when a fallback entry was applied.
    if (updateCache) {
        lastCharId = save.selectedCharacterId;
        lastWeaponId = save.selectedWeaponId;
    }
}
