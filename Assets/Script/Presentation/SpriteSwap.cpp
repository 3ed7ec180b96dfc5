/*
 * Registers the renderer and both pictures with reflection under their own field names.
 */
#include "Presentation/SpriteSwap.h"

using namespace engine;

void SpriteSwap::Describe(Reflect<SpriteSwap>& r) {
    r.Field("renderer", &SpriteSwap::renderer);
    r.Field("normalSprite", &SpriteSwap::normalSprite);
    r.Field("whiteSprite", &SpriteSwap::whiteSprite);
}
