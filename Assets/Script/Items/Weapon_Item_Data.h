#pragma once
// Weapon_Item_Data: the weapon catalogue, a read-only data asset. Its order is the order
// of the weapon shop's rows; saves name weapons by id, never by position.
#include "Items/Item_Catalogue.h"
#include "Items/Weapon_Item.h"

class Weapon_Item_Data : public Item_Catalogue<Weapon_Item_Data, Weapon_Item> {};
