#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace engine {

namespace {

// The suffix must be given in lower case, because only the file name's letters are lowered:
// "Shot.WAV" matches ".wav" but nothing matches ".WAV".
bool EndsWithNoCase(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Little-endian whatever the host: bytes 44 AC 00 00 (hex) give 44100. The top byte is widened
// before the shift, since shifting it as an int could reach the sign bit.
uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint64_t ReadU64(const unsigned char* p) { return ReadU32(p) | (uint64_t(ReadU32(p + 4)) << 32); }

// Largest sound file read, in bytes: far beyond any sound the game ships.
constexpr uintmax_t kMaxSoundBytes = 256u << 20;

// A WAV's chunks must fit in the file: a header that claims more than is there (4 GB of
// sound in a small file) is a broken file, not one to play as far as it goes.
// The size of the sound file at `path`, refused past kMaxSoundBytes.
bool SoundFileSize(const std::string& path, uintmax_t& size, std::string& error) {
    std::error_code ec;
    size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot be read: " + ec.message();
        return false;
    }
    if (size > kMaxSoundBytes) {
        error = "is too large for a sound clip";
        return false;
    }
    return true;
}

bool WavChunksFit(const std::string& path, std::string& error) {
    uintmax_t size = 0;
    if (!SoundFileSize(path, size, error)) return false;
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12];
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "is not a WAV file (no RIFF WAVE header)";
        return false;
    }
    if (uintmax_t{ReadU32(head + 4)} + 8 > size) {
        error = "is cut short: its header claims " + std::to_string(uintmax_t{ReadU32(head + 4)} + 8) + " bytes, the file has " +
                std::to_string(size);
        return false;
    }
    uintmax_t at = 12;
    while (at + 8 <= size) {
        unsigned char chunk[8];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) break;
        const uintmax_t length = ReadU32(chunk + 4);
        if (at + 8 + length > size) {
            error = "is cut short: its \"" + std::string(reinterpret_cast<const char*>(chunk), 4) + "\" chunk claims " +
                    std::to_string(length) + " bytes, the file has " + std::to_string(size - at - 8) + " after it";
            return false;
        }
        at += 8 + length + (length & 1);
    }
    return true;
}

// WAV: SDL reads every PCM flavour it supports; the length is the data size over the frame size.
bool ReadWav(const std::string& path, float& length, int& freq, int& channels, std::string& error) {
    if (!WavChunksFit(path, error)) return false;
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &bytes)) {
        error = std::string("is not a WAV file SDL can read: ") + SDL_GetError();
        return false;
    }
    SDL_FreeWAV(data);
    const int bytesPerSample = SDL_AUDIO_BITSIZE(wav.format) / 8;
    if (wav.freq <= 0 || wav.channels == 0 || bytesPerSample <= 0) {
        error = "has an unusable WAV format";
        return false;
    }
    freq = wav.freq;
    channels = wav.channels;
    length = static_cast<float>(static_cast<double>(bytes) / (static_cast<double>(wav.freq) * wav.channels * bytesPerSample));
    return true;
}

// Ogg Vorbis: the identification header (first packet) gives the rate; the granule
// position of the stream's last page is its total number of sample frames.
bool ReadOgg(const std::string& path, float& length, int& freq, int& channels, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    uintmax_t size = 0;
    if (!SoundFileSize(path, size, error)) return false;
    std::vector<unsigned char> b(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (b.size() < 28 + 30 || std::memcmp(b.data(), "OggS", 4) != 0) {
        error = "is not an Ogg file";
        return false;
    }
    const uint32_t serial = ReadU32(&b[14]);
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    if (packet + 30 > b.size() || b[packet] != 1 || std::memcmp(&b[packet + 1], "vorbis", 6) != 0) {
        error = "is an Ogg file without Vorbis sound (only Ogg Vorbis is played)";
        return false;
    }
    channels = b[packet + 11];
    freq = static_cast<int>(ReadU32(&b[packet + 12]));
    if (channels <= 0 || freq <= 0) {
        error = "has a broken Vorbis header";
        return false;
    }
    // Walk back to the last page of this stream.
    for (size_t i = b.size() - 27 + 1; i-- > 0;) {
        if (std::memcmp(&b[i], "OggS", 4) != 0 || ReadU32(&b[i + 14]) != serial) continue;
        const uint64_t granule = ReadU64(&b[i + 6]);
        // Header pages carry 0; a page on which no packet ends carries all ones.
        if (granule == 0 || granule == ~uint64_t{0}) continue;
        length = static_cast<float>(static_cast<double>(granule) / freq);
        return true;
    }
    error = "has no page of sound (truncated?)";
    return false;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::string& fullPath, std::string& error) {
    auto clip = std::make_shared<AudioClip>();
    bool ok = false;
    if (EndsWithNoCase(fullPath, ".wav")) ok = ReadWav(fullPath, clip->length_, clip->frequency_, clip->channels_, error);
    else if (EndsWithNoCase(fullPath, ".ogg")) ok = ReadOgg(fullPath, clip->length_, clip->frequency_, clip->channels_, error);
    else error = "is neither .wav nor .ogg";
    // A failed reader may have filled some fields already; the clip is dropped here, so callers
    // never see a half-read one.
    if (!ok) return nullptr;
    clip->diskPath_ = fullPath;
    clip->name_ = std::filesystem::path(fullPath).filename().string();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Make(std::string name, float lengthSeconds, int frequency, int channels) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // Negative and NaN lengths both fail the comparison and become 0.
    clip->length_ = lengthSeconds > 0 ? lengthSeconds : 0;
    clip->frequency_ = frequency;
    clip->channels_ = channels;
    return clip;
}

namespace {
// Runs during static initialisation; the variable exists only to make the call happen.
const bool g_registered = [] {
    AssetLoaders::Register(std::type_index(typeid(AudioClip)), "AudioClip", {".wav", ".ogg"},
                           [](const std::string& full, const std::string&, std::string& error)
                               -> std::shared_ptr<Asset> { return AudioClip::LoadFile(full, error); });
    return true;
}();
}  // namespace

}  // namespace engine
