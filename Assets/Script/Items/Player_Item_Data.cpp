/*
 * Ties the character catalogue type to the asset suffix ".characters.json".
 */
#include "Items/Player_Item_Data.h"

#include "engine/scene/DataAsset.h"

ENGINE_DATA_ASSET(Player_Item_Data, ".characters.json");
