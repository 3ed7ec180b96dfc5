// The preference file as any bytes: a store reading it hands back each key's value or the
// caller's fallback, never a value the file does not hold; and what it saves reads back the same.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "FuzzSupport.h"
#include "engine/platform/Prefs.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/Json.h"

namespace {

using namespace engine;

constexpr int kIntFallback = 1234567;
constexpr float kFloatFallback = -7.25f;

// What GetInt may answer for a stored value: the value itself when it is a whole number
// an int can hold, else the fallback.
int ExpectedInt(const Json& v) {
    if (v.is_number_unsigned())
        return v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max()) ? v.get<int>() : kIntFallback;
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? static_cast<int>(i)
                                                                                            : kIntFallback;
    }
    return kIntFallback;
}

void CheckReads(Prefs& prefs, const Json& stored) {
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const std::string& key = it.key();
        FUZZ_CHECK(prefs.HasKey(key), key);
        FUZZ_CHECK(prefs.GetInt(key, kIntFallback) == ExpectedInt(*it), key + " = " + it->dump());
        const float f = prefs.GetFloat(key, kFloatFallback);
        FUZZ_CHECK(std::isfinite(f), key);
        if (!it->is_number()) FUZZ_CHECK(f == kFloatFallback, key + " = " + it->dump());
        if (it->is_string()) FUZZ_CHECK(prefs.GetString(key, "") == it->get<std::string>(), key);
        if (it->is_boolean()) FUZZ_CHECK(prefs.GetBool(key, !it->get<bool>()) == it->get<bool>(), key);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = fuzz::SharedWorld().world();
    Storage& storage = world.System<Storage>();
    const std::string path = storage.PathFor(Prefs::kFileName);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Json stored;
    std::string error;
    const bool readable = ParseJson(fuzz::AsText(data, size), stored, error) && stored.is_object();
    if (!readable) stored = Json::object();

    // A store made by hand, so every input is read from the file afresh.
    Prefs prefs(world);
    CheckReads(prefs, stored);

    // A change saves, and a fresh store reads every key back as it was.
    prefs.SetFloat("fuzz.volume", 0.5f);
    stored["fuzz.volume"] = 0.5;
    FUZZ_CHECK(prefs.Save(), "save failed");
    Prefs reread(world);
    CheckReads(reread, stored);
    FUZZ_CHECK(reread.GetFloat("fuzz.volume") == 0.5f, "the saved float did not come back");
    return 0;
}
