// The simulated gamepad through the input layer: connecting, buttons over frames, axes, the
// pad going while buttons are held, rumble, and pad lines of an input script.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

TEST(Gamepad, ButtonsAndAxesCountOnlyWhileAPadIsConnected) {
    TestWorld t;
    InputSystem& input = t->System<InputSystem>();
    // No pad: nothing of it is seen, and a rumble goes nowhere.
    Input::QueuePadButton(PadButton::South, true);
    Input::QueuePadAxis(PadAxis::LeftX, 0.7f);
    t.Step();
    EXPECT_FALSE(Input::PadConnected());
    EXPECT_FALSE(Input::GetPadButton(PadButton::South));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
    Input::RumblePad(1, 0.2f);
    EXPECT_EQ(input.rumbleCount(), 0);

    Input::QueuePadConnected(true);
    Input::QueuePadButton(PadButton::South, true);
    Input::QueuePadButton(PadButton::Start, true);  // pressed and released in one frame: seen over two
    Input::QueuePadButton(PadButton::Start, false);
    Input::QueuePadAxis(PadAxis::LeftX, -3.0f);     // past the stick's travel: its end
    Input::QueuePadAxis(PadAxis::RightTrigger, -1.0f);  // a trigger never reads below 0
    t.Step();
    EXPECT_TRUE(Input::PadConnected());
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::South));
    EXPECT_TRUE(Input::GetPadButton(PadButton::South));
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::Start));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), -1.0f);
    EXPECT_EQ(Input::GetPadAxis(PadAxis::RightTrigger), 0.0f);
    t.Step();
    EXPECT_FALSE(Input::GetPadButtonDown(PadButton::South));
    EXPECT_TRUE(Input::GetPadButton(PadButton::South));
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::Start));

    Input::RumblePad(2.0f, 0.3f);
    EXPECT_EQ(input.rumbleCount(), 1);
    EXPECT_EQ(input.lastRumbleStrength(), 1.0f);

    // The pad goes: what it held is released in that frame, its axes read 0.
    Input::QueuePadAxis(PadAxis::RightTrigger, 0.9f);
    t.Step();
    Input::QueuePadConnected(false);
    t.Step();
    EXPECT_FALSE(Input::PadConnected());
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::South));
    EXPECT_FALSE(Input::GetPadButton(PadButton::South));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::RightTrigger), 0.0f);
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.0f);
}

TEST(Gamepad, ScriptedPadLinesArriveAtTheirFramesAndAreRecordedBack) {
    TestWorld t;
    std::vector<std::string> errors;
    const long long now = t->time().frameCount;
    const std::string f1 = std::to_string(now + 1), f2 = std::to_string(now + 2), f4 = std::to_string(now + 4);
    InputScript script = InputScript::Parse("frame " + f1 + " pad connect\nframe " + f2 + " pad press east\nframe " + f2 +
                                                " pad axis leftx 0.5\nframe " + f4 + " pad disconnect\n",
                                            "pad.input", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    InputSystem& input = t->System<InputSystem>();
    std::vector<std::string> recorded;
    input.SetRecorder([&](const ScriptedEvent& e) { recorded.push_back(InputScript::FormatLine(e)); });
    input.SetScript(std::move(script));

    t.Step();  // frame now
    EXPECT_FALSE(Input::PadConnected());
    t.Step();
    EXPECT_TRUE(Input::PadConnected());
    EXPECT_FALSE(Input::GetPadButton(PadButton::East));
    t.Step();
    EXPECT_TRUE(Input::GetPadButtonDown(PadButton::East));
    EXPECT_EQ(Input::GetPadAxis(PadAxis::LeftX), 0.5f);
    t.Step();
    EXPECT_TRUE(Input::GetPadButtonUp(PadButton::East));
    t.Step();
    EXPECT_FALSE(Input::PadConnected());

    const std::vector<std::string> expected = {
        "frame " + f1 + " pad connect", "frame " + f2 + " pad down east", "frame " + f2 + " pad axis leftx 0.5",
        "frame " + std::to_string(now + 3) + " pad up east", "frame " + f4 + " pad disconnect"};
    EXPECT_EQ(recorded, expected);
}

}  // namespace
}  // namespace engine
