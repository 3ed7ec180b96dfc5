// Touch phases, mouse and keys from queued events across frames, and the input script.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "support/TestWorld.h"
#include "ui_fixture.h"
#include "engine/ui/Button.h"

namespace engine {
namespace {

using testing::TestWorld;

// One frame's expectation for finger 0; `count` is the number of touches.
struct Expect {
    int count;
    TouchPhase phase;
    Vector2 position;
    // Movement since the frame before, not since the last event, so several moves within one frame
    // add up here.
    Vector2 delta;
};

// Each row queues its events and runs one frame, and the touch carries over to the next row, so
// the rows only make sense in order.
TEST(InputTouches, PhasesAcrossFrames) {
    TestWorld t;
    struct Frame {
        std::vector<std::pair<TouchPhase, Vector2>> events;
        Expect want;
    };
    // The delta is the row's position less the previous row's: two moves in one frame give a
    // single Moved with (18,26) - (10,20) = (8,6), and the intermediate (15,20) is not seen. The
    // up brings movement of its own, (20,30) - (18,26) = (2,4). The last row expects no touch, so
    // its phase and vectors are fillers that the loop does not compare.
    const Frame frames[] = {
        {{{TouchPhase::Began, {10, 20}}}, {1, TouchPhase::Began, {10, 20}, {0, 0}}},
        {{}, {1, TouchPhase::Stationary, {10, 20}, {0, 0}}},
        {{{TouchPhase::Moved, {15, 20}}, {TouchPhase::Moved, {18, 26}}}, {1, TouchPhase::Moved, {18, 26}, {8, 6}}},
        {{{TouchPhase::Moved, {18, 26}}}, {1, TouchPhase::Stationary, {18, 26}, {0, 0}}},  // no real move
        {{{TouchPhase::Ended, {20, 30}}}, {1, TouchPhase::Ended, {20, 30}, {2, 4}}},
        {{}, {0, TouchPhase::Began, {}, {}}},
    };
    int i = 0;
    for (const Frame& f : frames) {
        // Queued events take effect in the next Step, so a row's events must go in before it. A
        // row without events still steps, which is how a resting finger becomes Stationary and an
        // ended one disappears.
        for (const auto& [phase, pos] : f.events) Input::QueuePointer(0, phase, pos);
        t.Step();
        SCOPED_TRACE("frame " + std::to_string(i++));
        // An ASSERT, because the checks below read touch 0 and would mean nothing with the wrong
        // number of touches.
        ASSERT_EQ(Input::TouchCount(), f.want.count);
        if (f.want.count == 0) continue;
        const Touch touch = Input::GetTouch(0);
        EXPECT_EQ(touch.fingerId, 0);
        EXPECT_EQ(touch.phase, f.want.phase);
        EXPECT_EQ(touch.position, f.want.position);
        EXPECT_EQ(touch.deltaPosition, f.want.delta);
    }
}

// Finger 2 goes down first and finger 1 second, yet finger 1 comes out at index 0: touches are
// ordered by finger id, not by arrival. An index can therefore mean another finger from one frame
// to the next.
TEST(InputTouches, ATapWithinOneFrameIsSeenOverTwoAndFingersStaySorted) {
    TestWorld t;
    Input::QueuePointer(2, TouchPhase::Began, {100, 100});
    Input::QueuePointer(1, TouchPhase::Began, {50, 50});
    // The down and the up of finger 1 share a frame. The up is held back one frame, so the game
    // sees Began first and Ended in the next step instead of missing the tap.
    Input::QueuePointer(1, TouchPhase::Ended, {50, 50});
    t.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 2);
    t.Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    // Holding back finger 1's up does not disturb finger 2, which had no event this frame and
    // simply rests.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);

    // A cancelled touch ends the same way; a new down of that finger starts a fresh touch.
    Input::QueuePointer(2, TouchPhase::Canceled, {100, 100});
    // Queued in the same frame as the cancel, this down has to wait: the first step shows only
    // Canceled, the second a Began at (7,7). Finger 1 ended a frame earlier and is already gone,
    // hence a count of 1 in both.
    Input::QueuePointer(2, TouchPhase::Began, {7, 7});
    t.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    t.Step();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(7, 7));

