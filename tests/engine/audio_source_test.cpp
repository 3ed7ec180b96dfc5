// Sources on the recording back end (and once on SDL's dummy device): what plays, for
// how long, at what gain.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioGain.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using testing::TestWorld;

// Plays clips through AudioSource and reads back from RecordingAudioBackend which playbacks
// started, when they ended and at what gain. Time moves only through TestWorld::Step, at 1/60 s a
// frame, so lengths are checked by counting frames and no test waits for real sound. Source tests
// mostly build a Scene and make clips from just a name and a length, while the clip tests load
// real or deliberately broken files. The last two tests switch the recorder off and choose SDL's
// audio driver through an environment variable, which has to be set before the device is opened.
std::string Fixture(const char* name) { return std::string(PEEKSHOT_SOURCE_DIR) + "/tests/engine/audio_fixtures/" + name; }

// A world with one source and one listener, both at the scene root. The world owns the objects, so
// the pointers are good only until their object is destroyed.
struct Scene {
    TestWorld tw;
    AudioSource* source = nullptr;
    SceneObject* listener = nullptr;

    Scene() {
        auto& o = tw->CreateObject("Speaker");
        source = &o.AddComponent<AudioSource>();
        listener = &tw->CreateObject("Camera");
        listener->AddComponent<AudioListener>();
    }
    // Recording() is null when the world plays on a device, so this may be used only while the
    // recorder is the back end.
    RecordingAudioBackend& rec() { return *tw->System<AudioSystem>().Recording(); }
};

TEST(AudioSourceTest, IsPlayingEndsAfterTheClipLength) {
    Scene s;
    s.tw.Step(1);
    s.source->clip = AudioClip::Make("beep", 0.5f);
    s.source->Play();
    ASSERT_EQ(s.rec().Playbacks().size(), 1u);
    // One frame has already passed, so the start is not at zero and the end has to be checked
    // relative to it.
    const double started = s.rec().Playbacks()[0].startTime;
    s.tw.Step(29);  // 29/60 s
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_NEAR(s.source->time(), 29.0f / 60.0f, 1e-4f);
    s.tw.Step(1);  // 30/60 s = the clip's length
    EXPECT_FALSE(s.source->isPlaying());
    // A finished clip reads as time 0, not as its full length.
    EXPECT_EQ(s.source->time(), 0.0f);
    const AudioPlayback& p = s.rec().Playbacks()[0];
    EXPECT_EQ(p.clipName, "beep");
    EXPECT_FALSE(p.oneShot);
    EXPECT_NEAR(p.endTime - started, 0.5, 1e-4);
    EXPECT_EQ(s.rec().PlayingCount(), 0u);
}

// The recorder names each playback's source by its path as it was when the sound started,
// and keeps that name after the source moves, is renamed or is gone.
TEST(AudioSourceTest, RecordedSourcePathIsTheOneAtTheStart) {
    Scene s;
    SceneObject& rig = s.tw->CreateObject("Rig");
    s.source->transform().SetParent(&rig.transform());
    s.source->PlayOneShot(AudioClip::Make("a", 1.0f));
    s.source->object().SetName("Horn");
    s.source->PlayOneShot(AudioClip::Make("b", 1.0f));
    // Moving the speaker out of Rig before Rig is destroyed keeps it alive for the third sound,
    // and makes its path plain "Horn".
    s.source->transform().SetParent(nullptr);
    s.source->PlayOneShot(AudioClip::Make("c", 1.0f));
    s.tw->Destroy(rig);
    s.tw.Step(1);
    const auto& heard = s.rec().Playbacks();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].sourcePath, "Rig/Speaker");
    EXPECT_EQ(heard[1].sourcePath, "Rig/Horn");
    EXPECT_EQ(heard[2].sourcePath, "Horn");
}

TEST(AudioSourceTest, LoopedSourceStaysPlayingOnUnscaledTime) {
    Scene s;
    s.source->clip = AudioClip::Make("music", 0.5f);
    s.source->loop = true;
    s.source->Play();
    s.tw->time().timeScale = 0;  // a paused game keeps its music
    s.tw.Step(75);               // 1.25 s
    EXPECT_TRUE(s.source->isPlaying());
    // 75 frames are 1.25 s. Two whole rounds of the 0.5 s clip take 1.0 s, which leaves 0.25 s
    // into the third.
    EXPECT_NEAR(s.source->time(), 0.25f, 1e-3f);
    EXPECT_EQ(s.rec().Playbacks().size(), 1u) << "a loop is one playback";
    EXPECT_TRUE(s.rec().Playbacks()[0].loop);
    s.source->Stop();
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_FALSE(s.rec().Playbacks()[0].Playing());
}

