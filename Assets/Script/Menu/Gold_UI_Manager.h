#pragma once
// Gold_UI_Manager: shows the player's gold in a label. A scene that shows the gold holds one.
#include "engine/core/World.h"
#include "engine/reflect/Reflect.h"
#include "engine/ui/Text.h"

class Gold_UI_Manager : public engine::Behaviour {
    ENGINE_COMPONENT(Gold_UI_Manager, engine::Behaviour)
public:
    /// The live instance of this scene, or null.
    static Gold_UI_Manager* Instance();

    /// Shows `amount` as a plain decimal number (no separators).
    void UpdateGoldUI(int amount);

    void OnCreate() override;
    void OnStart() override;

    static void Describe(engine::Reflect<Gold_UI_Manager>& r);

    /// Where the gold is shown; may be absent.
    engine::Ref<engine::Text> goldText;
};