    // Moves and ups of a finger that is not down are ignored.
    Input::QueuePointer(5, TouchPhase::Moved, {1, 1});
    Input::QueuePointer(6, TouchPhase::Ended, {1, 1});
    t.Step();
    // The one touch left is finger 2, still down from (7,7); fingers 5 and 6 must not have added
    // any.
    EXPECT_EQ(Input::TouchCount(), 1);
}

// One pointer event is read back through both the touch and the mouse functions, so the mouse
// checks here need no mouse event until the right button at the end.
TEST(InputMouseAndKeys, FingerZeroIsTheLeftButtonAndKeysHaveDownHeldUp) {
    TestWorld t;
    Input::QueuePointer(0, TouchPhase::Began, {30, 40});
    Input::QueueKey(Key::Space, true);
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::MousePosition(), Vector2(30, 40));
    EXPECT_TRUE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Escape));

    // Nothing is queued for this frame: the Down answers last a single frame, while the held
    // answers stay true until an up arrives.
    t.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
    EXPECT_TRUE(Input::GetKey(Key::Space));

    Input::QueuePointer(0, TouchPhase::Ended, {35, 45});
    Input::QueueKey(Key::Space, false);
    Input::QueueKey(Key::Escape, true);  // pressed and released in one frame: seen over two
    Input::QueueKey(Key::Escape, false);
    t.Step();
    // In the frame of the release, Up is true and held is already false, for the button and the
    // key alike.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetKeyUp(Key::Space));
    EXPECT_FALSE(Input::GetKey(Key::Space));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));
    // Escape's release was held back from the last frame and shows now, while the Up of the mouse
    // button, a frame old, has cleared.
    t.Step();
    EXPECT_TRUE(Input::GetKeyUp(Key::Escape));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));

    // Right button through the system's own queue.
    t->System<InputSystem>().QueueMouseButton(1, true, {1, 2});
    t.Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_EQ(Input::TouchCount(), 0);  // only the left button is a touch
}

// Frame by frame: what the game sees of the focus and of the touches it ends.
TEST(InputFocus, ALossCancelsEveryLiveTouchAndChangesAreSpreadOverFrames) {
    TestWorld t;
    struct Frame {
        // Queues the row's events just before its frame runs; an empty one lets a frame pass so
        // that held-back changes can come through.
        std::function<void()> feed;
        // The first is a state that lasts until the next change; the other two are true only in
        // the frame where that change takes effect.
        bool focused, lost, gained;
        std::vector<TouchPhase> touches;  // fingers 0 and 1, in order, when down
        // Whether the left button, which is finger 0, reads as held in this frame.
        bool mouseHeld;
    };
    // Rows build on each other. When focus goes, both fingers become Canceled without any pointer
    // event and the left button stops being held in that same frame; a frame later the touches are
    // gone.
    const Frame frames[] = {
        {[] {}, true, false, false, {}, false},  // a run starts focused
        {[] {
             Input::QueuePointer(0, TouchPhase::Began, {10, 10});
             Input::QueuePointer(1, TouchPhase::Began, {20, 20});
         },
         true, false, false, {TouchPhase::Began, TouchPhase::Began}, true},
        {[] { Input::QueueFocus(false); }, false, true, false, {TouchPhase::Canceled, TouchPhase::Canceled}, false},
        // The system's late ups find nothing; a second loss is no news.
        {[] {
             Input::QueuePointer(0, TouchPhase::Ended, {10, 10});
             Input::QueueFocus(false);
         },
         false, false, false, {}, false},
        // Back and away again within one frame: seen over two, so neither is missed.
        {[] {
             Input::QueueFocus(true);
             Input::QueueFocus(false);
         },
         true, false, true, {}, false},
        {[] {}, false, true, false, {}, false},
        // A finger that lands in the loss's frame is seen down before the loss ends it.
        {[] {
             // Focus has to come back first, or the loss queued in the next row would change
             // nothing and leave no edge to check.
             Input::QueueFocus(true);
         },
         true, false, true, {}, false},
        {[] {
             // The loss waits behind the down, so this frame still has focus and shows Began; the
             // following row sees the loss and Canceled. The mouse is not held although a touch is
             // down, because this is finger 1, not finger 0.
             Input::QueuePointer(1, TouchPhase::Began, {5, 5});
             Input::QueueFocus(false);
         },
         true, false, false, {TouchPhase::Began}, false},
        {[] {}, false, true, false, {TouchPhase::Canceled}, false},
        {[] {}, false, false, false, {}, false},
    };
    int i = 0;
    for (const Frame& f : frames) {
        f.feed();
        t.Step();
        SCOPED_TRACE("frame " + std::to_string(i++));
        EXPECT_EQ(Input::HasFocus(), f.focused);
        EXPECT_EQ(Input::FocusLost(), f.lost);
        EXPECT_EQ(Input::FocusGained(), f.gained);
        EXPECT_EQ(Input::GetMouseButton(0), f.mouseHeld);
        std::vector<TouchPhase> phases;
        for (const Touch& touch : Input::Touches()) phases.push_back(touch.phase);
        // Comparing whole lists checks the number of touches and their order as well as the
        // phases.
        EXPECT_EQ(phases, f.touches);
    }
}

