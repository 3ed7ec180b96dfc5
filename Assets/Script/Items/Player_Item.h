#pragma once
// Player_Item: one character of the character catalogue: its id for the save, its price,
// the nine body-part sprites the loadout dresses the gunman in, its hit-flash pairs, its
// health and its shop picture. Player_HitFlashSprite: one part's ordinary and all-white look.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"

/// One flashing part: its ordinary look and the same part drawn all white.
struct Player_HitFlashSprite {
    ENGINE_RECORD_NAME(Player_HitFlashSprite)
    std::shared_ptr<engine::Sprite> normalSprite;  // the part's ordinary look
    std::shared_ptr<engine::Sprite> whiteSprite;   // shown while the gunman flashes after a hit

    static void Describe(engine::Reflect<Player_HitFlashSprite>& r);
};

struct Player_Item {
    ENGINE_RECORD_NAME(Player_Item)
    int32_t id = 0;                                // kept in the save's unlocked and selected character ids
    std::shared_ptr<engine::Sprite> body;
    std::shared_ptr<engine::Sprite> legs;          // the legs, held upright under the turning body; none: the body's own
    std::shared_ptr<engine::Sprite> head;
    std::shared_ptr<engine::Sprite> arm0_L;        // left arm, next to the shoulder
    std::shared_ptr<engine::Sprite> arm1_L;        // left arm, second segment
    std::shared_ptr<engine::Sprite> hand_L;
    std::shared_ptr<engine::Sprite> arm0_R;        // right arm, next to the shoulder
    std::shared_ptr<engine::Sprite> arm1_R;        // right arm, second segment
    std::shared_ptr<engine::Sprite> hand_R;
    std::vector<Player_HitFlashSprite> hitFlashParts;  // entry i belongs to the i-th sprite renderer under the gunman
    int32_t maxHealth = 10;                        // maximum and starting health; applied as at least 1
    std::shared_ptr<engine::Sprite> playerIcon;    // picture in the character's shop row
    int32_t price = 0;                             // cost in gold

    static void Describe(engine::Reflect<Player_Item>& r);
};
