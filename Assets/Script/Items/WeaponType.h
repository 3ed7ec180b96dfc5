#pragma once
// WeaponType: what kind of gun a weapon is. It picks the gunman's fire pattern (a pellet
// fan for Shotgun, single bullets otherwise) and the fire sound of gunman and enemies;
// values outside Pistol..Sniper behave as Pistol.
#include <cstdint>

#include "engine/reflect/FieldType.h"

enum class WeaponType : int32_t {
    Pistol = 0,
    SMG = 1,
    Shotgun = 2,
    Assault_rifle = 3,
    Sniper = 4,
};

ENGINE_ENUM(WeaponType, Pistol, SMG, Shotgun, Assault_rifle, Sniper);