TEST(AudioSourceTest, OneShotsOverlapAndEachEndsOnItsOwn) {
    Scene s;
    s.source->volume = 0.8f;
    auto shot = AudioClip::Make("shot", 0.5f);
    s.source->PlayOneShot(shot, 0.5f);
    s.tw.Step(10);
    s.source->PlayOneShot(shot, 1.0f);
    EXPECT_EQ(s.source->VoiceCount(), 2);
    ASSERT_EQ(s.rec().Playbacks().size(), 2u);
    EXPECT_TRUE(s.rec().Playbacks()[0].oneShot);
    // A one-shot's gain is the source volume times its own scale: 0.8 * 0.5 = 0.4 here, and 0.8 *
    // 1.0 = 0.8 for the next.
    EXPECT_NEAR(s.rec().Playbacks()[0].gain, 0.4f, 1e-6f);
    EXPECT_NEAR(s.rec().Playbacks()[1].gain, 0.8f, 1e-6f);
    EXPECT_EQ(s.source->time(), 0.0f) << "time belongs to the source's own clip";

    // Frame 30 in all: the first shot has had 30 frames and ends, while the second, started at
    // frame 10, has had 20 and needs 10 more.
    s.tw.Step(20);  // the first has had its 0.5 s
    EXPECT_EQ(s.source->VoiceCount(), 1);
    EXPECT_TRUE(s.source->isPlaying());
    EXPECT_FALSE(s.rec().Playbacks()[0].Playing());
    EXPECT_TRUE(s.rec().Playbacks()[1].Playing());
    s.tw.Step(10);
    EXPECT_FALSE(s.source->isPlaying());

    s.source->PlayOneShot(shot);
    s.source->PlayOneShot(shot);
    s.source->Stop();
    EXPECT_EQ(s.rec().PlayingCount(), 0u) << "Stop silences one-shots too";
}

TEST(AudioSourceTest, RecordedGainFollowsMixerDistanceAndBlend) {
    Scene s;
    // The lambda runs at once and its result is dereferenced to build the shared mixer, so the
    // JSON has to load. SFX is a child of Master, and its volume is exposed under the name
    // SFXVolume.
    auto mixer = std::make_shared<AudioMixer>(*[] {
        LoadContext ctx;
        return AudioMixer::FromJson(Json::parse(R"({"groups": [{"name": "Master"}, {"name": "SFX", "parent": "Master"}],
                                                   "exposed": [{"name": "SFXVolume", "group": "SFX"}]})"),
                                    ctx);
    }());
    // In decibels: 10^(-6.0206 / 20) is 0.5, so the group halves the gain.
    mixer->SetFloat("SFXVolume", -6.0206f);
    s.source->mixer = mixer;
    s.source->outputGroup = "SFX";
    s.source->volume = 0.8f;
    s.source->spatialBlend = 1;
    s.source->minDistance = 2;
    s.source->maxDistance = 10;
    s.source->transform().SetPosition({6, 0, 0});
    s.listener->transform().SetPosition({0, 0, 0});
    s.source->clip = AudioClip::Make("engine", 1.0f);
    s.source->loop = true;
    s.source->Play();
    const AudioPlayback& p = s.rec().Playbacks()[0];
    // Volume 0.8, times 0.5 from the mixer, times 0.5 for distance: 6 is halfway between
    // minDistance 2 and maxDistance 10, (10 - 6) / (10 - 2). The result is 0.2, already in place
    // at Play without a step.
    EXPECT_NEAR(p.gain, 0.8f * 0.5f * 0.5f, 1e-4f);
    EXPECT_EQ(p.position.x, 6.0f);
    EXPECT_EQ(p.sourcePath, "Speaker");

    s.source->transform().SetPosition({15, 0, 0});  // beyond max distance
    s.tw.Step(1);
    // Later changes show in lastGain, and only after a step has passed them on to the back end.
    EXPECT_EQ(s.rec().Playbacks()[0].lastGain, 0.0f);
    s.source->spatialBlend = 0;  // flat: distance no longer counts
    s.tw.Step(1);
    // Without distance only volume and mixer are left: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(s.rec().Playbacks()[0].lastGain, 0.4f, 1e-4f);
    mixer->SetFloat("SFXVolume", -80);
    s.tw.Step(1);
    // -80 dB counts as full silence. Plain conversion would give 0.0001 and a small gain above
    // zero, which this exact comparison would reject.
    EXPECT_EQ(s.rec().Playbacks()[0].lastGain, 0.0f);
    mixer->ClearFloat("SFXVolume");
    s.tw.Step(1);
    // Clearing the exposed value brings the group back to its level from the JSON, which sets no
    // volume, so only the source's 0.8 remains.
    EXPECT_NEAR(s.rec().Playbacks()[0].lastGain, 0.8f, 1e-4f);
}

