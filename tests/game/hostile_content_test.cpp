// Hostile content: every shipped scene, template and data file, broken on purpose in the
// ways designers break files (a member dropped, a value of the wrong kind, numbers out of
// range, references and template paths to nothing, a key twice, nesting too deep, a list far
// too long). Each broken file must either load or be refused with errors that name the file
// and the place; the breaks that cannot make sense must be refused, never loaded as if fine.
//
// The sites are sampled evenly and deterministically so the run stays short;
// PEEKSHOT_MUTATION_SITES=N takes N sites per kind and file (0: every site).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/reflect/Json.h"
#include "engine/scene/Asset.h"
#include "engine/scene/ContentLibrary.h"
#include "support/TestWorld.h"

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::Json;
using engine::testing::TestWorld;

enum class Kind { DropMember, ChangeType, HugeNumber, NegativeNumber, Dangling, DuplicateKey, DeepNesting, HugeArray };

struct KindInfo {
    Kind kind;
    const char* name;
    bool mustRefuse;  // no file can mean anything sound with this break in it
};

const KindInfo kKinds[] = {
    {Kind::DropMember, "drop a member", false},
    {Kind::ChangeType, "change a value's kind", true},
    {Kind::HugeNumber, "a number past any float (1e39)", true},
    {Kind::NegativeNumber, "a number made negative", false},
    {Kind::Dangling, "a reference, template or asset path to nothing", true},
    {Kind::DuplicateKey, "a key given twice", true},
    {Kind::DeepNesting, "nesting 200 levels deep", true},
    {Kind::HugeArray, "a list of 20,000 entries", false},
};

// A stand-in string put where raw text goes in after the document is written.
constexpr const char* kSplice = "@@splice@@";

struct Mutation {
    std::string text;   // the whole broken file
    std::string where;  // JSON pointer of the site, for the report
};

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool LooksLikeAssetPath(const std::string& s) {
    if (s.find('/') == std::string::npos) return false;
    for (const char* suffix : {".svg", ".png", ".wav", ".ogg", ".ttf", ".json"})
        if (EndsWith(s, suffix)) return true;
    return false;
}

// Every value in the document with its pointer, parents before children.
void CollectSites(const Json& j, const Json::json_pointer& at, std::vector<Json::json_pointer>& out) {
    out.push_back(at);
    if (j.is_object())
        for (auto it = j.begin(); it != j.end(); ++it) CollectSites(*it, at / it.key(), out);
    else if (j.is_array())
        for (size_t i = 0; i < j.size(); ++i) CollectSites(j[i], at / i, out);
}

// The value of another kind put in place of `v`.
Json OtherKind(const Json& v) {
    switch (v.type()) {
        case Json::value_t::string: return Json::array({1, 2});
        case Json::value_t::boolean: return "yes";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "12";
        case Json::value_t::array: return Json::object({{"x", 1}});
        case Json::value_t::object: return Json::array({1});
        default: return 7;
    }
}

// Writes `doc` with the splice marker replaced by `raw`.
std::string Spliced(const Json& doc, const std::string& raw) {
    std::string text = doc.dump(2);
    const std::string marker = std::string("\"") + kSplice + "\"";
    const size_t at = text.find(marker);
    if (at != std::string::npos) text.replace(at, marker.size(), raw);
    return text;
}

