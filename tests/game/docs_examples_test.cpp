// The documentation's file examples load. Every fenced block marked with the file it would
// be (```json file=Templates/Example_Enemy.template.json) in docs/*.md and README.md is
// written into a copy of Assets/ and read by the content check, so a designer who copies
// an example out of the docs gets a file the game accepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scene/Asset.h"
#include "engine/scene/ContentCheck.h"
#include "support/TestWorld.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct MarkedBlock {
    std::string doc;   // the page, relative to the repository
    int line = 0;      // the block's opening fence, 1-based
    std::string path;  // under Assets/
    std::string text;
};

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }
bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// The fenced blocks of a Markdown page whose info string carries "file=<path>". A fence is
// three or more backticks or tildes at the start of a line (up to three spaces in); it closes
// at a line of at least as many of the same character and nothing else. A marked block left
// open is reported in `problems`, so a lost fence cannot hide an example.
std::vector<MarkedBlock> MarkedBlocks(const std::string& doc, const std::string& text,
                                      std::vector<std::string>& problems) {
    std::vector<MarkedBlock> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    char fenceChar = 0;
    size_t fenceLength = 0;
    bool marked = false;
    MarkedBlock block;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t indent = line.find_first_not_of(' ');
        const bool fenceLike = indent != std::string::npos && indent <= 3 &&
                               (line[indent] == '`' || line[indent] == '~');
        size_t run = 0;
        if (fenceLike)
            while (indent + run < line.size() && line[indent + run] == line[indent]) ++run;
        if (fenceChar == 0) {
            if (!fenceLike || run < 3) continue;
            fenceChar = line[indent];
            fenceLength = run;
            std::istringstream info(line.substr(indent + run));
            std::string word;
            marked = false;
            while (info >> word)
                if (StartsWith(word, "file=")) {
                    marked = true;
                    block = MarkedBlock{doc, number, word.substr(5), ""};
                }
            continue;
        }
        const bool closes = fenceLike && line[indent] == fenceChar && run >= fenceLength &&
                            line.find_first_not_of(' ', indent + run) == std::string::npos;
        if (closes) {
            if (marked) out.push_back(block);
            fenceChar = 0;
            marked = false;
        } else if (marked) {
            block.text += line + "\n";
        }
    }
    if (fenceChar != 0 && marked)
        problems.push_back(doc + ":" + std::to_string(block.line) + ": the block marked file=" + block.path +
                           " is never closed");
    return out;
}

TEST(DocsExamples, MarkedBlocksAreFoundWhateverTheFence) {
    struct Case {
        const char* what;
        const char* markdown;
        std::vector<std::pair<int, std::string>> blocks;  // line and path of each found
        size_t problems;
    };
    const std::vector<Case> cases = {
        {"a marked block among plain ones",
         "text\n```json\n{}\n```\n```json file=Templates/A.template.json\n{\"name\": \"A\"}\n```\n",
         {{5, "Templates/A.template.json"}},
         0},
        {"tildes, an indented fence, a longer fence holding a shorter one",
         "  ~~~json file=Data/A.weapons.json\n{}\n~~~\n````json file=Templates/B.template.json\n```\n````\n",
         {{1, "Data/A.weapons.json"}, {4, "Templates/B.template.json"}},
         0},
        {"a marker inside a plain block, and a fence in the middle of a line",
         "```\n```json file=Templates/Not.template.json\n```\nsay ```json file=Templates/No.template.json\n",
         {},
         0},
        {"a marked block never closed", "```json file=Templates/Open.template.json\n{}\n", {}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> problems;
        const std::vector<MarkedBlock> found = MarkedBlocks("page.md", c.markdown, problems);
        std::vector<std::pair<int, std::string>> got;
        for (const MarkedBlock& b : found) got.emplace_back(b.line, b.path);
        EXPECT_EQ(got, c.blocks) << c.what;
        EXPECT_EQ(problems.size(), c.problems) << c.what;
    }
    std::vector<std::string> problems;
    const auto one = MarkedBlocks("page.md", "```json file=Data/X.weapons.json\n{\n  \"items\": []\n}\n```\n", problems);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].text, "{\n  \"items\": []\n}\n");
}