TEST(AudioSourceTest, UnknownGroupPlaysUnmixedWithOneWarning) {
    Scene s;
    s.source->outputGroup = "Voices";
    s.source->clip = AudioClip::Make("line", 1.0f);
    s.source->Play();
    s.tw.Step(3);
    // One warning after a Play and three steps: the group is looked up again as gains are updated,
    // but the message must not repeat every frame.
    EXPECT_EQ(s.tw.log().Count(LogLevel::Warning), 1);
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Warning, "\"Voices\""));
    EXPECT_NEAR(s.rec().Playbacks()[0].gain, 1.0f, 1e-6f);
}

TEST(AudioSourceTest, DisabledOrInactiveSourceStopsAndRefusesToPlay) {
    Scene s;
    s.source->clip = AudioClip::Make("hum", 5.0f);
    s.source->Play();
    s.source->object().SetActive(false);
    EXPECT_FALSE(s.source->isPlaying());
    EXPECT_FALSE(s.rec().Playbacks()[0].Playing());
    s.source->Play();
    EXPECT_TRUE(s.tw.log().Contains(LogLevel::Warning, "disabled or inactive"));
    // The refused Play leaves no trace in the record, so the count is still that of the first one.
    EXPECT_EQ(s.rec().Playbacks().size(), 1u);

    s.source->object().SetActive(true);
    s.source->playOnAwake = true;
    // Turned off first so that the next line is a real change from disabled to enabled, which is
    // what starts a source with playOnAwake.
    s.source->SetEnabled(false);
    s.source->SetEnabled(true);  // play on awake: enabling plays
    EXPECT_TRUE(s.source->isPlaying());
    s.tw->Destroy(s.source->object());
    s.tw.Step(1);
    EXPECT_EQ(s.rec().PlayingCount(), 0u) << "a destroyed source's voices end with it";
    // The record outlives the source: its reference reads as empty once the object is gone,
    // instead of pointing at freed memory.
    EXPECT_FALSE(s.rec().Playbacks().back().source);
}

TEST(AudioSourceTest, PauseHoldsTheClock) {
    Scene s;
    s.source->clip = AudioClip::Make("tune", 0.5f);
    s.source->Play();
    s.tw.Step(15);
    s.source->Pause();
    EXPECT_FALSE(s.source->isPlaying());
    // A full second, twice the clip's length. If the clock ran on during the pause, the clip would
    // be over before UnPause.
    s.tw.Step(60);
    s.source->UnPause();
    EXPECT_TRUE(s.source->isPlaying());
    // Still the 15 frames from before the pause, 15 / 60 = 0.25 s, so 15 more frames finish the
    // 0.5 s clip.
    EXPECT_NEAR(s.source->time(), 0.25f, 1e-4f);
    s.tw.Step(15);
    EXPECT_FALSE(s.source->isPlaying());
}

// ---- clips from files ------------------------------------------------------------------------

void WriteWav8BitStereo(const std::string& path, int rate, int frames) {
    // Two bytes a frame: one for each of the two channels.
    const uint32_t dataBytes = static_cast<uint32_t>(frames * 2);
    std::ofstream f(path, std::ios::binary);
    // WAV numbers are little-endian, so they are written byte by byte, lowest first, whatever the
    // byte order of the machine.
    auto u32 = [&](uint32_t v) { f.put(char(v)).put(char(v >> 8)).put(char(v >> 16)).put(char(v >> 24)); };
    auto u16 = [&](uint16_t v) { f.put(char(v)).put(char(v >> 8)); };
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data header make 36, plus the samples.
    f.write("RIFF", 4); u32(36 + dataBytes); f.write("WAVE", 4);
    // In order: chunk size 16, format 1 for PCM, 2 channels, sample rate, bytes per second, bytes
    // per frame, bits per sample. Bytes per second must agree with the frame size: 11025 * 2 =
    // 22050.
    f.write("fmt ", 4); u32(16); u16(1); u16(2); u32(static_cast<uint32_t>(rate)); u32(static_cast<uint32_t>(rate * 2)); u16(2); u16(8);
    f.write("data", 4); u32(dataBytes);
    // 8-bit WAV samples are unsigned, so silence is the middle value 128, not 0.
    for (uint32_t i = 0; i < dataBytes; ++i) f.put(char(128));
}

