/*
 * Plays voices as SDL_mixer chunks, one channel for each voice that gets one. Start decodes or
 * reuses the chunk, claims a channel and records the pairing in two maps, channelOf_ by voice and
 * ownerOf_ by channel, which must change together. Later calls look up the channel by voice id and
 * do nothing when the voice holds none, so callers need not know whether a sound really started.
 */
#include "engine/audio/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// Channels start at this number and double when all are busy: 32, 64, 128, then 256 at most.
constexpr int kFirstChannels = 32;
constexpr int kMostChannels = 256;
}  // namespace

SdlAudioBackend::~SdlAudioBackend() {
    if (!open_) return;
    // Playback is halted before the chunks are freed, as channels may still be reading them, and
    // the chunks go before the mixer closes.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Open(std::string& error) {
    if (open_) return true;
    // Audio already initialised elsewhere is left running: initedAudio_ records whether this
    // object started it and so must shut it down.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = std::string("no audio device: ") + SDL_GetError();
            return false;
        }
        initedAudio_ = true;
    }
    // Ogg support is a plug-in of SDL2_mixer; WAV works without it.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("Audio: Ogg Vorbis decoding is not available: ") + Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("the audio device would not open: ") + Mix_GetError();
        // Undoes the steps taken so far, since the destructor does nothing while open_ is false.
        Mix_Quit();
        if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedAudio_ = false;
        return false;
    }
    Mix_AllocateChannels(kFirstChannels);
    // ownerOf_ has one entry per allocated channel, so its size also serves as the channel count
    // in Start.
    ownerOf_.assign(kFirstChannels, 0);
    open_ = true;
    return true;
}

Mix_Chunk* SdlAudioBackend::ChunkFor(const AudioClip& clip) {
    if (clip.diskPath().empty()) return nullptr;  // made in code: nothing to hear
    if (auto it = chunks_.find(clip.diskPath()); it != chunks_.end()) return it->second;
    // A file that failed once is not decoded again, which spares the disk and the log on every
    // replay.
    if (std::find(failed_.begin(), failed_.end(), clip.diskPath()) != failed_.end()) return nullptr;
    Mix_Chunk* chunk = Mix_LoadWAV(clip.diskPath().c_str());
    if (!chunk) {
        Log::Error("Audio: " + clip.diskPath() + ": could not be decoded: " + Mix_GetError());
        failed_.push_back(clip.diskPath());
        return nullptr;
    }
    chunks_[clip.diskPath()] = chunk;
    return chunk;
}

int SdlAudioBackend::ChannelOf(uint64_t voice) const {
    auto it = channelOf_.find(voice);
    return it == channelOf_.end() ? -1 : it->second;
}

uint64_t SdlAudioBackend::Start(const AudioVoiceStart& v) {
    // An id is handed out even when nothing can be heard; it has no channel, so later calls with
    // it are ignored.
    const uint64_t id = nextId_++;
    if (!open_ || !v.clip) return id;
    Mix_Chunk* chunk = ChunkFor(*v.clip);
    if (!chunk) return id;
    // Channel -1 asks for any free one; a loop count of -1 repeats without end and 0 plays once.
    int channel = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(ownerOf_.size()) < kMostChannels) {
        // Every channel busy: grow, and try once more.
        const int more = std::min(kMostChannels, static_cast<int>(ownerOf_.size()) * 2);
        Mix_AllocateChannels(more);
        ownerOf_.resize(static_cast<size_t>(more), 0);
        channel = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
    }
    if (channel < 0) {
        Log::Warning(std::string("Audio: no free channel for ") + v.clip->name() + ": " + Mix_GetError());
        return id;
    }
    // The device may finish a sound a little before our clock does, and hand its channel
    // to the next voice; the old voice then no longer owns it and leaves it alone.
    if (uint64_t old = ownerOf_[static_cast<size_t>(channel)]) channelOf_.erase(old);
    ownerOf_[static_cast<size_t>(channel)] = id;
    channelOf_[id] = channel;
    // Must follow the channelOf_ entry, which SetGain looks up. It also replaces the volume the
    // channel kept from its previous voice.
    SetGain(id, v.gain);
    return id;
}

void SdlAudioBackend::SetGain(uint64_t voice, float gain) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    // NaN has to be replaced first, as clamp would let it through. A gain of 0.5 then gives 64 of
    // SDL_mixer's 128 steps.
    const float g = std::clamp(std::isfinite(gain) ? gain : 0.0f, 0.0f, 1.0f);
    Mix_Volume(ch, static_cast<int>(std::lround(g * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::SetPaused(uint64_t voice, bool paused) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    if (paused) Mix_Pause(ch);
    else Mix_Resume(ch);
}

void SdlAudioBackend::Stop(uint64_t voice, double) {
    const int ch = ChannelOf(voice);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    // Both maps are cleared, so the next voice on this channel finds no old owner to evict.
    ownerOf_[static_cast<size_t>(ch)] = 0;
    channelOf_.erase(voice);
}

}  // namespace engine