// One broken file at `site`, or nothing when this kind of break does not apply there.
// A dry run only says whether it applies (its mutation is empty).
std::optional<Mutation> Break(const Json& doc, const Json::json_pointer& site, Kind kind, bool dry) {
    const Json& v = doc.at(site);
    const bool isRoot = site.empty();
    if (dry) {
        switch (kind) {
            case Kind::DropMember: return isRoot || !doc.at(site.parent_pointer()).is_object() ? std::nullopt
                                                                                              : std::optional<Mutation>(Mutation{});
            case Kind::ChangeType:
                if (isRoot || v.is_null() || (site.back() == "type" && v.is_string())) return std::nullopt;
                return Mutation{};
            case Kind::HugeNumber: return v.is_number() ? std::optional<Mutation>(Mutation{}) : std::nullopt;
            case Kind::NegativeNumber:
                return v.is_number() && v.get<double>() > 0 ? std::optional<Mutation>(Mutation{}) : std::nullopt;
            case Kind::Dangling:
                if (v.is_object() && v.contains("ref") && v["ref"].is_string()) return Mutation{};
                if (v.is_string() && (EndsWith(v.get<std::string>(), ".template.json") ||
                                      LooksLikeAssetPath(v.get<std::string>())))
                    return Mutation{};
                return std::nullopt;
            case Kind::DuplicateKey: return v.is_object() && !v.empty() ? std::optional<Mutation>(Mutation{}) : std::nullopt;
            case Kind::DeepNesting: return isRoot ? std::nullopt : std::optional<Mutation>(Mutation{});
            case Kind::HugeArray: return v.is_array() ? std::optional<Mutation>(Mutation{}) : std::nullopt;
        }
        return std::nullopt;
    }
    Json copy = doc;
    switch (kind) {
        case Kind::DropMember: {
            if (isRoot || !copy.at(site.parent_pointer()).is_object()) return std::nullopt;
            copy.at(site.parent_pointer()).erase(site.back());
            return Mutation{copy.dump(2), site.to_string()};
        }
        case Kind::ChangeType: {
            // "type" picks the component and a null is "none"; neither is a value of a kind.
            if (isRoot || v.is_null() || (site.back() == "type" && v.is_string())) return std::nullopt;
            copy.at(site) = OtherKind(v);
            return Mutation{copy.dump(2), site.to_string()};
        }
        case Kind::HugeNumber:
            if (!v.is_number()) return std::nullopt;
            copy.at(site) = kSplice;
            return Mutation{Spliced(copy, "1e39"), site.to_string()};
        case Kind::NegativeNumber:
            if (!v.is_number() || v.get<double>() <= 0) return std::nullopt;
            copy.at(site) = -v.get<double>();
            return Mutation{copy.dump(2), site.to_string()};
        case Kind::Dangling: {
            if (v.is_object() && v.contains("ref") && v["ref"].is_string()) {
                copy.at(site)["ref"] = "no_such_id";
            } else if (v.is_string() && EndsWith(v.get<std::string>(), ".template.json")) {
                copy.at(site) = "Templates/No_Such.template.json";
            } else if (v.is_string() && LooksLikeAssetPath(v.get<std::string>())) {
                const std::string s = v.get<std::string>();
                copy.at(site) = s.substr(0, s.rfind('/') + 1) + "No_Such" + s.substr(s.rfind('.'));
            } else {
                return std::nullopt;
            }
            return Mutation{copy.dump(2), site.to_string()};
        }
        case Kind::DuplicateKey: {
            if (!v.is_object() || v.empty()) return std::nullopt;
            const std::string body = v.dump();
            const std::string first = Json(v.begin().key()).dump() + ":" + v.begin()->dump();
            if (isRoot) return Mutation{"{" + first + "," + body.substr(1), "/"};
            copy.at(site) = kSplice;
            return Mutation{Spliced(copy, "{" + first + "," + body.substr(1)), site.to_string()};
        }
        case Kind::DeepNesting: {
            if (isRoot) return std::nullopt;
            copy.at(site) = kSplice;
            return Mutation{Spliced(copy, std::string(200, '[') + std::string(200, ']')), site.to_string()};
        }
        case Kind::HugeArray: {
            if (!v.is_array()) return std::nullopt;
            const Json entry = !v.empty() && v[0].is_primitive() ? v[0] : Json(0);
            copy.at(site) = Json::array();
            for (int i = 0; i < 20000; ++i) copy.at(site).push_back(entry);
            return Mutation{copy.dump(), site.to_string()};
        }
    }
    return std::nullopt;
}

// `count` of `n` indices, spread evenly (every one when count is 0 or covers them all).
std::vector<size_t> Sample(size_t n, size_t count) {
    std::vector<size_t> out;
    if (count == 0 || count >= n) {
        for (size_t i = 0; i < n; ++i) out.push_back(i);
        return out;
    }
    for (size_t i = 0; i < count; ++i) out.push_back(i * n / count + (n / count) / 2);
    return out;
}

size_t SitesPerKind() {
    const char* env = std::getenv("PEEKSHOT_MUTATION_SITES");
    return env ? static_cast<size_t>(std::strtoul(env, nullptr, 10)) : 4;
}

// Assets/ again as a tree of links, so one file at a time can be swapped for a broken copy
// while everything it names is still found.
class ShadowAssets {
public:
    explicit ShadowAssets(const fs::path& assets) : root_(fs::temp_directory_path() / ("peekshot-hostile-" +
                                                                                        std::to_string(::getpid()))) {
        fs::remove_all(root_);
        for (auto it = fs::recursive_directory_iterator(assets); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path rel = fs::relative(it->path(), assets);
            if (it->is_directory()) fs::create_directories(root_ / rel);
            else fs::create_symlink(fs::canonical(it->path()), root_ / rel);
        }
    }
    ~ShadowAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    const fs::path& root() const { return root_; }

    void Replace(const std::string& rel, const std::string& text) {
        const fs::path p = root_ / rel;
        original_ = fs::read_symlink(p);
        fs::remove(p);
        std::ofstream(p, std::ios::binary) << text;
    }
    void Restore(const std::string& rel) {
        const fs::path p = root_ / rel;
        fs::remove(p);
        fs::create_symlink(original_, p);
    }

private:
    fs::path root_;
    fs::path original_;
};

struct ContentFile {
    std::string path;  // under Assets/
    enum class Type { Scene, Template, Data } type;
};