TEST(AudioRecordingTest, ALongRunKeepsWhatSoundsAndTheLatestHistoryOnly) {
    // Hours of headless play start millions of voices; the record of them must not grow
    // with the run, but the music that started first and still loops must stay in it.
    RecordingAudioBackend rec;
    AudioVoiceStart music;
    music.loop = true;
    const uint64_t musicVoice = rec.Start(music);
    uint64_t last = 0;
    // Five times the kept history, enough to force the record to be trimmed along the way.
    const size_t shots = 5 * RecordingAudioBackend::kKeptHistory;
    for (size_t i = 0; i < shots; ++i) {
        AudioVoiceStart shot;
        shot.oneShot = true;
        // Each shot starts one second after the one before, which gives the order check at the end
        // distinct times to compare.
        shot.startTime = static_cast<double>(i);
        last = rec.Start(shot);
        // The last shot is left sounding. With the looping music that makes the two voices
        // PlayingCount must report.
        if (i + 1 < shots) rec.Stop(last, static_cast<double>(i) + 0.5);
    }
    // The upper bound lets the history reach twice its kept size before it is cut, plus the two
    // voices still sounding.
    EXPECT_LE(rec.Playbacks().size(), 2 * RecordingAudioBackend::kKeptHistory + 2);
    EXPECT_GE(rec.Playbacks().size(), RecordingAudioBackend::kKeptHistory);
    EXPECT_TRUE(rec.Playbacks().front().loop);
    EXPECT_TRUE(rec.Playbacks().front().Playing());
    EXPECT_EQ(rec.PlayingCount(), 2u);
    // Voices kept across a trim are still reached by their ids.
    rec.SetGain(musicVoice, 0.25f);
    rec.SetGain(last, 0.5f);
    EXPECT_EQ(rec.Playbacks().front().lastGain, 0.25f);
    EXPECT_EQ(rec.Playbacks().back().lastGain, 0.5f);
    EXPECT_EQ(rec.Playbacks().back().startTime, static_cast<double>(shots - 1));
    // The history stays in start order.
    for (size_t i = 2; i < rec.Playbacks().size(); ++i)
        EXPECT_LT(rec.Playbacks()[i - 1].startTime, rec.Playbacks()[i].startTime);
}

TEST(AudioClipTest, LengthsOfWavAndOggFiles) {
    TestWorld tw;
    std::string error;
    auto wav = AudioClip::LoadFile(Fixture("tone_250ms_8k_mono16.wav"), error);
    ASSERT_TRUE(wav) << error;
    EXPECT_NEAR(wav->length(), 0.25f, 1e-4f);
    EXPECT_EQ(wav->frequency(), 8000);
    EXPECT_EQ(wav->channels(), 1);
    EXPECT_EQ(wav->name(), "tone_250ms_8k_mono16.wav");

    auto ogg = AudioClip::LoadFile(Fixture("tone_500ms_22k_mono.ogg"), error);
    ASSERT_TRUE(ogg) << error;
    // A wider tolerance than for the WAV file, 1 ms instead of 0.1 ms.
    EXPECT_NEAR(ogg->length(), 0.5f, 1e-3f);
    EXPECT_EQ(ogg->frequency(), 22050);

    const std::string eight = (tw.dataDir() / "eight_bit_stereo.wav").string();
    WriteWav8BitStereo(eight, 11025, 2205);  // 0.2 s
    auto wav8 = AudioClip::LoadFile(eight, error);
    ASSERT_TRUE(wav8) << error;
    EXPECT_NEAR(wav8->length(), 0.2f, 1e-4f);
    EXPECT_EQ(wav8->channels(), 2);
}