// Some keys answer to more than one name, such as \"enter\" for Return. A name that fits no key,
// the empty one included, gives Unknown rather than an error.
TEST(InputKeys, NamesAreCaseInsensitive) {
    EXPECT_EQ(Input::KeyFromName("space"), Key::Space);
    EXPECT_EQ(Input::KeyFromName("Escape"), Key::Escape);
    EXPECT_EQ(Input::KeyFromName("ENTER"), Key::Return);
    EXPECT_EQ(Input::KeyFromName("f12"), Key::F12);
    EXPECT_EQ(Input::KeyFromName("F11"), Key::F11);
    EXPECT_EQ(Input::KeyFromName("back"), Key::Escape);  // the phone's back button is Escape
    EXPECT_EQ(Input::KeyFromName("w"), Key::W);
    EXPECT_EQ(Input::KeyFromName("jump"), Key::Unknown);
    EXPECT_EQ(Input::KeyFromName(""), Key::Unknown);
}

TEST(InputScriptParse, GoodLinesBecomeEventsInFrameOrder) {
    std::vector<std::string> errors;
    // Eight event lines make ten events, as the key press and the tap each expand into a down and
    // an up one frame apart. The frame 5 line stands first in the text but sorts behind frames 2
    // to 4.
    const InputScript s = InputScript::Parse(
        "# a tap and a drag\n"
        "frame 5 key press space\n"
        "\n"
        "frame 2 down 0 270 480   # finger down\n"
        "frame 3 move 0 50% 25.5%\n"
        "frame 4 up 0 280 490\n"
        "frame 9 tap 1 10 20\n"
        "frame 10 cancel 1 0 0\n"
        "frame 11 focus lost\n"
        "frame 12 focus gained\n",
        "demo.input", errors);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(s.events().size(), 10u);
    const auto& e = s.events();
    EXPECT_EQ(e[0].frame, 2);
    EXPECT_EQ(e[0].phase, TouchPhase::Began);
    EXPECT_EQ(e[0].Position(540, 960), Vector2(270, 480));
    // Comment and blank lines count too, so the reported line is the one an editor shows: the down
    // at frame 2 is the fourth line of the text.
    EXPECT_EQ(e[0].line, 4);
    EXPECT_EQ(e[1].phase, TouchPhase::Moved);
    // Percentages are resolved only when the screen size is given: 50% and 25.5% of 1000 are 500
    // and 255. The pixel position above comes back as written.
    EXPECT_EQ(e[1].Position(1000, 1000), Vector2(500, 255));
    EXPECT_EQ(e[2].phase, TouchPhase::Ended);
    EXPECT_EQ(e[3].kind, ScriptedEvent::Kind::Key);
    EXPECT_EQ(e[3].frame, 5);
    EXPECT_TRUE(e[3].down);
    EXPECT_EQ(e[4].frame, 6);  // a press lets go next frame
    EXPECT_FALSE(e[4].down);
    EXPECT_EQ(e[5].frame, 9);  // a tap: down, then up next frame
    EXPECT_EQ(e[5].finger, 1);
    // The tap's up and the cancel both fall on frame 10. The tap's line comes earlier in the
    // script, so its up stays ahead of the cancel.
    EXPECT_EQ(e[6].frame, 10);
    EXPECT_EQ(e[6].phase, TouchPhase::Ended);
    EXPECT_EQ(e[7].phase, TouchPhase::Canceled);
    EXPECT_EQ(e[8].kind, ScriptedEvent::Kind::Focus);
    EXPECT_FALSE(e[8].down);
    EXPECT_EQ(e[9].kind, ScriptedEvent::Kind::Focus);
    EXPECT_TRUE(e[9].down);
    EXPECT_EQ(s.lastFrame(), 12);
}