std::vector<ContentFile> ShippedContent(const fs::path& assets) {
    std::vector<ContentFile> out;
    for (const auto& [folder, type] : {std::pair{"Scenes", ContentFile::Type::Scene},
                                       std::pair{"Templates", ContentFile::Type::Template},
                                       std::pair{"Data", ContentFile::Type::Data}}) {
        for (auto it = fs::recursive_directory_iterator(assets / folder); it != fs::recursive_directory_iterator(); ++it) {
            const std::string rel = fs::relative(it->path(), assets).generic_string();
            if (!it->is_regular_file() || !EndsWith(rel, ".json")) continue;
            out.push_back({rel, type});
        }
    }
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return out;
}

// Loads the file at `path` as its kind of content; the errors, or none when it loaded.
std::vector<std::string> Load(engine::World& world, const ContentFile& file) {
    auto& lib = world.System<engine::ContentLibrary>();
    auto& store = world.System<engine::AssetStore>();
    lib.Forget(file.path);
    store.Forget(file.path);
    world.ProcessDestruction();
    std::vector<std::string> errors;
    switch (file.type) {
        case ContentFile::Type::Scene: lib.PrepareScene(file.path, &errors); break;
        case ContentFile::Type::Template: lib.LoadTemplate(file.path, &errors); break;
        case ContentFile::Type::Data: {
            std::string error;
            if (!engine::AssetCache::LoadByPath(file.path, &error)) errors.push_back(error);
            break;
        }
    }
    lib.Forget(file.path);
    store.Forget(file.path);
    world.ProcessDestruction();
    return errors;
}

// An error that starts with the content file it is about.
bool NamesAFile(const std::string& error) {
    const size_t colon = error.find(": ");
    return colon != std::string::npos && EndsWith(error.substr(0, colon), ".json");
}

// An error names its file first, then where in it: a line and column for broken text, else
// the object (and the field) it is about.
bool NamesFileAndPlace(const std::string& error) {
    if (!NamesAFile(error)) return false;
    const size_t colon = error.find(": ");
    const std::string rest = error.substr(colon + 2);
    return rest.rfind("line ", 0) == 0 || rest.find(": ") != std::string::npos;
}

TEST(HostileContent, EveryBrokenShippedFileLoadsOrIsRefusedByName) {
    const fs::path assets = fs::path(PEEKSHOT_SOURCE_DIR) / "Assets";
    ShadowAssets shadow(assets);
    TestWorld tw;
    engine::AssetStore& store = tw->System<engine::AssetStore>();
    store.SetRoot(shadow.root().string());
    store.SetShippedRoot(assets.string());

    const std::vector<ContentFile> files = ShippedContent(assets);
    ASSERT_GT(files.size(), 10u) << "the shipped content was not found under " << assets;
    const size_t perKind = SitesPerKind();
    int tried = 0;
    int refused = 0;
    std::vector<std::string> faults;
    for (const ContentFile& file : files) {
        Json doc;
        std::string why;
        std::string text;
        ASSERT_TRUE(engine::ReadTextFile((assets / file.path).string(), text, why)) << file.path << ": " << why;
        ASSERT_TRUE(engine::ParseJson(text, doc, why)) << file.path << ": " << why;
        // The unbroken file loads, so every refusal below comes from the break.
        ASSERT_EQ(Load(tw.world(), file), std::vector<std::string>{}) << file.path;

        std::vector<Json::json_pointer> sites;
        CollectSites(doc, Json::json_pointer(), sites);
        for (const KindInfo& k : kKinds) {
            // Which sites this break applies to is found on a dry run (a copy each would make
            // the big scenes slow); only the sampled ones are made.
            std::vector<size_t> applies;
            for (size_t i = 0; i < sites.size(); ++i)
                if (Break(doc, sites[i], k.kind, true)) applies.push_back(i);
            for (size_t i : Sample(applies.size(), perKind)) {
                const Mutation m = *Break(doc, sites[applies[i]], k.kind, false);
                shadow.Replace(file.path, m.text);
                const std::vector<std::string> errors = Load(tw.world(), file);
                shadow.Restore(file.path);
                ++tried;
                const std::string what = file.path + " at " + m.where + " (" + k.name + ")";
                if (errors.empty()) {
                    if (k.mustRefuse) faults.push_back(what + ": loaded as if nothing were wrong");
                    continue;
                }
                ++refused;
                // Errors about a file this one names (a nested template that is missing or
                // broken) come first and name that file; the broken file's own say where.
                bool namesFile = false;
                for (const std::string& e : errors) {
                    if (e.rfind(file.path + ": ", 0) == 0) {
                        namesFile = true;
                        if (!NamesFileAndPlace(e)) faults.push_back(what + ": an error names no place: " + e);
                    } else if (!NamesAFile(e)) {
                        faults.push_back(what + ": an error names no file: " + e);
                    }
                }
                if (!namesFile) faults.push_back(what + ": no error names the file: " + errors.front());
            }
        }
    }
    EXPECT_GT(tried, 100) << "too few breaks were tried to mean anything";
    EXPECT_GT(refused, 0);
    for (const std::string& f : faults) ADD_FAILURE() << f;
    std::printf("hostile content: %zu files, %d broken copies, %d refused, %zu faults\n", files.size(), tried, refused,
                faults.size());
}

}  // namespace
