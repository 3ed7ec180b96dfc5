#pragma once
// SpriteSwap: one sprite renderer of a body (the gunman's or an enemy's) with its ordinary
// picture and the all-white one it shows while the body flashes after a hit.
#include <memory>

#include "engine/reflect/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

struct SpriteSwap {
    ENGINE_RECORD_NAME(SpriteSwap)
    engine::Ref<engine::SpriteRenderer> renderer;
    std::shared_ptr<engine::Sprite> normalSprite;
    std::shared_ptr<engine::Sprite> whiteSprite;

    static void Describe(engine::Reflect<SpriteSwap>& r);
};
