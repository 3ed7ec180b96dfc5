#pragma once
// AudioMixer: groups that sources play into (a Master with children such as "Music" and
// "SFX"), each with a volume in decibels, and exposed parameters that code turns at run
// time ("MusicVolume" -> the Music group's volume). A group's level is the product of its
// own and every ancestor's linear level. Read from Assets/Data/<Name>.mixer.json:
//
//   { "groups": [ {"name": "Master"},
//                 {"name": "Music", "parent": "Master", "volume": 0},
//                 {"name": "SFX", "parent": "Master", "volume": -3} ],
//     "exposed": [ {"name": "MusicVolume", "group": "Music"},
//                  {"name": "SFXVolume", "group": "SFX"} ] }
//
// The first group is the root; every other names a parent listed before it. Volumes are
// decibels in [-80, 20]; -80 is silent.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/Context.h"
#include "engine/scene/Asset.h"

namespace engine {

/// A group: its name, parent and own volume in dB.
struct AudioMixerGroup {
    std::string name;
    int parent = -1;        // index of the parent group; -1 for the root
    float volumeDb = 0;     // as written in the file
};

/// An exposed parameter: the group whose volume it sets.
struct AudioMixerParameter {
    std::string name;
    int group = 0;                   // the group whose volume it drives
    std::optional<float> valueDb;    // set at run time; empty: the group's own volume
};

/// A mixer asset (Assets/Data/*.mixer.json): groups in a tree, and exposed decibel parameters.
class AudioMixer : public Asset {
public:
    /// Reads a mixer from JSON; null with every error in `ctx` when anything is wrong.
    static std::shared_ptr<AudioMixer> FromJson(const Json& j, LoadContext& ctx);
    /// Reads a .mixer.json file; null with `error` set when it is missing or broken.
    static std::shared_ptr<AudioMixer> LoadFile(const std::string& fullPath, const std::string& assetPath,
                                                std::string& error);

    /// Sets exposed parameter `name` to `db` (clamped to [-80, 20]). False, with a
    /// warning, for an unknown name or a value that is not a number.
    bool SetFloat(std::string_view name, float db);
    /// The parameter's current value in dB; false (leaving `db` alone) for an unknown name.
    bool GetFloat(std::string_view name, float& db) const;
    /// Returns the parameter to the group's own volume; false for an unknown name.
    bool ClearFloat(std::string_view name);

    /// Index of the group called `name`, or -1.
    int FindGroup(std::string_view name) const;
    /// Current volume of one group in dB (its parameter's value when set).
    float GroupVolumeDb(int group) const;
    /// Linear level heard through `group`: its level times every ancestor's.
    float GroupLevel(int group) const;

    /// The groups and the exposed parameters, in file order.
    const std::vector<AudioMixerGroup>& groups() const { return groups_; }
    const std::vector<AudioMixerParameter>& parameters() const { return parameters_; }

private:
    int FindParameter(std::string_view name) const;

    std::vector<AudioMixerGroup> groups_;
    std::vector<AudioMixerParameter> parameters_;
};

}  // namespace engine
