/*
 * Keeps typed values by key in one JSON object, values_, which is read from Storage lazily: every
 * getter, setter and delete goes through EnsureLoaded first. Getters check the stored type and
 * range and return the fallback on a mismatch, while setters funnel into Put. Changes stay in
 * memory under dirty_ until Save writes the whole object back.
 */
#include "engine/platform/Prefs.h"

#include <cmath>
#include <limits>

#include "engine/math/Format.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Storage.h"
#include "engine/reflect/Json.h"

namespace engine {

void Prefs::EnsureLoaded() {
    if (loaded_) return;
    // Set before the read, so a damaged file is parsed and logged once and later calls keep the
    // empty object.
    loaded_ = true;
    Storage& storage = world().System<Storage>();
    if (!storage.Exists(kFileName)) return;
    std::string why;
    std::optional<std::string> text = storage.Read(kFileName, &why);
    Json doc;
    if (text && ParseJson(*text, doc, why) && doc.is_object()) {
        values_ = std::move(doc);
        return;
    }
    if (text && why.empty()) why = "it does not hold an object {...}";
    // Keep the damaged file: the player may want it back, and only a deliberate save replaces it.
    Log::Error("Preferences file " + storage.PathFor(kFileName) + " is damaged (" + why +
               "); starting with empty preferences. It is replaced at the next save.");
}

bool Prefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return values_.contains(key);
}

void Prefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void Prefs::DeleteAll() {
    EnsureLoaded();
    if (!values_.empty()) dirty_ = true;
    values_ = Json::object();
}

int Prefs::GetInt(std::string_view key, int fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !(it->is_number_integer() || it->is_number_unsigned())) return fallback;
    // Read above 2^63 as signed, a hand-edited huge number would come back negative.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return fallback;
    // Only negatives or values up to the int maximum get here: 3000000000 has already returned the
    // fallback, and -3000000000 fits int64_t but fails the next check.
    const auto v = it->get<int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(v);
}

float Prefs::GetFloat(std::string_view key, float fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number()) return fallback;
    const double d = it->get<double>();
    // Tested before narrowing, since converting an out-of-range double to float is undefined; a
    // stored 1e39 gives the fallback.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
    return static_cast<float>(d);
}

std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::string(fallback);
    return it->get<std::string>();
}

bool Prefs::GetBool(std::string_view key, bool fallback) {
    EnsureLoaded();
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_boolean()) return fallback;
    return it->get<bool>();
}

void Prefs::Put(std::string_view key, Json value) {
    EnsureLoaded();
    // An absent key is inserted here as null, whose type differs from whatever the setters pass,
    // so a new key marks the store dirty.
    Json& slot = values_[std::string(key)];
    // Keep the float/int distinction: 1.0f must stay a float when written back.
    if (slot != value || slot.type() != value.type()) {
        slot = std::move(value);
        dirty_ = true;
    }
}

void Prefs::SetInt(std::string_view key, int value) { Put(key, value); }

void Prefs::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        Log::Error("Prefs: \"" + Excerpt(key) + "\" cannot hold a value that is not a finite number");
        return;
    }
    Put(key, static_cast<double>(value));
}

void Prefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }
void Prefs::SetBool(std::string_view key, bool value) { Put(key, value); }

bool Prefs::Save() {
    // Without this, a Save before any other call would replace the existing file with an empty
    // object.
    EnsureLoaded();
    if (!world().System<Storage>().Write(kFileName, WriteJson(values_))) return false;
    // Cleared only after a successful write, so a failed one is tried again by the next
    // SaveIfChanged.
    dirty_ = false;
    return true;
}

bool Prefs::SaveIfChanged() { return dirty_ ? Save() : true; }

}  // namespace engine
