#pragma once
// Item_Select_UI<Traits>: records which owned item of one kind the player uses; the game
// scene equips the gunman from that choice. The character and the weapon selection are
// this with their own words.
//   Traits::owned                  the save's list of owned ids
//   Traits::selected               the save's selected id
//   Traits::NotOwnedMessage(id)    what refusing an id not owned says
//   Traits::SavedMessage(id)       what a saved choice says
#include <algorithm>
#include <vector>

#include "Persistence/SaveManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

template <class Traits>
class Item_Select_UI : public engine::Behaviour {
protected:
    /// Makes the owned item `id` the selected one, on disk at once: true when it did; an id
    /// not owned is refused with a warning and changes nothing.
    bool Select(int id);
};

template <class Traits>
bool Item_Select_UI<Traits>::Select(int id) {
    SaveData data = SaveManager::Load();
    const std::vector<int>& owned = data.*Traits::owned;
    if (std::find(owned.begin(), owned.end(), id) == owned.end()) {
        engine::Log::Warning(Traits::NotOwnedMessage(id));
        return false;
    }
    data.*Traits::selected = id;
    SaveManager::Save(data);
    engine::Log::Info(Traits::SavedMessage(id));
    return true;
}
