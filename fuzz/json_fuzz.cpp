// The strict JSON reader every content file goes through: it never crashes or throws, a
// refusal says where (line and column), and what it accepts is within its promises (no
// nesting past the cap, no key twice in one object) and writes back to the same text.
#include <set>
#include <vector>

#include "FuzzSupport.h"
#include "engine/reflect/Json.h"

namespace {

using engine::Json;

int Depth(const Json& j) {
    int deepest = 0;
    if (j.is_array() || j.is_object())
        for (const Json& e : j) deepest = std::max(deepest, Depth(e));
    return (j.is_array() || j.is_object()) ? deepest + 1 : 0;
}

// Walks the text again with the library's event reader and records whether some object
// names one key twice, with the keys as decoded ("\u0061" and "a" are the same key).
struct DuplicateKeyFinder : nlohmann::json_sax<Json> {
    std::vector<std::set<std::string>> objects;
    bool duplicate = false;

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override {
        objects.emplace_back();
        return true;
    }
    bool key(string_t& k) override {
        if (!objects.back().insert(k).second) duplicate = true;
        return true;
    }
    bool end_object() override {
        objects.pop_back();
        return true;
    }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    Json doc;
    std::string error;
    if (!engine::ParseJson(text, doc, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0, error);
        return 0;
    }
    FUZZ_CHECK(Depth(doc) <= engine::kMaxJsonDepth, "nested past the cap");
    // A NUL is part of no value: text holding one was cut short by it, however it parsed.
    FUZZ_CHECK(text.find('\0') == std::string_view::npos, "text with a NUL byte was accepted");
    DuplicateKeyFinder keys;
    Json::sax_parse(text.begin(), text.end(), &keys);
    FUZZ_CHECK(!keys.duplicate, "a key given twice in one object was accepted");

    // What was read writes out as text that reads back to the same thing.
    const std::string written = engine::WriteJson(doc);
    Json again;
    FUZZ_CHECK(engine::ParseJson(written, again, error), error);
    FUZZ_CHECK(engine::WriteJson(again) == written, written);
    return 0;
}
