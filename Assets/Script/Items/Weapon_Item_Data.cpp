/*
 * Ties the weapon catalogue type to the asset suffix ".weapons.json".
 */
#include "Items/Weapon_Item_Data.h"

#include "engine/scene/DataAsset.h"

ENGINE_DATA_ASSET(Weapon_Item_Data, ".weapons.json");
