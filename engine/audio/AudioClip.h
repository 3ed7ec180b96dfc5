#pragma once
// AudioClip: a sound file (WAV or Ogg Vorbis) under Assets/, known by its length. The
// file is only read for its format and length here; a real audio device decodes it the
// first time it is played. Content writes a clip field as its path ("Audio/Shot.wav").
#include <memory>
#include <string>

#include "engine/scene/Asset.h"

namespace engine {

/// A sound file (WAV or OGG) known by its format and length; the samples are read by the back end.
class AudioClip : public Asset {
public:
    /// Reads the format and length of a .wav or .ogg file on disk; null with `error` on failure.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& fullPath, std::string& error);
    /// A clip made in code (tests, generated sounds) with a length but no sound data.
    static std::shared_ptr<AudioClip> Make(std::string name, float lengthSeconds, int frequency = 44100,
                                           int channels = 1);

    /// Seconds of one play-through.
    float length() const { return length_; }
    /// Sample frames per second and channel count of the file.
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    /// File name without folders ("Shot.wav"), or the name given to Make.
    const std::string& name() const { return name_; }
    /// Where the sound data lives on disk; empty for clips made in code.
    const std::string& diskPath() const { return diskPath_; }

private:
    std::string name_;
    std::string diskPath_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
};

}  // namespace engine