TEST(InputScriptParse, BadLinesAreReportedWithFileAndLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"jump 3", "bad.input:1: expected \"frame N EVENT ...\""},
        {"frame -1 down 0 1 1", "bad.input:1: frame number \"-1\" is not a whole number >= 0"},
        {"frame x down 0 1 1", "bad.input:1: frame number \"x\" is not a whole number >= 0"},
        // A tap and a key press end one frame later, which the largest count cannot hold.
        {"frame 9223372036854775807 tap 0 1 1", "bad.input:1: frame number \"9223372036854775807\" is too large"},
        {"frame 9223372036854775807 key press a", "bad.input:1: frame number \"9223372036854775807\" is too large"},
        {"frame 1 fly 0 1 1", "bad.input:1: unknown event \"fly\" (expected down, move, up, cancel, tap, key, pad or focus)"},
        {"frame 1 down 0 1", "bad.input:1: expected \"frame N down FINGER X Y\""},
        {"frame 1 down 40 1 1", "bad.input:1: finger \"40\" is not a number from 0 to 31"},
        {"frame 1 down 0 1 abc", "bad.input:1: position \"1 abc\" is not two numbers (pixels, or 0..100 followed by %)"},
        {"frame 1 down 0 150% 1", "bad.input:1: position \"150% 1\" is not two numbers (pixels, or 0..100 followed by %)"},
        {"frame 1 key hold space", "bad.input:1: expected \"frame N key down|up|press NAME\""},
        {"frame 1 key down jump", "bad.input:1: unknown key \"jump\""},
        {"frame 1 focus away", "bad.input:1: expected \"frame N focus lost|gained\""},
        {"frame 1 focus lost now", "bad.input:1: expected \"frame N focus lost|gained\""},
        {"frame 1 tap 0 5 @Canvas/Play", "bad.input:1: expected \"frame N tap [FINGER] @PATH\""},
        {"frame 1 down x @Canvas/Play", "bad.input:1: finger \"x\" is not a number from 0 to 31"},
        {"frame 1 up 0 @   # nothing named", "bad.input:1: \"@\" is not followed by the path of a UI object"},
        {"frame 1 pad press jump", "bad.input:1: unknown pad button \"jump\""},
        {"frame 1 pad axis leftz 0", "bad.input:1: unknown pad axis \"leftz\""},
        {"frame 1 pad axis leftx -1.5", "bad.input:1: axis value \"-1.5\" is not a number from -1 to 1"},
        {"frame 1 pad axis righttrigger -0.2", "bad.input:1: axis value \"-0.2\" is not a number from 0 to 1"},
        {"frame 1 pad axis leftx 50%", "bad.input:1: axis value \"50%\" is not a number from -1 to 1"},
        {"frame 1 pad plug", "bad.input:1: expected \"frame N pad connect|disconnect\", \"frame N pad down|up|press "
                             "BUTTON\" or \"frame N pad axis AXIS VALUE\""},
        // A huge token is quoted as a short excerpt, not whole.
        {"frame 1 down 0 1 1" + std::string(4000, '5'),
         "bad.input:1: position \"1 1" + std::string(39, '5') + "... (4001 bytes)\" is not two numbers (pixels, or 0..100 followed by %)"},
    };
    for (const auto& [line, message] : cases) {
        std::vector<std::string> errors;
        const InputScript s = InputScript::Parse(line, "bad.input", errors);
        // Exactly one error per bad line: a second message for the same mistake would fail here.
        ASSERT_EQ(errors.size(), 1u) << line;
        EXPECT_EQ(errors[0], message);
        EXPECT_TRUE(s.empty());
    }
    // Good lines around a bad one are kept, and the line number is the bad one's.
    std::vector<std::string> errors;
    // The bad line is the third because the note counts as a line; the lines on either side of it
    // supply the two events kept.
    const InputScript s = InputScript::Parse("frame 1 down 0 1 1\n# note\nframe 2 move 0\nframe 3 up 0 1 1\n", "mix.input", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "mix.input:3: expected \"frame N move FINGER X Y\"");
    EXPECT_EQ(s.events().size(), 2u);

    errors.clear();
    // A file that cannot be opened has no line to blame, so the message carries the path alone.
    InputScript::Load("/nonexistent/dir/script.input", errors);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "/nonexistent/dir/script.input: cannot open the input script");
}

