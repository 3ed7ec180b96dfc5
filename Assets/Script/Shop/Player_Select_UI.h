#pragma once
// Player_Select_UI: records which owned character the player uses; the game scene dresses
// the gunman from that choice.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"

class Player_Select_UI : public engine::Behaviour {
    ENGINE_COMPONENT(Player_Select_UI, engine::Behaviour)
public:
    /// Makes the owned character `id` the selected one; an id not owned is refused.
    void OnSelectCharacter(int id);

    void OnEnable() override;

    static void Describe(engine::Reflect<Player_Select_UI>& r);
};
