// Bad content: every broken fixture gives its one exact error, hostile text never
// crashes the reader, and a broken file builds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content_support.h"
#include "engine/reflect/Json.h"
#include "engine/scene/ContentCheck.h"
#include "engine/scene/ContentLibrary.h"
#include "engine/scene/SceneManager.h"
#include "support/TestWorld.h"

#include <unistd.h>

namespace {

using contenttest::FixtureRoot;
using contenttest::ScopedAssetRoot;

// The check must return these messages and no others, in this order: scenes first, then templates,
// then data. A template that another one needs reports before the one that asked for it. CycleB,
// for example, comes before CycleA because loading CycleA starts CycleB, which finds the way back
// to CycleA and fails first; CycleA can then only say that CycleB did not load. Nope comes before
// MissingNested for the same reason.
TEST(ContentErrors, EveryBadFixtureGivesItsExactError) {
    engine::testing::TestWorld tw;
    // Declared after the world, so it is destroyed before the world is.
    ScopedAssetRoot root(FixtureRoot("bad"));
    const engine::ContentCheckResult r = engine::CheckContent(tw.world());
    const std::vector<std::string> expected = {
        R"(Scenes/BadScene.scene.json: Player: ContentTarget.health: expected an integer, got the string "full")",
        R"(Templates/BadClick.template.json: A: ContentEverything.onClick[0].method: ContentTarget has no method "Explode")",
        R"(Templates/BadLayer.template.json: A: layer: layer 40 is outside 0..31)",
        R"(Templates/BadLayerName.template.json: A: layer: unknown layer name "Enemyy" (see Data/layers.json))",
        R"(Templates/BadMask.template.json: A: ContentEverything.mask[1]: unknown layer name "Enemy" (see Data/layers.json))",
        R"(Templates/BadOverride.template.json: A/Ok: set.ContentEnemy.goldReward: expected an integer, got a number)",
        R"(Templates/BadOverridePath.template.json: A/Ok: set.Barrel:ContentEnemy: the instance has no child "Barrel")",
        R"(Templates/BrokenPath.template.json: A: ContentEnemy.weapon: broken reference: "A" has no child "Gun")",
        R"(Templates/BrokenRef.template.json: A: ContentEnemy.weapon: broken reference: no object with id "gun" in this file)",
        R"(Templates/CycleB.template.json: CB: template: template cycle: Templates/CycleA.template.json -> Templates/CycleB.template.json -> Templates/CycleA.template.json)",
        R"(Templates/CycleA.template.json: CA: template: template "Templates/CycleB.template.json" did not load)",
        R"(Templates/Deep.template.json: line 1, column 129: nested deeper than 64 levels)",
        R"(Templates/DuplicateId.template.json: A/Second: id: duplicate id "x" (also on "A/First"))",
        R"(Templates/DuplicateKey.template.json: line 3, column 3: duplicate key "name")",
        R"(Templates/HugeNumber.template.json: line 1, column 64: number out of range: 1e999)",
        R"(Templates/LongString.template.json: A: ContentEnemy.goldReward: expected an integer, got the string "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...")",
        R"(Templates/Malformed.template.json: line 1, column 14: malformed JSON: syntax error while parsing object key - unexpected ','; expected string literal)",
        R"(Templates/MissingAsset.template.json: A: ContentEverything.table: Data/Nope.probe.json: file not found)",
        R"(Templates/Nope.template.json: file not found)",
        R"(Templates/MissingNested.template.json: A: template: template "Templates/Nope.template.json" did not load)",
        R"(Templates/NaNString.template.json: A: ContentEnemy.speed: expected a number, got the string "NaN")",
        R"(Templates/NotAnObject.template.json: <root>: a template file holds one object {...}, got a list)",
        R"(Templates/TooBigInt.template.json: A: ContentEnemy.goldReward: expected an integer, got a number)",
        R"(Templates/UnknownComponent.template.json: A: components[0]: unknown component type "NoSuchThing")",
        R"(Templates/UnknownField.template.json: A: ContentEnemy.goldRewardd: unknown field of ContentEnemy)",
        R"(Templates/UnknownKey.template.json: A: colour: unknown key (an object has id, name, tag, layer, active, position, rotation, scale, components, children))",
        R"(Templates/WrongComponentRef.template.json: A: ContentEnemy.target: broken reference: "A" has no ContentTarget component)",
        R"(Templates/WrongType.template.json: A: ContentEnemy.goldReward: expected an integer, got the string "lots")",
        R"(Data/Bad.probe.json: <root>: values[1]: expected an integer, got the string "two")",
        R"(Data/BadRef.probe.json: <root>: prefab: only template paths ("Templates/X.template.json") can be referred to here)",
    };
    // The whole list is compared at once, so an extra error, a missing one or a changed order
    // fails as surely as a changed word. A new broken fixture needs its line at the place where
    // the check reaches it.
    EXPECT_EQ(r.errors, expected);
}

TEST(ContentErrors, TheGoodFixtureSetChecksClean) {
    engine::testing::TestWorld tw;
    ScopedAssetRoot root(FixtureRoot("good"));
    const engine::ContentCheckResult r = engine::CheckContent(tw.world());
    EXPECT_EQ(r.errors, std::vector<std::string>{});
    // The count guards the empty error list above: a check that skipped files would also report no
    // errors. Adding a checked file to the good fixtures changes this number, and also the counts
    // in the linked-folder test and the font and sound test.
    EXPECT_EQ(r.files, 6);
}

TEST(ContentErrors, AFolderOfLinksChecksAsTheFilesItHolds) {
    // A content folder made of links to files kept elsewhere is read at the links' own
    // paths: errors and loads name Scenes/..., not wherever the link leads.
    namespace fs = std::filesystem;
    const fs::path good = FixtureRoot("good");
    // The process id keeps test processes that run at the same time out of each other's folder.
    const fs::path links = fs::temp_directory_path() / ("peekshot-links-" + std::to_string(::getpid()));
    // A folder left by an earlier run with the same process id would make create_symlink throw,
    // because it does not replace an existing entry.
    fs::remove_all(links);
    // The recursive iterator gives a directory before the entries inside it, so each subfolder
    // exists by the time links are put into it.
    for (auto it = fs::recursive_directory_iterator(good); it != fs::recursive_directory_iterator(); ++it) {
        const fs::path rel = fs::relative(it->path(), good);
        // Folders are made as real directories and only the files become links. The link target is
        // made absolute by canonical, since a relative target would be resolved from the link's
        // own folder.
        if (it->is_directory()) fs::create_directories(links / rel);
        else fs::create_symlink(fs::canonical(it->path()), links / rel);
    }
    {
        // The inner scope ends the asset root and the world before the folder they read from is
        // deleted. The checks inside are EXPECT and not ASSERT, so a failed one still lets the
        // test go on to the clean-up.
        engine::testing::TestWorld tw;
        ScopedAssetRoot root(links.string());
        const engine::ContentCheckResult r = engine::CheckContent(tw.world());
        EXPECT_EQ(r.errors, std::vector<std::string>{});
        EXPECT_EQ(r.files, 6);
    }
    // remove_all deletes the links themselves and does not follow them, so the fixtures they point
    // at stay.
    fs::remove_all(links);
}

// A failed template is asked for twice to show that the failure is remembered as far as the log
// goes: both calls give null, but one error is logged, not two.
TEST(ContentErrors, ABrokenTemplateIsReportedOnceAndGivesNoRoot) {
    engine::testing::TestWorld tw;
    ScopedAssetRoot root(FixtureRoot("bad"));
    auto& lib = tw->System<engine::ContentLibrary>();
    EXPECT_EQ(lib.LoadTemplate("Templates/WrongType.template.json"), nullptr);
    EXPECT_EQ(lib.LoadTemplate("Templates/WrongType.template.json"), nullptr);
    EXPECT_EQ(tw.log().Count(engine::LogLevel::Error), 1);
    // A good template next to it still loads.
    EXPECT_NE(lib.LoadTemplate("Templates/Ok.template.json"), nullptr);
    // After a step the world still holds no objects. The broken template left no half-built parts
    // behind, and the good one, though loaded, does not count as an object of the world.
    tw.Step();
    EXPECT_EQ(tw->ObjectCount(), 0u);
}

// Three ways for a scene load to fail: a file with a bad field, a name that has no file, and a
// name that is really a path. Each must be refused before anything in the current world is
// touched, which the surviving object proves.
TEST(ContentErrors, ABrokenSceneUnloadsNothing) {
    engine::testing::TestWorld tw;
    ScopedAssetRoot root(FixtureRoot("bad"));
    engine::SceneObject& keep = tw->CreateObject("Survivor");
    // A Ref turns false once its object is destroyed, so it can be tested after the step, where a
    // plain pointer could not.
    engine::Ref<engine::SceneObject> ref(&keep);
    EXPECT_FALSE(tw->System<engine::SceneManager>().LoadNow(tw.world(), "BadScene"));
    EXPECT_FALSE(tw->System<engine::SceneManager>().LoadNow(tw.world(), "NoSuchScene"));
    // The name leads to a template that does load in the test above, so it is the form of the name
    // that is refused here, not the content behind it.
    EXPECT_FALSE(tw->System<engine::SceneManager>().LoadNow(tw.world(), "../Templates/Ok"));
    tw.Step();
    EXPECT_TRUE(ref);
    // Exactly one object means two things: the survivor is still there, and nothing from BadScene
    // was added before its error was found.
    EXPECT_EQ(tw->ObjectCount(), 1u);
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Error, "Scenes/BadScene.scene.json: Player: ContentTarget.health"));
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Error, "Scene \"NoSuchScene\" is not known; nothing was unloaded"));
    EXPECT_TRUE(tw.log().Contains(engine::LogLevel::Error, "is not a plain file name"));
}

