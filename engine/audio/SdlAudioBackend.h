#pragma once
// SdlAudioBackend: plays voices on the real audio device through SDL2_mixer, one mixer
// channel per voice. The device is opened on first use; Open() says whether that worked
// (the audio system falls back to recording when it did not). Clips are decoded the
// first time they play and kept until the back end closes.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

/// Plays voices through SDL_mixer on the sound device.
class SdlAudioBackend final : public AudioBackend {
public:
    SdlAudioBackend() = default;
    /// Stops its voices and closes the device if it opened it.
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// Opens the device (once). False, with `error` set, when there is none to open.
    bool Open(std::string& error);
    /// True once the device is open.
    bool IsOpen() const { return open_; }

    /// The AudioBackend calls (see AudioBackend), on SDL_mixer channels.
    const char* Name() const override { return "sdl"; }
    uint64_t Start(const AudioVoiceStart& voice) override;
    void SetGain(uint64_t voice, float gain) override;
    void SetPaused(uint64_t voice, bool paused) override;
    void Stop(uint64_t voice, double time) override;

    /// Mixer channels in use by voices this back end started and still owns.
    size_t ActiveChannels() const { return channelOf_.size(); }

private:
    Mix_Chunk* ChunkFor(const AudioClip& clip);
    int ChannelOf(uint64_t voice) const;

    bool open_ = false;
    bool initedAudio_ = false;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // by disk path
    std::vector<std::string> failed_;                      // clips that would not decode (logged once)
    std::unordered_map<uint64_t, int> channelOf_;          // voice -> channel
    std::vector<uint64_t> ownerOf_;                        // channel -> voice (0: none)
    uint64_t nextId_ = 1;
};

}  // namespace engine