// A script is read up to its limits and no further: an endless one (/dev/zero) is refused
// after its first long line, not when memory runs out.
TEST(InputScriptRead, ReadingStopsAtTheSizeAndLineLimitsAndNamesFileAndLimit) {
    TestWorld tw;
    const std::filesystem::path dir = tw.dataDir();
    // The stream is a temporary that closes at the end of its statement, so the file is complete
    // before the path is returned. Binary mode keeps \\r\\n and the byte counts exactly as given.
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir / name, std::ios::binary) << text;
        return (dir / name).string();
    };
    // Exactly at the limit, so adding one more character makes a line too long.
    const std::string longest(InputScript::kMaxLineLength, 'a');
    struct Case {
        std::string path;
        const char* error;  // the message's end after the path, or null when it reads
    };
    const Case cases[] = {
        {"/dev/zero", ":1: line longer than 4096 bytes, the most an input script's line may hold"},
        {write("long.input", "frame 1 tap 0 1 1\n\n" + longest + "a\nframe 2 tap 0 1 1\n"), ":3: line longer than 4096 bytes"},
        {write("longest.input", "frame 1 tap 0 1 1\r\n" + longest + "\n" + longest), nullptr},
        {write("big.input", std::string(InputScript::kMaxFileSize + 1, '\n')),
         ": larger than 67108864 bytes, the most an input script may hold"},
        {(dir / "missing.input").string(), ": cannot open the input script"},
        {dir.string(), ": a folder, not an input script"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text, error;
        const bool ok = InputScript::ReadFile(c.path, text, error);
        if (!c.error) {
            EXPECT_TRUE(ok) << error;
            // The text comes back byte for byte: 17 characters and \\r\\n make 19, then two
            // longest lines with one newline between them, 19 + 8192 + 1 = 8212.
            EXPECT_EQ(text.size(), 19 + 2 * longest.size() + 1);
            continue;
        }
        EXPECT_FALSE(ok);
        // rfind from position 0 tests for a prefix, so a row may give only the beginning of its
        // message, as the one for long.input does.
        EXPECT_EQ(error.rfind(c.path + c.error, 0), 0u) << error;
    }
}

// A script the run cannot read ends it as a bad flag does: exit code 2, the reason logged.
TEST(InputScriptRead, AnEndlessScriptEndsTheRunWithCode2) {
    std::string dataDir;
    {
        TestWorld tw;
        dataDir = tw.dataDir().string();
    }
    // The test world has gone by now and only its path is kept, so the folder is made again if it
    // is not there.
    std::filesystem::create_directories(dataDir);
    // Has to exist before the run, so that the error logged during Run is caught.
    LogCapture capture;
    AppOptions o;
    o.headless = true;
    o.frames = 2;
    o.dataDir = dataDir;
    o.inputFile = "/dev/zero";
    GameInfo game;
    game.programName = "peekshot";
    game.firstScene = "No_Scene";
    App app(game, o);
    UseDisplay(app);
    EXPECT_EQ(app.Run(), 2);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "/dev/zero:1: line longer than 4096 bytes"));
    std::filesystem::remove_all(dataDir);
}

