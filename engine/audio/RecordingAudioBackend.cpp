#include "engine/audio/RecordingAudioBackend.h"

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"

namespace engine {

uint64_t RecordingAudioBackend::Start(const AudioVoiceStart& v) {
    AudioPlayback p;
    p.clip = v.clip;
    p.clipName = v.clip ? v.clip->name() : std::string();
    p.source = Ref<AudioSource>(const_cast<AudioSource*>(v.source));
    p.sourcePath = v.source ? v.source->object().Path() : std::string();
    p.position = v.position;
    p.gain = p.lastGain = v.gain;
    p.startTime = v.startTime;
    p.oneShot = v.oneShot;
    p.loop = v.loop;
    const uint64_t id = nextId_++;
    TrimHistory();
    index_[id] = playbacks_.size();
    playbacks_.push_back(std::move(p));
    return id;
}

void RecordingAudioBackend::TrimHistory() {
    if (playbacks_.size() < 2 * kKeptHistory) return;
    // Keep what still sounds (the music started first loops on) and the latest ended ones.
    const size_t firstKept = playbacks_.size() - kKeptHistory;
    std::vector<size_t> newIndex(playbacks_.size(), SIZE_MAX);
    std::vector<AudioPlayback> kept;
    kept.reserve(kKeptHistory + index_.size());
    for (size_t i = 0; i < playbacks_.size(); ++i) {
        if (i < firstKept && !playbacks_[i].Playing()) continue;
        newIndex[i] = kept.size();
        kept.push_back(std::move(playbacks_[i]));
    }
    playbacks_ = std::move(kept);
    for (auto& [voice, at] : index_) at = newIndex[at];
}

void RecordingAudioBackend::SetGain(uint64_t voice, float gain) {
    if (auto it = index_.find(voice); it != index_.end()) playbacks_[it->second].lastGain = gain;
}

void RecordingAudioBackend::SetPaused(uint64_t voice, bool paused) {
    if (auto it = index_.find(voice); it != index_.end()) playbacks_[it->second].paused = paused;
}

void RecordingAudioBackend::Stop(uint64_t voice, double time) {
    auto it = index_.find(voice);
    if (it == index_.end()) return;
    playbacks_[it->second].endTime = time;
    index_.erase(it);
}

size_t RecordingAudioBackend::PlayingCount() const { return index_.size(); }

void RecordingAudioBackend::Clear() {
    playbacks_.clear();
    index_.clear();
}

}  // namespace engine
