#pragma once
// Player_Select_UI: records which owned character the player uses; the game scene dresses
// the gunman from that choice.
#include <string>
#include <vector>

#include "Shop/Item_Select_UI.h"
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

/// The character selection's places in the save and its words.
struct Player_Select_UI_Traits {
    static constexpr std::vector<int> SaveData::*owned = &SaveData::unlockedCharacterIds;
    static constexpr int SaveData::*selected = &SaveData::selectedCharacterId;
    static std::string NotOwnedMessage(int id);
    static std::string SavedMessage(int id);
};

class Player_Select_UI : public Item_Select_UI<Player_Select_UI_Traits> {
    ENGINE_COMPONENT(Player_Select_UI, Item_Select_UI<Player_Select_UI_Traits>)
public:
    /// Makes the owned character `id` the selected one; an id not owned is refused.
    void OnSelectCharacter(int id) { Select(id); }

    void OnEnable() override;

    static void Describe(engine::Reflect<Player_Select_UI>& r);
};