TEST(InputScriptParse, AnAtSignNamesAUiObjectWhosePathRunsToTheEndOfTheLine) {
    std::vector<std::string> errors;
    // The spaces between the path and the # are not part of the name, while those inside it are
    // kept. A tap without a finger number uses finger 0, and its target is copied to the up, so
    // two lines give three events.
    const InputScript s = InputScript::Parse(
        "frame 3 tap @Canvas/Shop/Row 2/Buy Button   # names may hold spaces\n"
        "frame 7 down 2 @Canvas/Strip\n",
        "ui.input", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(s.events().size(), 3u);
    EXPECT_EQ(s.events()[0].target, "Canvas/Shop/Row 2/Buy Button");
    EXPECT_EQ(s.events()[0].finger, 0);
    EXPECT_EQ(s.events()[1].target, "Canvas/Shop/Row 2/Buy Button");  // the tap's up
    EXPECT_EQ(s.events()[1].phase, TouchPhase::Ended);
    EXPECT_EQ(s.events()[2].target, "Canvas/Strip");
    EXPECT_EQ(s.events()[2].finger, 2);
}

// A script written against object paths keeps working when the layout and the screen size
// change, and stops with the line that no longer fits.
TEST(InputScriptPlay, AtPathActsAtTheObjectsCentreAsTheScreenShowsIt) {
    testing::UiFixture ui({540, 960});  // half the reference: canvas units are 2 screen pixels
    // Paths in the script start at the canvas, so it needs the name they use.
    ui.canvas->object().SetName("Canvas");
    RectTransform& panel = ui.Box("Panel", {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {}});
    Image& img = ui.Img("Play Button", {{1, 0}, {1, 0}, {1, 0}, {200, 100}, {-40, 60}}, &panel);
    auto& button = img.object().AddComponent<Button>();
    int clicks = 0;
    Vector2 pressedAt;
    button.onClick.AddListener([&] {
        // The touch is read while the click is being handled, to learn where the script put the
        // finger. Without a touch the position stays (0,0), which the checks below would reject.
        ++clicks;
        pressedAt = Input::Touches().empty() ? Vector2{} : Input::Touches().front().position;
    });

    std::vector<std::string> errors;
    // Script frames are absolute, so they are written relative to the frame the world has reached
    // by now.
    const long long now = ui.tw->time().frameCount;
    const std::string text = "frame " + std::to_string(now + 1) + " tap @Canvas/Panel/Play Button\n" +
                             "frame " + std::to_string(now + 5) + " tap @Canvas/Panel/Play Button\n";
    auto& input = ui.tw->System<InputSystem>();
    input.SetScript(InputScript::Parse(text, "menu.input", errors));
    ASSERT_TRUE(errors.empty());
    // Runs frames now to now + 2: the down lands in now + 1 and the up, which completes the click,
    // in now + 2.
    ui.tw.Step(3);
    EXPECT_EQ(clicks, 1);
    // The button's centre: 40 + 100 reference pixels from the right, 60 + 50 from the bottom.
    EXPECT_NEAR(pressedAt.x, 540 - 140 / 2.0f, 0.5f);
    // On the 540 wide screen this gives x = 540 - 70 = 470 and y = 55, measured from the bottom.
    EXPECT_NEAR(pressedAt.y, 110 / 2.0f, 0.5f);
    EXPECT_FALSE(input.scriptFailed());

    // Hidden by the time of the second tap: an error naming the line, and the run is failed.
    panel.object().SetActive(false);
    // Runs frames now + 3 to now + 6, past the second tap at now + 5. Its path is looked up when
    // the event is due, not when the script is parsed, so hiding the panel in between is enough to
    // make it fail.
    ui.tw.Step(4);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(input.scriptFailed());
    EXPECT_TRUE(ui.tw.log().Contains(LogLevel::Error, "menu.input:2: \"@Canvas/Panel/Play Button\" names no active UI object"));
}

TEST(InputScriptPlay, EventsArriveAtTheirFrameInScreenPixels) {
    TestWorld t;
    // The percentages below depend on this size: 50% of 1080 is 540 and 10% of 1920 is 192.
    Screen::SetResolution(1080, 1920);
    const auto file = t.dataDir() / "play.input";
    std::ofstream(file) << "frame 0 key down w\nframe 2 down 0 50% 10%\nframe 3 up 0 50% 10%\n";
    std::vector<std::string> errors;
    t->System<InputSystem>().SetScript(InputScript::Load(file.string(), errors));
    ASSERT_TRUE(errors.empty());

    t.Step();  // frame 0
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    EXPECT_EQ(Input::TouchCount(), 0);
    t.Step();  // frame 1
    EXPECT_EQ(Input::TouchCount(), 0);
    t.Step();  // frame 2
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(540, 192));
    t.Step();  // frame 3
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    t.Step();
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_TRUE(Input::GetKey(Key::W));  // never released
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The lines are in the exact form FormatLine writes, and each makes one event. Press and tap are
// left out because they become two events and could not come back as the one line they were.
TEST(InputScriptFormat, EveryLineReadsBackAsTheSameEvent) {
    const char* lines[] = {
        "frame 0 down 0 270 480",
        "frame 12 move 3 270.25 0.1",
        "frame 13 up 31 -4.5 1e+05",
        "frame 14 cancel 1 0 0",
        "frame 7 down 0 50% 12.5%",
        "frame 30 key down space",
        "frame 31 key up f12",
        "frame 32 focus lost",
        "frame 33 focus gained",
        "frame 34 pad connect",
        "frame 35 pad down south",
        "frame 36 pad up dpleft",
        "frame 37 pad axis leftx -0.25",
        "frame 38 pad axis righttrigger 1",
        "frame 39 pad disconnect",
        "frame 40 up 2 @MainCanvas/Tutorial/Panel/Close Button",
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::vector<std::string> errors;
        const InputScript once = InputScript::Parse(line, "a", errors);
        ASSERT_TRUE(errors.empty()) << errors.front();
        ASSERT_EQ(once.events().size(), 1u);
        const ScriptedEvent& e = once.events().front();
        EXPECT_EQ(InputScript::FormatLine(e), line);
    }
    // A position is written with every digit it needs to read back exactly.
    ScriptedEvent odd;
    // Only the frame and position are set, so this goes through the format as whatever kind of
    // event the defaults describe.
    odd.frame = 3;
    odd.x = 1.0f / 3.0f;
    odd.y = 123456.789f;
    std::vector<std::string> errors;
    const InputScript script = InputScript::Parse(InputScript::FormatLine(odd), "c", errors);
    ASSERT_EQ(script.events().size(), 1u);
    const ScriptedEvent& back = script.events().front();
    // Compared exactly, not with a tolerance: a third has no finite binary or decimal form, so
    // dropping digits when writing would show here.
    EXPECT_EQ(back.x, odd.x);
    EXPECT_EQ(back.y, odd.y);
}

TEST(InputRecorder, WritesEachEventInTheFrameItTookEffect) {
    TestWorld t;
    std::vector<std::string> lines;
    InputSystem& input = t->System<InputSystem>();
    input.SetRecorder([&lines](const ScriptedEvent& e) { lines.push_back(InputScript::FormatLine(e)); });
    // Uses up frames 0 and 1 with no input, which must record nothing; the first lines written
    // belong to frame 2.
    t.Step(2);
    // A tap within one frame: the up waits for the next frame, and is written there.
    Input::QueuePointer(0, TouchPhase::Began, {10, 20});
    Input::QueuePointer(0, TouchPhase::Ended, {10, 20});
    Input::QueueKey(Key::Escape, true);
    t.Step();
    input.QueueMouseMove({5, 5});  // hover has no words in a script
    Input::QueueKey(Key::Escape, false);
    t.Step();
    Input::QueuePointer(1, TouchPhase::Began, {1.5f, 2});
    // Unlike an up, a move in the same frame as its down is not held back, so both are recorded
    // for frame 4.
    Input::QueuePointer(1, TouchPhase::Moved, {3, 4});
    t.Step(2);
    EXPECT_EQ(lines, (std::vector<std::string>{"frame 2 down 0 10 20", "frame 2 key down escape", "frame 3 up 0 10 20",
                                               "frame 3 key up escape", "frame 4 down 1 1.5 2", "frame 4 move 1 3 4"}));
    // Played back as a script, the same events take effect in the same frames.
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    // The second world counts its frames from 0 again, so the recorded frame numbers fit it as
    // they stand.
    TestWorld replay;
    std::vector<std::string> again;
    std::vector<std::string> errors;
    replay->System<InputSystem>().SetScript(InputScript::Parse(text, "recorded", errors));
    replay->System<InputSystem>().SetRecorder([&again](const ScriptedEvent& e) { again.push_back(InputScript::FormatLine(e)); });
    // Frames 0 to 5, one beyond the last recorded event at frame 4. The lists include the frame
    // numbers, so an event that arrived early or late would make them differ.
    replay.Step(6);
    EXPECT_EQ(again, lines);
}

}  // namespace
}  // namespace engine
