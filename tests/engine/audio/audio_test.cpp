/*
 * Checks the audio code from the outermost layer to the device: an output that opens late, a
 * silent one, the named clips, the mixer and the SDL back end. The mixer tests run on plain
 * vectors of voices and interleaved stereo buffers, with no thread or device, so each sample can
 * be worked out by hand. The SDL tests choose a driver through the environment before opening,
 * then pause the device and mix by hand, so that results do not hang on timing. Registered clips
 * are looked up by name outside any test object, so each test registers names of its own.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/clips.h"
#include "engine/audio/deferred_audio.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sdl_audio.h"
#include "engine/audio/synth.h"

namespace glint {
namespace {

// ---- DeferredAudio

// The output opened after the first picture: the music asked for before it plays once it
// opens, at its volume, with the master volume and the pause in force; what was stopped, and
// short sounds, are not played late.
TEST(DeferredAudio, HandsTheRealOutputWhatAPlayerWouldHearOnceItOpens) {
    // Ownership of the opened output passes to the DeferredAudio. This plain pointer only looks
    // inside it and is valid as long as that object lives.
    SilentAudio* real = nullptr;
    int opens = 0;
    DeferredAudio audio([&] {
        ++opens;
        auto made = std::make_unique<SilentAudio>();
        real = made.get();
        return made;
    });
    audio.Play(1, "music", true, 0.5f);
    audio.Play(2, "drone", true, 0.5f);
    audio.Stop(2);
    audio.Play(3, "pickup", false, 1.0f);
    audio.SetMasterVolume(0.25f);
    audio.SetPaused(true);
    // Before the output opens, the answer comes from what has been asked for so far, so game code
    // sees its music as playing.
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_EQ(opens, 0);
    audio.Open();
    // A second call must not open another output or start the music again, which the two counts
    // below would show.
    audio.Open();
    ASSERT_EQ(opens, 1);
    ASSERT_NE(real, nullptr);
    EXPECT_EQ(real->PlayCount(), 1);  // the music alone
    EXPECT_TRUE(real->IsPlaying(1));
    EXPECT_FALSE(real->IsPlaying(2));
    EXPECT_FALSE(real->IsPlaying(3));
    EXPECT_EQ(real->MasterVolume(), 0.25f);
    // Once open, a short sound goes straight through, which brings the count from 1 to 2.
    audio.Play(4, "coin", false, 1.0f);
    EXPECT_EQ(real->PlayCount(), 2);
    // An output that cannot be had leaves the game silent, as before.
    DeferredAudio none([] { return std::unique_ptr<AudioBackend>(); });
    none.Play(1, "music", true, 1.0f);
    none.Open();
    // With no output to ask, the loop is still reported from the record kept before opening.
    EXPECT_TRUE(none.IsPlaying(1));
}

// ---- SilentAudio

TEST(SilentAudio, TracksVoicesAsTheRealBackEndWould) {
    SilentAudio audio;
    audio.Play(1, "music", true, 0.5f);
    audio.Play(2, "pickup", false, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_TRUE(audio.IsPlaying(2));
    EXPECT_FALSE(audio.IsPlaying(3));
    // The next sound ends the earlier one-shot; the loop goes on.
    audio.Play(3, "coin", false, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(1));
    EXPECT_FALSE(audio.IsPlaying(2));
    EXPECT_TRUE(audio.IsPlaying(3));
    // Replaying a voice restarts it (still one voice, still playing).
    audio.Play(3, "coin", false, 1.0f);
    EXPECT_TRUE(audio.IsPlaying(3));
    audio.Stop(1);
    audio.Stop(42);  // never played: harmless
    EXPECT_FALSE(audio.IsPlaying(1));
    // Counts calls to Play and not voices: three first plays and one replay. The stops do not
    // change it.
    EXPECT_EQ(audio.PlayCount(), 4);
    audio.SetMasterVolume(0.25f);
    EXPECT_EQ(audio.MasterVolume(), 0.25f);
}

// ---- Clips

TEST(Clips, RegisteredClipsAreMadeOnceAndUnknownNamesAreSilent) {
    int made = 0;
    RegisterClip("test-tone", [&made] {
        ++made;
        return synth::Silence(0.1);
    });
    const auto& tone = Clip("test-tone");
    EXPECT_EQ(tone.size(), static_cast<size_t>(0.1 * kAudioSampleRate));
    // The same address shows that the samples are kept and not built again, so a reference to a
    // clip stays good across lookups.
    EXPECT_EQ(&Clip("test-tone"), &tone);
    EXPECT_EQ(made, 1);
    const auto names = ClipNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "test-tone"), names.end());
    EXPECT_TRUE(Clip("no-such-clip").empty());
    // Unknown names share one empty clip, so callers always get a valid reference and need no null
    // check.
    EXPECT_EQ(&Clip("no-such-clip"), &Clip("another-missing-one"));
}

// ---- Mixer

std::vector<float> Ramp(std::size_t n) {
    // A sine wave, so neighbouring samples differ and a reading position that is off by one shows
    // up. Its peak of 0.5 leaves room to add a second voice at half volume (0.75 in all) without
    // reaching the clamp.
    std::vector<float> s(n);
    for (std::size_t i = 0; i < n; ++i) s[i] = 0.5f * std::sin(0.05f * float(i));
    return s;
}

MixVoice VoiceOf(const std::vector<float>& clip, float volume = 1.0f, bool loop = false) {
    MixVoice v;
    v.id = 1;
    // The voice only points at the clip, which therefore has to outlive it. Passing a temporary
    // vector would leave the pointer dangling.
    v.clip = &clip;
    v.volume = volume;
    v.loop = loop;
    return v;
}

TEST(MixVoices, AppliesVoiceAndMasterGainToBothChannels) {
    const auto clip = Ramp(256);
    struct Case {
        float volume, master;
    };
    for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{0.5f, 1}, Case{0.5f, 0.5f}, Case{0, 1}}) {
        std::vector<MixVoice> voices = {VoiceOf(clip, c.volume)};
        std::vector<float> out(2 * 128, 7.0f);  // stale data must be overwritten
        // Equal start and end master gains switch the ramp off, so one product holds for the whole
        // buffer.
        MixVoices(voices, c.master, c.master, out);
        for (std::size_t i = 0; i < 128; ++i) {
            const float want = clip[i] * c.volume * c.master;
            ASSERT_FLOAT_EQ(out[2 * i], want) << "frame " << i;
            ASSERT_FLOAT_EQ(out[2 * i + 1], want) << "frame " << i;
        }
        EXPECT_EQ(voices[0].position, 128u) << "a silent voice still moves on";
    }
}

TEST(MixVoices, SumsVoicesAndClampsTheSum) {
    const std::vector<float> loud(64, 0.8f), quiet(64, 0.1f), negative(64, -0.7f);
    std::vector<MixVoice> voices = {VoiceOf(loud), VoiceOf(quiet), VoiceOf(negative)};
    std::vector<float> out(2 * 32);
    MixVoices(voices, 1, 1, out);
    EXPECT_FLOAT_EQ(out[0], 0.8f + 0.1f - 0.7f);
    // Two voices at 0.8 add up to 1.6 and are cut to 1.0; below, two at -0.7 make -1.4 and are cut
    // to -1.0. The checks read index 10, a left sample, and index 11, a right one, so both
    // channels are covered.
    voices = {VoiceOf(loud), VoiceOf(loud)};
    MixVoices(voices, 1, 1, out);
    EXPECT_EQ(out[10], 1.0f);
    voices = {VoiceOf(negative), VoiceOf(negative)};
    MixVoices(voices, 1, 1, out);
    EXPECT_EQ(out[11], -1.0f);
}

TEST(MixVoices, OneShotsEndAndFreeTheirVoiceLoopsWrap) {
    const auto clip = Ramp(100);
    std::vector<MixVoice> voices = {VoiceOf(clip, 1, false), VoiceOf(clip, 1, true)};
    voices[1].id = 2;
    voices[1].volume = 0.5f;
    // 250 frames of a 100-frame clip: the one-shot ends after frame 99, while the loop goes round
    // twice and stops halfway through the third pass, at position 50.
    std::vector<float> out(2 * 250);
    MixVoices(voices, 1, 1, out);
    for (std::size_t i = 0; i < 250; ++i) {
        const float oneShot = i < 100 ? clip[i] : 0.0f;
        ASSERT_FLOAT_EQ(out[2 * i], oneShot + 0.5f * clip[i % 100]) << "frame " << i;
    }
    EXPECT_FALSE(voices[0].Active());
    EXPECT_TRUE(voices[1].Playing());
    EXPECT_EQ(voices[1].position, 50u);
}

TEST(MixVoices, AStoppedVoiceFadesToSilenceThenFrees) {
    // A constant tone, looped and longer than the buffer, so a change in level can come only from
    // the fade and not from the clip or its end.
    const std::vector<float> tone(48000, 0.5f);
    std::vector<MixVoice> voices = {VoiceOf(tone, 1, true)};
    voices[0].fadeLeft = kStopFadeFrames;
    // A voice with fade frames left no longer counts as playing, yet it stays active until the
    // fade has been mixed. Freeing it earlier would cut the sound off at once.
    EXPECT_FALSE(voices[0].Playing());
    std::vector<float> out(2 * (kStopFadeFrames + 50));
    MixVoices(voices, 1, 1, out);
    EXPECT_LT(out[0], 0.5f + 1e-6f);
    for (int i = 1; i < kStopFadeFrames + 50; ++i) ASSERT_LE(out[2 * i], out[2 * i - 2]) << i;
    EXPECT_LT(out[2 * (kStopFadeFrames - 1)], 0.01f);
    EXPECT_EQ(out[2 * kStopFadeFrames], 0.0f);
    EXPECT_FALSE(voices[0].Active());
}

TEST(MixVoices, MasterChangesRampAcrossTheBuffer) {
    const std::vector<float> tone(1000, 0.5f);
    std::vector<MixVoice> voices = {VoiceOf(tone)};
    // 101 frames make 100 even steps, so frame i has gain i / 100. Frame 50 gives 0.5 * 0.5 =
    // 0.25, and the last frame reaches the new gain in full.
    std::vector<float> out(2 * 101);
    MixVoices(voices, 0.0f, 1.0f, out);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2 * 50], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.5f);
}

TEST(MixVoices, EmptyClipIsSilenceAndFreesTheVoice) {
    const std::vector<float> empty;
    // Looping is the hard case: with no samples there is nothing to wrap round to, so the voice
    // has to be dropped instead of going on for ever.
    std::vector<MixVoice> voices = {VoiceOf(empty, 1, true)};
    std::vector<float> out(2 * 16, 3.0f);
    MixVoices(voices, 1, 1, out);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float s) { return s == 0.0f; }));
    EXPECT_FALSE(voices[0].Active());
}

// ---- SdlAudio, on SDL's dummy driver (no sound card needed)

class ScopedDriver {
public:
    // SDL reads this variable when its audio starts, so the object has to exist before
    // SdlAudio::Open is called. The old value is copied, as the text getenv points to may change
    // with the next setenv.
    explicit ScopedDriver(const char* name) {
        if (const char* old = ::getenv("SDL_AUDIODRIVER")) old_ = old;
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~ScopedDriver() {
        if (old_.empty()) {
            ::unsetenv("SDL_AUDIODRIVER");
        } else {
            ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        }
    }

private:
    std::string old_;
};

TEST(SdlAudio, NoDriverMeansNoBackEndAndAReason) {
    ScopedDriver driver("no-such-driver");
    std::string message;
    EXPECT_EQ(SdlAudio::Open(&message), nullptr);
    EXPECT_FALSE(message.empty());
}

TEST(SdlAudio, PlaysStopsAndEndsVoicesOnTheDummyDevice) {
    // Declared before the audio object, so the device is closed before the variable is put back.
    ScopedDriver driver("dummy");
    std::string message;
    auto audio = SdlAudio::Open(&message);
    ASSERT_TRUE(audio) << message;
    EXPECT_GT(audio->BufferFrames(), 0);
    RegisterClip("test-loop", [] { return std::vector<float>(48000, 0.1f); });
    RegisterClip("test-blip", [] { return std::vector<float>(10560, 0.1f); });

    // The device runs its callback by itself (counted, not timed; the wait is a guard only).
    const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const std::uint64_t before = audio->CallbacksRun();
    while (audio->CallbacksRun() < before + 2 && std::chrono::steady_clock::now() < guard) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GE(audio->CallbacksRun(), before + 2) << "the dummy device never mixed";

    // Paused, the mixer is stepped here, one callback's buffer at a time: whatever the audio
    // thread's timing, a 0.22 s blip ends within the buffers it spans.
    audio->SetPaused(true);
    audio->Play(1, "test-loop", true, 0.4f);
    audio->Play(2, "test-blip", false, 1.0f);
    EXPECT_TRUE(audio->IsPlaying(1));
    EXPECT_TRUE(audio->IsPlaying(2));
    // An unknown name still takes up a voice, but its empty clip ends it at the first mix.
    audio->Play(3, "no-such-clip", false, 1.0f);  // silence, and soon over

    // Rounds up to whole buffers. With 1024 frames each, 10560 frames need 11, since 10 hold only
    // 10240; the blip therefore still plays before each mix and is over after the last.
    const int blipBuffers = (10560 + audio->BufferFrames() - 1) / audio->BufferFrames();
    std::vector<float> out;
    float loudest = 0.0f;
    for (int i = 0; i < blipBuffers; ++i) {
        EXPECT_TRUE(audio->IsPlaying(2)) << "ended early, at buffer " << i;
        audio->MixNow(out);
        for (float v : out) loudest = std::max(loudest, std::abs(v));
    }
    // The loop alone reaches only 0.1 * 0.4 = 0.04, so passing 0.05 takes the blip as well.
    EXPECT_GT(loudest, 0.05f) << "the voices were mixed into the buffers";
    EXPECT_FALSE(audio->IsPlaying(2));
    EXPECT_FALSE(audio->IsPlaying(3));
    EXPECT_TRUE(audio->IsPlaying(1)) << "a loop plays on";
    audio->SetPaused(false);

    audio->Stop(1);
    // Has to hold straight after Stop, without waiting for the device to mix again.
    EXPECT_FALSE(audio->IsPlaying(1));
    audio->Play(1, "test-loop", true, 0.4f);  // the same voice again, from the top
    EXPECT_TRUE(audio->IsPlaying(1));

    // The master volume is held to the range 0 to 1: 2 becomes 1, and -1 becomes 0.
    audio->SetMasterVolume(2.0f);
    EXPECT_EQ(audio->MasterVolume(), 1.0f);
    audio->SetMasterVolume(-1.0f);
    EXPECT_EQ(audio->MasterVolume(), 0.0f);
    audio->SetPaused(true);
    EXPECT_TRUE(audio->IsPlaying(1)) << "pausing keeps the voices";
    audio->SetPaused(false);
}

}  // namespace
}  // namespace glint
