#include "engine/audio/RecordingAudioBackend.h"

#include <algorithm>
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneObject.h"

namespace engine {

uint64_t RecordingAudioBackend::Start(const AudioVoiceStart& v) {
    AudioPlayback p;
    p.clip = v.clip;
    if (p.clip) p.clipName = p.clip->name();
    p.source = Ref<AudioSource>(const_cast<AudioSource*>(v.source));
    if (v.source) p.sourcePath = InternPath(v.source->object());
    p.position = v.position;
    p.gain = p.lastGain = v.gain;
    p.startTime = v.startTime;
    p.oneShot = v.oneShot;
    p.loop = v.loop;
    p.voice = nextId_++;
    // The history takes its full room at the first voice (the pages are touched only as it
    // fills), so a long run's sounds never move it.
    if (playbacks_.capacity() == 0) playbacks_.reserve(2 * kKeptHistory);
    TrimHistory();
    playbacks_.push_back(std::move(p));
    ++playing_;
    return playbacks_.back().voice;
}

std::string_view RecordingAudioBackend::InternPath(const SceneObject& source) {
    // Root first, names joined by "/", as SceneObject::Path writes it.
    pathChain_.clear();
    for (const SceneObject* o = &source; o; o = o->transform().parent() ? &o->transform().parent()->object() : nullptr)
        pathChain_.push_back(o);
    pathScratch_.clear();
    for (auto it = pathChain_.rbegin(); it != pathChain_.rend(); ++it) {
        if (it != pathChain_.rbegin()) pathScratch_ += '/';
        pathScratch_ += (*it)->name();
    }
    auto found = paths_.find(std::string_view(pathScratch_));
    if (found == paths_.end()) found = paths_.insert(pathScratch_).first;
    return *found;
}

void RecordingAudioBackend::TrimHistory() {
    if (playbacks_.size() < 2 * kKeptHistory) return;
    // Keep what still sounds (the music started first loops on) and the latest ended ones.
    // Compacted in place, in order, so the storage stays.
    const size_t firstKept = playbacks_.size() - kKeptHistory;
    size_t out = 0;
    for (size_t i = 0; i < playbacks_.size(); ++i) {
        if (i < firstKept && !playbacks_[i].Playing()) continue;
        if (out != i) playbacks_[out] = std::move(playbacks_[i]);
        ++out;
    }
    playbacks_.erase(playbacks_.begin() + static_cast<std::ptrdiff_t>(out), playbacks_.end());
}

AudioPlayback* RecordingAudioBackend::Sounding(uint64_t voice) {
    auto it = std::lower_bound(playbacks_.begin(), playbacks_.end(), voice,
                               [](const AudioPlayback& p, uint64_t id) { return p.voice < id; });
    return it != playbacks_.end() && it->voice == voice && it->Playing() ? &*it : nullptr;
}

void RecordingAudioBackend::SetGain(uint64_t voice, float gain) {
    if (AudioPlayback* p = Sounding(voice)) p->lastGain = gain;
}

void RecordingAudioBackend::SetPaused(uint64_t voice, bool paused) {
    if (AudioPlayback* p = Sounding(voice)) p->paused = paused;
}

void RecordingAudioBackend::Stop(uint64_t voice, double time) {
    AudioPlayback* p = Sounding(voice);
    if (!p) return;
    p->endTime = time;
    --playing_;
}

size_t RecordingAudioBackend::PlayingCount() const { return playing_; }

void RecordingAudioBackend::Clear() {
    playbacks_.clear();
    playing_ = 0;
}

}  // namespace engine