struct HostileCase {
    const char* name;
    // A std::string and not a C string, because some cases hold NUL bytes that a C string would
    // end at.
    std::string text;
    std::string error;  // expected error, exactly
};

TEST(ContentErrors, HostileTextGivesAPositionedErrorAndNeverCrashes) {
    // Columns count from 1 and point at the start of what is wrong. In "very deep" 64 brackets are
    // accepted and the 65th is refused, at column 65. In "deep objects" each level is five
    // characters long, so the 65th brace stands at 64 * 5 + 1 = 321. The NUL cases pass an
    // explicit length, since a string built from the literal alone would stop at the first NUL and
    // the case would test something else.
    const std::vector<HostileCase> cases = {
        {"empty", "", "line 1, column 1: malformed JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"unterminated string", "{\"a\": \"abc", "line 1, column 11: malformed JSON: syntax error while parsing value - invalid string: missing closing quote; last read: '\"abc'"},
        {"trailing text", "{} x", "line 1, column 4: malformed JSON: syntax error while parsing value - invalid literal; last read: '{} x'; expected end of input"},
        {"very deep", std::string(100000, '['), "line 1, column 65: nested deeper than 64 levels"},
        {"deep objects", [] { std::string s; for (int i = 0; i < 70; ++i) s += "{\"a\":"; return s; }(), "line 1, column 321: nested deeper than 64 levels"},
        {"negative overflow", "[1, -1e400]", "line 1, column 5: number out of range: -1e400"},
        {"duplicate key on line 2", "{\"a\": 1,\n \"a\": 2}", "line 2, column 2: duplicate key \"a\""},
        {"duplicate key spelt with an escape", "{\"a\": 1, \"\\u0061\": 2}", "line 1, column 10: duplicate key \"a\""},
        {"bad utf-8", "[\"\xff\"]", "line 1, column 3: malformed JSON: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; last read: '\"\xff'"},
        // The parser itself stops at a NUL byte as if the text ended there.
        {"nul after a number", std::string("123\0", 4), "line 1, column 4: malformed JSON: a NUL byte after the value; expected end of input"},
        {"nul after an object", std::string("{}\0", 3), "line 1, column 3: malformed JSON: a NUL byte after the value; expected end of input"},
        {"text behind a nul", std::string("\"a\"\0x", 5), "line 1, column 4: malformed JSON: a NUL byte after the value; expected end of input"},
        {"nul after whitespace", std::string("[1]\n \0\0", 7), "line 2, column 2: malformed JSON: a NUL byte after the value; expected end of input"},
        {"nul inside a list", std::string("[1,\0 2]", 7), "line 1, column 4: malformed JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
        {"nul inside a string", std::string("[\"a\0b\"]", 7), "line 1, column 4: malformed JSON: syntax error while parsing value - invalid string: control character U+0000 (NUL) must be escaped to \\u0000; last read: '\"a<U+0000>'"},
        {"nothing but a nul", std::string("\0", 1), "line 1, column 1: malformed JSON: syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal"},
    };
    for (const auto& c : cases) {
        // A value no case could produce by accident: if the parser wrote to its output before
        // failing, the comparison with 7 below would show it.
        engine::Json out = 7;
        std::string error;
        EXPECT_FALSE(engine::ParseJson(c.text, out, error)) << c.name;
        // Compared in full, position included, so a change in the parser library's wording shows
        // up here too.
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(out, engine::Json(7)) << c.name << ": the output is left alone";
    }
    // Depth up to the cap, huge but finite numbers and long strings are fine.
    engine::Json out;
    std::string error;
    // Exactly 64 levels, the deepest nesting allowed; one more bracket is the "very deep" error
    // above.
    EXPECT_TRUE(engine::ParseJson(std::string(64, '[') + std::string(64, ']'), out, error)) << error;
    // 1e308 still fits a double, -1e-999 is too small for one but is not an error, and the last
    // number has 30 digits, far more than a 64-bit integer holds. Only overflow towards infinity,
    // as with 1e999, is refused by the parser.
    EXPECT_TRUE(engine::ParseJson("[1e308, -1e-999, 123456789012345678901234567890]", out, error)) << error;
    // The string is 1 << 20 = 1,048,576 characters long, so the parser has no length limit below
    // that.
    EXPECT_TRUE(engine::ParseJson("[\"" + std::string(1 << 20, 'y') + "\"]", out, error)) << error;
}

// These texts are valid JSON, so the parser accepts them and the error has to come from the field
// that reads the value. They are loaded from memory under a made-up file name, which then stands
// at the front of each error.
TEST(ContentErrors, HostileValuesInFieldsAreFieldErrors) {
    engine::testing::TestWorld tw;
    auto& lib = tw->System<engine::ContentLibrary>();
    struct Case {
        const char* value;
        std::string error;
    };
    // The numbers sit just past what the field type holds. 1e39 is a fine double but above the
    // largest float, about 3.4e38, and 2147483648 is one more than the largest 32-bit int.
    const std::vector<Case> cases = {
        {R"({"type": "ContentEnemy", "speed": 1e39})", "ContentEnemy.speed: number out of range for a float"},
        {R"({"type": "ContentEnemy", "goldReward": 2147483648})", "ContentEnemy.goldReward: integer out of range"},
        {R"({"type": "ContentEnemy", "speed": "Infinity"})", "ContentEnemy.speed: expected a number, got the string \"Infinity\""},
        {R"({"type": "ContentEnemy", "weapon": 12})", "ContentEnemy.weapon: a reference is {\"ref\": \"id\"}, {\"path\": \"child/path\"}, either with \"component\", or a template path \"Templates/X.template.json\"; got an integer"},
        {R"({"type": "ContentEnemy", "weapon": {"ref": "a", "colour": 1}})", "ContentEnemy.weapon: unknown key \"colour\" in a reference (it has ref, path, component)"},
        {R"({"type": "ContentEnemy", "weapon": {"path": "../.."}})", "ContentEnemy.weapon: broken reference: path \"../..\" climbs above \"T\""},
        {R"({"type": "ContentEnemy", "": 1})", "ContentEnemy.: unknown field of ContentEnemy"},
        {R"({"type": "Transform"}, {"type": "Transform"})", "components[1]: an object has one Transform"},
        {R"({"type": "Vector3"})", "components[0]: unknown component type \"Vector3\""},
        {R"({"type": "ContentEnemy", "weapon": "../Evil.template.json"})",
         "ContentEnemy.weapon: broken reference: \"../Evil.template.json\" is not a path inside Assets/ (no \"..\", no "
         "leading \"/\", no \":\")"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        // The case text is pasted into the components list as it stands. That is how the Transform
        // case can supply two components from one string, and why its error names components[1],
        // the second of them.
        const std::string text = std::string(R"({"name": "T", "components": [)") + c.value + "]}";
        EXPECT_EQ(lib.LoadTemplateText(text, "mem.template.json", &errors), nullptr) << c.value;
        // One error for each text and no more: a bad value must not set off follow-up errors about
        // the same object.
        EXPECT_EQ(errors, std::vector<std::string>{"mem.template.json: T: " + c.error}) << c.value;
    }
}

TEST(ContentErrors, ATemplatePathOutsideAssetsIsThisFilesOwnError) {
    // Reported as a file of its own, "T0: x/A.template.json" would read as an error of a
    // file "T0"; the file that names it is the one at fault.
    engine::testing::TestWorld tw;
    auto& lib = tw->System<engine::ContentLibrary>();
    // Each path breaks a different one of the three rules named in the message: it climbs with
    // "..", starts with "/", or contains ":".
    for (const char* path : {"../Evil.template.json", "/etc/Evil.template.json", "T0: x/A.template.json"}) {
        std::vector<std::string> errors;
        // The path goes into the JSON without escaping, so a path added here must not contain
        // quotes or backslashes.
        const std::string text = std::string(R"({"name": "T", "children": [{"template": ")") + path + "\"}]}";
        EXPECT_EQ(lib.LoadTemplateText(text, "mem.template.json", &errors), nullptr) << path;
        EXPECT_EQ(errors, std::vector<std::string>{"mem.template.json: T: template: \"" + std::string(path) +
                                                   "\" is not a path inside Assets/ (no \"..\", no leading \"/\", no \":\")"})
            << path;
    }
}

// Content is read from plain files only, up to the cap and no further: a link to a device
// in the content's place is refused before it is opened.
TEST(ContentErrors, ContentIsReadFromPlainFilesUpToTheCap) {
    engine::testing::TestWorld tw;
    const std::filesystem::path root = tw.dataDir() / "Assets";
    std::filesystem::create_directories(root / "Data");
    // Ten bytes exactly, which the caps of 10 and 9 below depend on. Binary mode keeps the size
    // the same on every platform.
    std::ofstream(root / "Data/ten.json", std::ios::binary) << "[1,2,3,44]";
    // /dev/zero never reaches an end, so a reader that opened it and read until end of file would
    // not come back. The links stand in for a data file, a controller and a sprite.
    std::filesystem::create_symlink("/dev/zero", root / "Data/zero.json");
    std::filesystem::create_symlink("/dev/zero", root / "Data/zero.controller.json");
    std::filesystem::create_directories(root / "Sprites");
    std::filesystem::create_symlink("/dev/zero", root / "Sprites/zero.svg");

    struct Case {
        std::string path;
        size_t cap;
        const char* error;  // null: it reads
    };
    // The cap is inclusive: a file of 10 bytes reads with a cap of 10 and is refused with a cap of
    // 9. The device is tried both directly and through a link, and both must give the same answer.
    for (const Case& c : {Case{(root / "Data/ten.json").string(), 10, nullptr},
                          Case{(root / "Data/ten.json").string(), 9, "file too large (10 bytes; at most 9)"},
                          Case{"/dev/zero", engine::kMaxJsonFileSize, "not a regular file"},
                          Case{(root / "Data/zero.json").string(), engine::kMaxJsonFileSize, "not a regular file"}}) {
        SCOPED_TRACE(c.path);
        std::string text, error;
        const bool ok = engine::ReadTextFile(c.path, text, error, c.cap);
        // The result and the expected error must agree: success exactly when the case has no error
        // text.
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) EXPECT_EQ(error, c.error);
        else EXPECT_EQ(text, "[1,2,3,44]");
    }

    // ReadTextFile above took full paths and needed no asset root. LoadByPath takes paths relative
    // to the root, so the root is set only now.
    ScopedAssetRoot assets(root.string());
    for (const char* path : {"Data/zero.controller.json", "Sprites/zero.svg"}) {
        std::string error;
        EXPECT_EQ(engine::AssetCache::LoadByPath(path, &error), nullptr) << path;
        // The error starts with the path as it was asked for, not with the full path on disk or
        // the link's target.
        EXPECT_EQ(error, std::string(path) + ": not a regular file");
    }
}

// A check of nothing cannot pass: a content folder that is not there, not a folder or
// empty is an error naming it, with no files read.
TEST(ContentErrors, AContentFolderThatIsNotThereOrEmptyFailsTheCheck) {
    engine::testing::TestWorld tw;
    namespace fs = std::filesystem;
    const fs::path base = tw.dataDir();
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the check looks at it. The same holds for the other files written this way.
    std::ofstream(base / "afile") << "x";
    fs::create_directories(base / "empty");
    // A folder with a sprite in it is not empty, but a sprite alone is not content to check, so it
    // gets the same error as the empty folder.
    fs::create_directories(base / "art/Sprites");
    std::ofstream(base / "art/Sprites/a.svg") << "<svg/>";
    const struct {
        fs::path root;
        const char* error;
    } cases[] = {
        {base / "missing", ": the content folder is not there"},
        {base / "afile", ": the content folder is not a folder"},
        {base / "empty", ": the content folder holds no scenes, templates or data"},
        {base / "art", ": the content folder holds no scenes, templates or data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.root);
        ScopedAssetRoot root(c.root.string());
        const engine::ContentCheckResult r = engine::CheckContent(tw.world());
        // The error starts with the content folder's full path, since there is no file inside it
        // to name.
        EXPECT_EQ(r.errors, std::vector<std::string>{c.root.string() + c.error});
        EXPECT_EQ(r.files, 0);
    }
}

// Every font and sound is read by the check, and one the game cannot use is an error:
// garbage in a font's place, a font cut short, a WAV whose header claims more than the file.
TEST(ContentErrors, TheCheckReadsEveryFontAndSound) {
    engine::testing::TestWorld tw;
    namespace fs = std::filesystem;
    const fs::path root = tw.dataDir() / "Assets";
    // The good fixtures are copied so that files can be added without touching the shared folder.
    // They are also needed: a folder with only fonts and sounds would hold no scenes, templates or
    // data, and that would be an error of its own.
    fs::copy(FixtureRoot("good"), root, fs::copy_options::recursive);
    const fs::path shipped = fs::path(PEEKSHOT_SOURCE_DIR) / "Assets";
    fs::create_directories(root / "Fonts");
    fs::create_directories(root / "Audio");
    fs::copy_file(shipped / "Fonts/DejaVuSans.ttf", root / "Fonts/Good.ttf");
    fs::copy_file(shipped / "Fonts/DejaVu-LICENSE.txt", root / "Fonts/LICENSE.txt");  // not a font: not read
    std::ofstream(root / "Fonts/Garbage.ttf", std::ios::binary) << std::string(4096, '\x5a');
    {
        // The first 2048 bytes of a real font. It starts the way a good font does, so looking at
        // the opening bytes alone would not tell it from a whole one.
        std::ifstream in(shipped / "Fonts/DejaVuSans.ttf", std::ios::binary);
        std::string head(2048, '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        std::ofstream(root / "Fonts/Cut.ttf", std::ios::binary) << head;
    }
    fs::copy_file(shipped / "Audio/Enemy_Die.wav", root / "Audio/Good.wav");
    {
        // The good sound's bytes with a data chunk that claims 4 GB.
        std::ifstream in(shipped / "Audio/Enemy_Die.wav", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::string wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t data = wav.find("data");
        // Without a match, data would be npos and the writes below would land at a wrong index, so
        // the test stops here.
        ASSERT_NE(data, std::string::npos);
        // In a WAV file a chunk's four-letter name is followed by its size in four bytes, so the
        // size of "data" lies at offsets 4 to 7 from the name. Setting all four to 0xff makes it
        // 4294967295, the number expected in the error.
        for (int i = 0; i < 4; ++i) wav[data + 4 + static_cast<size_t>(i)] = '\xff';
        std::ofstream(root / "Audio/Huge.wav", std::ios::binary) << wav;
    }
    ScopedAssetRoot assets(root.string());
    const engine::ContentCheckResult r = engine::CheckContent(tw.world());
    // ASSERT, because the lines below index the first three errors and must not run on a shorter
    // list.
    ASSERT_EQ(r.errors.size(), 3u) << ::testing::PrintToString(r.errors);
    // rfind with position 0 can only match at the start, so this tests for a prefix and leaves the
    // rest of the message open. Fonts are reported before sounds, and within the fonts Cut comes
    // before Garbage.
    EXPECT_EQ(r.errors[0].rfind("Fonts/Cut.ttf: not a usable font", 0), 0u) << r.errors[0];
    EXPECT_EQ(r.errors[1].rfind("Fonts/Garbage.ttf: not a usable font", 0), 0u) << r.errors[1];
    EXPECT_EQ(r.errors[2].rfind("Audio/Huge.wav: is cut short: its \"data\" chunk claims 4294967295 bytes", 0), 0u)
        << r.errors[2];
    // Six files from the good fixtures plus three fonts and two sounds. Files with errors count as
    // read; the licence text does not count.
    EXPECT_EQ(r.files, 6 + 5);
}

}  // namespace
