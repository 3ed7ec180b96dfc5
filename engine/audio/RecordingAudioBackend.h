#pragma once
// RecordingAudioBackend: the back end of headless runs and tests. Nothing is heard;
// every playback is written down with its clip, source, position and gain, so a test
// can assert exactly what a player would have heard and when.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"

namespace engine {

/// One recorded playback: what played, at what gain, from when to when.
struct AudioPlayback {
    std::shared_ptr<AudioClip> clip;
    std::string_view clipName;  // the clip's name (the playback holds the clip)
    Ref<AudioSource> source;   // tests false once the source is gone
    std::string_view sourcePath;  // the source object's path when it started (kept by the recorder)
    Vector3 position;
    float gain = 1;            // when it started
    float lastGain = 1;        // the latest gain it was given
    double startTime = 0;
    double endTime = -1;       // when it stopped or ran out; -1 while it sounds
    bool oneShot = false;
    bool loop = false;
    bool paused = false;
    uint64_t voice = 0;        // the id Start gave it
    /// True while it has not ended.
    bool Playing() const { return endTime < 0; }
};

/// Records every voice instead of playing it, so tests can assert what was heard.
class RecordingAudioBackend final : public AudioBackend {
public:
    /// The AudioBackend calls (see AudioBackend), recorded.
    const char* Name() const override { return "recording"; }
    uint64_t Start(const AudioVoiceStart& voice) override;
    void SetGain(uint64_t voice, float gain) override;
    void SetPaused(uint64_t voice, bool paused) override;
    void Stop(uint64_t voice, double time) override;

    /// Ended playbacks kept at least; older ones are let go, so a long headless run does
    /// not grow without end. Voices still sounding are always kept.
    static constexpr size_t kKeptHistory = 10000;

    /// The playbacks so far in start order: every one still sounding, and of the ended ones
    /// at least the latest kKeptHistory (all of them in any test that plays fewer).
    const std::vector<AudioPlayback>& Playbacks() const { return playbacks_; }
    /// Number of playbacks still sounding.
    ///
    /// A playback's sourcePath is the recorder's own copy, valid while the recorder lives.
    size_t PlayingCount() const;
    /// Forgets the history (voices still sounding are forgotten too).
    void Clear();

private:
    /// Lets go of the oldest ended playbacks once the history is twice kKeptHistory long.
    void TrimHistory();
    /// The playback of `voice` while it sounds, else null.
    AudioPlayback* Sounding(uint64_t voice);

    // In start order, so in order of voice id too: a voice is found by halving, and starting
    // one only appends (no index to grow), which keeps a shot's sound off the heap.
    std::vector<AudioPlayback> playbacks_;
    /// Every source path heard so far, once each: a sound from a source heard before copies
    /// nothing. The path is written into `pathScratch_` (its room kept) to be looked up.
    std::set<std::string, std::less<>> paths_;
    std::string pathScratch_;
    std::vector<const SceneObject*> pathChain_;
    /// The recorder's copy of `source`'s path.
    std::string_view InternPath(const SceneObject& source);
    size_t playing_ = 0;
    uint64_t nextId_ = 1;
};

}  // namespace engine