// Assets/ again as a tree of links, in a folder of its own, so the examples can be written
// in beside the real files they name.
class ScratchAssets {
public:
    explicit ScratchAssets(const fs::path& assets)
        : root_(fs::temp_directory_path() / ("peekshot-docs-" + std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (auto it = fs::recursive_directory_iterator(assets); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path rel = fs::relative(it->path(), assets);
            if (it->is_directory()) fs::create_directories(root_ / rel);
            else fs::create_symlink(fs::canonical(it->path()), root_ / rel);
        }
    }
    ~ScratchAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

    void Write(const std::string& rel, const std::string& text) {
        const fs::path p = root_ / rel;
        fs::create_directories(p.parent_path());
        fs::remove(p);  // a link to the real file of that name, if there is one
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    fs::path root_;
};

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DocsExamples, EveryMarkedExampleLoadsAsTheContentCheckReadsIt) {
    const fs::path source(PEEKSHOT_SOURCE_DIR);
    std::vector<fs::path> pages;
    for (const auto& e : fs::directory_iterator(source / "docs"))
        if (e.is_regular_file() && e.path().extension() == ".md") pages.push_back(e.path());
    std::sort(pages.begin(), pages.end());
    pages.push_back(source / "README.md");

    std::vector<std::string> problems;
    std::vector<MarkedBlock> blocks;
    for (const fs::path& page : pages) {
        const auto found = MarkedBlocks(fs::relative(page, source).generic_string(), ReadAll(page), problems);
        blocks.insert(blocks.end(), found.begin(), found.end());
    }
    ASSERT_FALSE(blocks.empty()) << "no block marked file=<path> in docs/*.md or README.md";

    // Where each example goes, and whether anything reads it there.
    auto at = [](const MarkedBlock& b) { return b.doc + ":" + std::to_string(b.line) + ": " + b.path + ": "; };
    std::vector<const MarkedBlock*> sidecars;
    for (size_t i = 0; i < blocks.size(); ++i) {
        const MarkedBlock& b = blocks[i];
        const std::string name = fs::path(b.path).filename().string();
        if (!engine::AssetCache::IsSafePath(b.path) || name.empty() || name.front() == '.')
            problems.push_back(at(b) + "not a path the game reads under Assets/");
        else if (EndsWith(b.path, ".sprite"))
            sidecars.push_back(&b);
        else if (!StartsWith(b.path, "Scenes/") && !StartsWith(b.path, "Templates/") && !StartsWith(b.path, "Data/"))
            problems.push_back(at(b) + "the content check reads only Scenes/, Templates/ and Data/");
        for (size_t j = 0; j < i; ++j)
            if (blocks[j].path == b.path) problems.push_back(at(b) + "also the example at " + at(blocks[j]));
    }
    for (const std::string& p : problems) ADD_FAILURE() << p;
    if (!problems.empty()) return;

    const fs::path assets = source / "Assets";
    ScratchAssets scratch(assets);
    for (const MarkedBlock& b : blocks) scratch.Write(b.path, b.text);
    engine::testing::TestWorld tw;
    engine::AssetStore& store = tw->System<engine::AssetStore>();
    store.SetRoot(scratch.root().string());
    store.SetShippedRoot(assets.string());

    // Each error goes to the example whose file it is about, or else to one it names (a
    // shipped file that nests it); the shipped files check clean on their own (CI runs the
    // check), so any other error is news too.
    auto blockFor = [&](const std::string& message) -> const MarkedBlock* {
        for (const MarkedBlock& b : blocks)
            if (StartsWith(message, b.path + ": ")) return &b;
        for (const MarkedBlock& b : blocks)
            if (message.find(b.path) != std::string::npos) return &b;
        return nullptr;
    };
    const engine::ContentCheckResult r = engine::CheckContent(tw.world());
    for (const std::string& e : r.errors) {
        const MarkedBlock* b = blockFor(e);
        ADD_FAILURE() << (b ? b->doc + ":" + std::to_string(b->line) + ": " : std::string("not from an example: ")) << e;
    }
    for (const std::string& n : r.notes)
        if (const MarkedBlock* b = blockFor(n)) ADD_FAILURE() << at(*b) << "the content check does not read it: " << n;

    // The check leaves sprites to whoever draws them; a sidecar is read with its picture.
    for (const MarkedBlock* side : sidecars) {
        const MarkedBlock& b = *side;
        const std::string picture = b.path.substr(0, b.path.size() - std::string_view(".sprite").size());
        std::string error;
        if (!fs::exists(assets / picture)) ADD_FAILURE() << at(b) << "no picture " << picture << " beside it";
        else if (!engine::AssetCache::LoadByPath(picture, &error)) ADD_FAILURE() << at(b) << error;
    }
    std::printf("docs examples: %zu marked blocks, %d content files checked\n", blocks.size(), r.files);
}

}  // namespace
