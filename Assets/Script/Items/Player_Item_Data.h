#pragma once
// Player_Item_Data: the character catalogue, a read-only data asset. Its order is the order
// of the character shop's rows; saves name characters by id, never by position.
#include "Items/Item_Catalogue.h"
#include "Items/Player_Item.h"

class Player_Item_Data : public Item_Catalogue<Player_Item_Data, Player_Item> {};
