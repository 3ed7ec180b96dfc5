#pragma once
// IPlayerHUD: what Game_Manager needs of a player HUD. The manager relays every health and
// ammunition value through it, so the HUD never reads the player itself. Implemented by
// components (PlayerHUD), so the manager can tell when a registered HUD is gone.
#include "engine/math/Color.h"

class IPlayerHUD {
public:
    virtual ~IPlayerHUD() = default;

    /// Shows `current` of `max` health, choosing among the three colours by the ratio.
    virtual void SetHP(int current, int max, engine::Color healthy, engine::Color mid, engine::Color low) = 0;
    /// Shows the rounds left.
    virtual void SetAmmo(int currentAmmo) = 0;
    /// Shows or hides the ammunition display (hidden while the reload indicator shows).
    virtual void SetAmmoUIVisible(bool visible) = 0;
};
