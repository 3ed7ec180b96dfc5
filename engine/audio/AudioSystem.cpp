/*
 * Links the world's audio sources and listeners to one back end, made on demand by Backend.
 * Sources register here, fetch the back end for each start, stop or pause, and are ticked from
 * FrameEnd, during which they call back for the listener position and default mixer. Sources and
 * listeners are held as raw pointers, so each must be removed before it is destroyed. Emptied
 * voice lists are pooled for reuse by later sources.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

AudioSystem::AudioSystem(World& world) : Subsystem(world) {}

void AudioSystem::UseRecordingBackend(bool recording) {
    if (recording == recording_) return;
    recording_ = recording;
    // Chosen before the first sound as a rule; a later change starts afresh on the other one.
    backend_.reset();
    // sdl_ points into the back end just freed, so it must not outlive it; clearing sdlTried_ lets
    // a newly made device back end be opened.
    sdl_ = nullptr;
    sdlTried_ = false;
}

AudioSystem::~AudioSystem() = default;

AudioBackend& AudioSystem::Backend() {
    if (!backend_) {
        if (recording_) {
            backend_ = std::make_unique<RecordingAudioBackend>();
        } else {
            auto sdl = std::make_unique<SdlAudioBackend>();
            sdl_ = sdl.get();
            backend_ = std::move(sdl);
        }
    }
    if (sdl_ && !sdlTried_) {
        // Set before opening, so the device is tried once per back end and later calls go straight
        // to the return.
        sdlTried_ = true;
        std::string error;
        if (!sdl_->Open(error)) {
            Log::Warning("Audio: " + error + "; sounds are recorded instead of played");
            // Cleared because the assignment below destroys the object it points to. recording_
            // stays false, so UsesRecordingBackend reports the choice made, not this fallback.
            sdl_ = nullptr;
            backend_ = std::make_unique<RecordingAudioBackend>();
        }
    }
    return *backend_;
}

RecordingAudioBackend* AudioSystem::Recording() { return dynamic_cast<RecordingAudioBackend*>(&Backend()); }

const char* AudioSystem::BackendName() { return Backend().Name(); }

double AudioSystem::Now() const { return world().time().unscaledTime; }

void AudioSystem::FrameEnd() {
    const float dt = world().time().unscaledDeltaTime;
    ticking_ = true;
    // The count is fixed up front and sources are reached by index, so one added during a tick may
    // reallocate the vector without harm and gets its first tick next frame.
    const size_t n = sources_.size();
    for (size_t i = 0; i < n; ++i)
        if (AudioSource* s = sources_[i]) s->Tick(*this, dt);
    ticking_ = false;
    // Closes the gaps that RemoveSource left while ticking, keeping the order of the rest.
    sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
}

bool AudioSystem::ListenerPosition(Vector3& out) const {
    if (listeners_.empty()) return false;
    if (listeners_.size() > 1 && !warnedListeners_) {
        warnedListeners_ = true;
        Log::Warning("Audio: " + std::to_string(listeners_.size()) +
                         " audio listeners are enabled; sound is heard from the first",
                     listeners_.front());
    }
    out = listeners_.front()->transform().position();
    return true;
}

void AudioSystem::WarnNoListener() {
    if (warnedListener_) return;
    warnedListener_ = true;
    Log::Warning("Audio: no AudioListener is enabled; spatial sounds are heard at full volume");
}

void AudioSystem::AddSource(AudioSource& s) { sources_.push_back(&s); }

void AudioSystem::RemoveSource(AudioSource& s) {
    auto it = std::find(sources_.begin(), sources_.end(), &s);
    if (it == sources_.end()) return;
    // Erasing during FrameEnd would shift later sources down, so one would be skipped and the
    // fixed count would run past the end.
    if (ticking_) *it = nullptr;
    else sources_.erase(it);
}

namespace {
// Most sources play one clip and a few shots over it.
constexpr size_t kVoiceListCapacity = 4;
// Limits the storage held after a burst of sources; lists beyond this are left to their owner to
// free.
constexpr size_t kSpareVoiceLists = 256;
}  // namespace

void AudioSystem::TakeVoiceList(std::vector<AudioVoice>& list) {
    if (!list.empty()) return;
    if (!spareVoiceLists_.empty()) {
        // Takes the most recently returned list, whose capacity comes along with it.
        list = std::move(spareVoiceLists_.back());
        spareVoiceLists_.pop_back();
    }
    if (list.capacity() < kVoiceListCapacity) list.reserve(kVoiceListCapacity);
}

void AudioSystem::KeepVoiceList(std::vector<AudioVoice>& list) {
    list.clear();
    if (list.capacity() == 0 || spareVoiceLists_.size() >= kSpareVoiceLists) return;
    // Room for the whole pool is reserved at the first return, so later returns never reallocate
    // it.
    if (spareVoiceLists_.capacity() == 0) spareVoiceLists_.reserve(kSpareVoiceLists);
    spareVoiceLists_.push_back(std::move(list));
    list.clear();
}

void AudioSystem::AddListener(AudioListener& l) {
    // Adding a listener twice has no effect. Order matters: ListenerPosition uses the first entry.
    if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.push_back(&l);
}

void AudioSystem::RemoveListener(AudioListener& l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), &l), listeners_.end());
}

}  // namespace engine
