#pragma once
// Prefs: the preference store, prefs.json in the data directory. Typed values by key;
// Save() writes the file atomically, and the app saves unsaved changes at exit.
// A missing file is an empty store. A damaged one is reported once as an error and read
// as empty; it stays on disk untouched until the next Save().
#include <string>
#include <string_view>

#include "engine/core/Subsystem.h"
#include "engine/core/TypeInfo.h"

namespace engine {

class Prefs final : public Subsystem {
public:
    /// The file's name in the data directory.
    static constexpr const char* kFileName = "prefs.json";

    /// Made by world.System<Prefs>(); the file is read on first use.
    explicit Prefs(World& world) : Subsystem(world) {}

    /// True when `key` holds a value of any type.
    bool HasKey(std::string_view key);
    /// Removes `key` (nothing when absent).
    void DeleteKey(std::string_view key);
    /// Removes every key.
    void DeleteAll();

    /// The value of `key`, or `fallback` when absent or of another type (a float key
    /// reads as a float, never as an int; an int key also reads as a float).
    int GetInt(std::string_view key, int fallback = 0);
    float GetFloat(std::string_view key, float fallback = 0);
    std::string GetString(std::string_view key, std::string_view fallback = {});
    bool GetBool(std::string_view key, bool fallback = false);

    /// Stores a value, replacing any of another type. A non-finite float is refused (logged).
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    void SetBool(std::string_view key, bool value);

    /// Writes prefs.json now (atomically). False (logged) on failure.
    bool Save();
    /// Saves when something changed since the file was read or last saved (at exit).
    bool SaveIfChanged();

private:
    void EnsureLoaded();
    void Put(std::string_view key, Json value);

    Json values_ = Json::object();
    bool loaded_ = false;
    bool dirty_ = false;
};

}  // namespace engine
