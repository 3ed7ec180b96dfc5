#pragma once
// Player_Item_Data: the character catalogue, a read-only data asset. Its order is the order
// of the character shop's rows; saves name characters by id, never by position.
#include "Item_Catalogue.h"
#include "Player_Item.h"

class Player_Item_Data : public Item_Catalogue<Player_Item_Data, Player_Item> {};
