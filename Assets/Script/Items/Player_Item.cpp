/*
 * Exposes a character entry and its hit-flash pairs to reflection by listing their fields under
 * string names. The shown code only describes the data; nothing here checks or changes a value.
 */
#include "Items/Player_Item.h"

using namespace engine;

void Player_HitFlashSprite::Describe(Reflect<Player_HitFlashSprite>& r) {
    r.Field("normalSprite", &Player_HitFlashSprite::normalSprite);
    r.Field("whiteSprite", &Player_HitFlashSprite::whiteSprite);
}

void Player_Item::Describe(Reflect<Player_Item>& r) {
    r.Field("id", &Player_Item::id);
    r.Field("body", &Player_Item::body);
    r.Field("legs", &Player_Item::legs);
    r.Field("head", &Player_Item::head);
    r.Field("arm0_L", &Player_Item::arm0_L);
    r.Field("arm1_L", &Player_Item::arm1_L);
    r.Field("hand_L", &Player_Item::hand_L);
    r.Field("arm0_R", &Player_Item::arm0_R);
    r.Field("arm1_R", &Player_Item::arm1_R);
    r.Field("hand_R", &Player_Item::hand_R);
    // A list of records, not plain values: its entries are described by
    // Player_HitFlashSprite::Describe above.
    r.Field("hitFlashParts", &Player_Item::hitFlashParts);
    r.Field("maxHealth", &Player_Item::maxHealth);
    r.Field("playerIcon", &Player_Item::playerIcon);
    r.Field("price", &Player_Item::price);
}