TEST(AudioClipTest, BrokenFilesAreErrorsNotCrashes) {
    TestWorld tw;
    const auto dir = tw.dataDir();
    struct Bad { const char* name; const char* bytes; const char* error; };
    const Bad cases[] = {
        {"text.wav", "this is not a sound", "is not a WAV file"},
        {"text.ogg", "this is not a sound at all, no no no, not even close to one, honestly", "is not an Ogg file"},
        {"short.ogg", "OggS", "is not an Ogg file"},
        {"song.mp3", "ID3", "is neither .wav nor .ogg"},
    };
    for (const auto& bad : cases) {
        const std::string path = (dir / bad.name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before LoadFile opens the path.
        std::ofstream(path, std::ios::binary) << bad.bytes;
        std::string error;
        EXPECT_FALSE(AudioClip::LoadFile(path, error)) << bad.name;
        EXPECT_NE(error.find(bad.error), std::string::npos) << bad.name << ": " << error;
    }
    // A real Ogg file cut after its headers has no sound page to tell its length.
    std::ifstream in(Fixture("tone_500ms_22k_mono.ogg"), std::ios::binary);
    std::string head(200, '\0');
    in.read(head.data(), 200);
    const std::string cut = (dir / "cut.ogg").string();
    // Written from a std::string, so all 200 bytes go out. A char pointer would stop at the first
    // zero byte, and Ogg headers contain those.
    std::ofstream(cut, std::ios::binary) << head;
    std::string error;
    EXPECT_FALSE(AudioClip::LoadFile(cut, error));
    // The message has to differ from "is not an Ogg file", since this file does begin as a valid
    // one.
    EXPECT_NE(error.find("truncated"), std::string::npos) << error;
}

// ---- the real back end, on SDL's dummy device (no sound card needed) -------------------------

class ScopedEnv {
public:
    // Keeps the name pointer without copying the text, so the name must outlive the object, as a
    // string literal does. The old value is copied, because setenv may make the pointer from
    // getenv invalid.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    // A variable that was not set before is removed again instead of being left empty. had_ is
    // what tells those two cases apart.
    ~ScopedEnv() {
        if (had_) setenv(name_, old_.c_str(), 1);
        else unsetenv(name_);
    }

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

TEST(AudioSdlBackendTest, PlaysFilesAndClipLengthDrivesIsPlaying) {
    // Declared before the world, so it is destroyed after it: the driver setting stays in place
    // for as long as the world may use audio.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    TestWorld tw;
    tw->System<AudioSystem>().UseRecordingBackend(false);  // this world plays on the (dummy) device
    auto& o = tw->CreateObject("Speaker");
    auto& src = o.AddComponent<AudioSource>();
    ASSERT_STREQ(tw->System<AudioSystem>().BackendName(), "sdl") << "the dummy device should open";
    EXPECT_EQ(tw->System<AudioSystem>().Recording(), nullptr);

    std::string error;
    src.clip = AudioClip::LoadFile(Fixture("tone_250ms_8k_mono16.wav"), error);
    ASSERT_TRUE(src.clip) << error;
    src.Play();
    src.PlayOneShot(AudioClip::LoadFile(Fixture("tone_500ms_22k_mono.ogg"), error), 0.5f);
    EXPECT_EQ(tw.log().Count(LogLevel::Error), 0) << "both files decode";
    // 15 frames are 0.25 s, exactly the length of the source's own clip, so only the one-shot is
    // left.
    tw.Step(15);
    EXPECT_TRUE(src.isPlaying()) << "the 0.5 s one-shot still sounds";
    EXPECT_EQ(src.VoiceCount(), 1);
    tw.Step(15);
    EXPECT_FALSE(src.isPlaying());
}

TEST(AudioSdlBackendTest, DeviceThatWillNotOpenFallsBackToRecording) {
    // SDL knows no driver of this name, so opening the device fails on any machine, with or
    // without a sound card.
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    TestWorld tw;
    tw->System<AudioSystem>().UseRecordingBackend(false);  // this world asks for a device
    auto& src = tw->CreateObject("Speaker").AddComponent<AudioSource>();
    src.clip = AudioClip::Make("beep", 0.1f);
    src.Play();
    EXPECT_STREQ(tw->System<AudioSystem>().BackendName(), "recording");
    EXPECT_TRUE(tw.log().Contains(LogLevel::Warning, "recorded instead of played"));
    ASSERT_NE(tw->System<AudioSystem>().Recording(), nullptr);
    EXPECT_EQ(tw->System<AudioSystem>().Recording()->Playbacks().size(), 1u)
        << "the first voice already goes to the recording that took over";
    // 6 / 60 = 0.1 s, the clip's length: after the fallback, sounds end by the same clock as
    // before.
    tw.Step(6);
    EXPECT_FALSE(src.isPlaying());
}

}  // namespace
}  // namespace engine
