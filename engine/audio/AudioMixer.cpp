/*
 * Builds a mixer from JSON and answers how loud each group is. FromJson fills the group list first
 * and then the exposed parameters, which refer to groups by index. At run time SetFloat stores an
 * override in a parameter, GroupVolumeDb prefers that override to the file's volume, and
 * GroupLevel multiplies the results up to the root. The override lives in the mixer object, so
 * everyone sharing it hears the change.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioGain.h"
#include "engine/core/Log.h"
#include "engine/reflect/FieldType.h"
#include "engine/reflect/Json.h"

namespace engine {

std::shared_ptr<AudioMixer> AudioMixer::FromJson(const Json& j, LoadContext& ctx) {
    // The context may already hold errors from earlier work, so success is judged by whether the
    // count grew. Reading goes on after most mistakes, to report them all in one pass.
    const size_t before = ctx.errors.size();
    if (!CheckMembers(j, {"groups", "exposed"}, ctx)) return nullptr;
    auto m = std::make_shared<AudioMixer>();

    ReadRequiredListMember(j, "groups", "group", ctx, [&](const Json& gj, size_t i) {
        if (!CheckMembers(gj, {"name", "parent", "volume"}, ctx)) return;
        AudioMixerGroup g;
        ReadMember(gj, "name", g.name, ctx, true);
        if (ReadMember(gj, "volume", g.volumeDb, ctx, false) &&
            (g.volumeDb < AudioGain::kSilentDb || g.volumeDb > AudioGain::kMaxDb)) {
            FieldScope vs(ctx, "volume");
            ctx.Error("volume is in dB between -80 and 20");
        }
        std::string parent;
        const bool hasParent = ReadMember(gj, "parent", parent, ctx, false);
        if (i == 0 && gj.contains("parent")) {
            FieldScope ps(ctx, "parent");
            ctx.Error("the first group is the root and has no parent");
        } else if (i > 0 && !gj.contains("parent")) {
            ctx.Error("every group after the first names its \"parent\"");
        } else if (hasParent) {
            // The group being read is not in the list yet, so this finds only earlier ones. A
            // group therefore cannot be its own parent or name a later one, and every parent index
            // is smaller than its child's.
            g.parent = m->FindGroup(parent);
            if (g.parent < 0) {
                FieldScope ps(ctx, "parent");
                ctx.Error("no group called \"" + parent + "\" listed before this one");
                // Keeps the index valid while the rest is read; the recorded error already means
                // the mixer will not be returned.
                g.parent = 0;
            }
        }
        if (g.name.empty()) {
            FieldScope ns(ctx, "name");
            ctx.Error("a group needs a name");
        } else if (m->FindGroup(g.name) >= 0) {
            FieldScope ns(ctx, "name");
            ctx.Error("duplicate group \"" + g.name + "\"");
        }
        m->groups_.push_back(std::move(g));
    });

    ReadListMember(j, "exposed", ctx, [&](const Json& ej) {
        if (!CheckMembers(ej, {"name", "group"}, ctx)) return;
        AudioMixerParameter p;
        std::string group;
        ReadMember(ej, "name", p.name, ctx, true);
        if (ReadMember(ej, "group", group, ctx, true)) {
            // Needs the complete group list, which is why "groups" is read before "exposed"
            // whatever their order in the file.
            p.group = m->FindGroup(group);
            FieldScope gs2(ctx, "group");
            if (p.group < 0) {
                ctx.Error("no group called \"" + group + "\"");
                p.group = 0;
            } else {
                // One parameter per group keeps the volume unambiguous: GroupVolumeDb takes the
                // first override it finds.
                for (const auto& other : m->parameters_)
                    if (other.group == p.group) ctx.Error("group \"" + group + "\" already has a parameter");
            }
        }
        if (m->FindParameter(p.name) >= 0) {
            FieldScope ns(ctx, "name");
            ctx.Error("duplicate parameter \"" + p.name + "\"");
        }
        m->parameters_.push_back(std::move(p));
    });
    return ctx.errors.size() == before ? m : nullptr;
}

std::shared_ptr<AudioMixer> AudioMixer::LoadFile(const std::string& fullPath, const std::string& assetPath,
                                                 std::string& error) {
    return LoadJsonAsset<AudioMixer>(fullPath, assetPath, error, FromJson);
}

int AudioMixer::FindGroup(std::string_view name) const {
    for (size_t i = 0; i < groups_.size(); ++i)
        if (groups_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioMixer::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
    const int i = FindParameter(name);
    if (i < 0) {
        Log::Warning("AudioMixer.SetFloat: no exposed parameter \"" + std::string(name) + "\" in " +
                     (assetPath().empty() ? std::string("this mixer") : assetPath()));
        return false;
    }
    // NaN has to be refused before the clamp, which would let it through because every comparison
    // with it is false. Infinities are simply clamped to the nearest limit.
    if (std::isnan(db)) {
        Log::Warning("AudioMixer.SetFloat: refused NaN for \"" + std::string(name) + "\"");
        return false;
    }
    // Replaces the group's own volume instead of adding to it: with -3 in the file, setting -10
    // gives -10, not -13. A request for 30 is stored as 20.
    parameters_[static_cast<size_t>(i)].valueDb = std::clamp(db, AudioGain::kSilentDb, AudioGain::kMaxDb);
    return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
    const int i = FindParameter(name);
    if (i < 0) return false;
    const AudioMixerParameter& p = parameters_[static_cast<size_t>(i)];
    // Without an override the caller gets the volume from the file. The group index needs no
    // check, as FromJson returns no mixer with an unresolved group.
    db = p.valueDb ? *p.valueDb : groups_[static_cast<size_t>(p.group)].volumeDb;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
    const int i = FindParameter(name);
    if (i < 0) return false;
    parameters_[static_cast<size_t>(i)].valueDb.reset();
    return true;
}

float AudioMixer::GroupVolumeDb(int group) const {
    // An index outside the list reads as 0 dB, which is unchanged loudness, not silence.
    if (group < 0 || static_cast<size_t>(group) >= groups_.size()) return 0;
    for (const auto& p : parameters_)
        if (p.group == group && p.valueDb) return *p.valueDb;
    return groups_[static_cast<size_t>(group)].volumeDb;
}

float AudioMixer::GroupLevel(int group) const {
    float level = 1;
    // Parents come before children in the list, so the chain always ends at the root.
    for (int g = group; g >= 0 && static_cast<size_t>(g) < groups_.size(); g = groups_[static_cast<size_t>(g)].parent)
        level *= AudioGain::DecibelsToLinear(GroupVolumeDb(g));
    return level;
}

namespace {
// Registers the loader during static initialisation, before main runs.
const bool g_registered = [] {
    AssetLoaders::Register(std::type_index(typeid(AudioMixer)), "AudioMixer", {".mixer.json"},
                           [](const std::string& full, const std::string& assetPath, std::string& error)
                               -> std::shared_ptr<Asset> { return AudioMixer::LoadFile(full, assetPath, error); });
    return true;
}();
}  // namespace

}  // namespace engine
