#pragma once
// Item_Loader: dresses and arms the gunman of a level as the player chose in the menu. It
// sits on the player's object, reads the selection from the save, finds the character and
// the weapon in the catalogues and hands them to the Player: the character at once, the
// weapon one frame later. On enable it applies only a selection it has not applied yet;
// the level loader makes it apply again from the start once the level is in place.
#include <cstdint>
#include <memory>

#include "Player/Player.h"
#include "Items/Player_Item_Data.h"
#include "Persistence/SaveManager.h"
#include "Items/Weapon_Item_Data.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Item_Loader : public engine::Behaviour {
    ENGINE_COMPONENT(Item_Loader, engine::Behaviour)
public:
    /// Applies the saved selection again from the start, replacing any apply under way.
    /// A loader whose object is inactive starts nothing: its first enable applies instead.
    void ForceReapply();

    void OnCreate() override;
    void OnEnable() override;

    static void Describe(engine::Reflect<Item_Loader>& r);

    /// The character catalogue.
    std::shared_ptr<Player_Item_Data> playerData;
    /// The weapon catalogue.
    std::shared_ptr<Weapon_Item_Data> weaponData;
    /// The Player of this object, taken on creation.
    engine::Ref<Player> player;
    /// The selection this loader applied last; -999 matches no saved id, so the first
    /// check always applies.
    int32_t lastCharId = -999;
    int32_t lastWeaponId = -999;
    /// The apply started last; empty once it has finished.
    engine::RoutineHandle co;

private:
    /// Applies the saved selection when it differs from the one applied last.
    engine::Routine ApplyIfChanged();
    /// Applies the saved selection whatever was applied before.
    engine::Routine ApplyAlways();
    /// The character now, the weapon a frame later; records the selected ids when asked.
    engine::Routine ApplyInternal(SaveData save, bool updateCache);
    /// Stops the apply under way, then starts `routine` in its place.
    void Replace(engine::Routine routine);
};
