// The sound engine: synthesis, the mixer's voices, buses and limiter, WAV files and the
// clock-paced recording of the audio system.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/audio/WavWriter.hpp"
#include "engine/core/Exceptions.hpp"

using namespace Vorland::Engine;
namespace fs = std::filesystem;

namespace {

// Checks the sound code by arithmetic on samples: clips with known levels go in, and the output at
// chosen positions must equal the sum worked out by hand. The synth tests look at generated clips,
// the mixer tests at voices, gains, queues and limits, and the last two read WAV files back from
// disk through one header-checking reader. Positions matter as much as levels, since they show at
// which sample a voice starts, changes clip or ends. The audio system test ties this to the frame
// clock of a headless host.
AudioClip Constant(float value, size_t n) {
    AudioClip c;
    c.name = "constant";
    c.samples.assign(n, value);
    return c;
}

// The buffer starts at 123, a level no clip here comes near, so a sample that Mix leaves alone, or
// adds to instead of overwriting, shows at once.
std::vector<float> MixOut(Mixer& m, size_t n) {
    std::vector<float> out(n, 123.0f);
    m.Mix(out.data(), n);
    return out;
}

// The samples of a 16-bit mono WAV file, after checking its header.
std::vector<int16_t> ReadWav(const fs::path& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_GE(bytes.size(), 44u);
    // WAV numbers are stored with the low byte first. The top byte is cast to unsigned before the
    // shift, because a value of 128 or more would otherwise be shifted into the sign bit of an
    // int.
    auto u32 = [&](size_t at) { return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24; };
    auto u16 = [&](size_t at) { return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8); };
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u16(20), 1) << "PCM";
    EXPECT_EQ(u16(22), 1) << "mono";
    EXPECT_EQ(u16(34), 16) << "16-bit";
    rate = static_cast<int>(u32(24));
    const uint32_t data = u32(40);
    // The size at byte 4 leaves out the first 8 bytes of the file, so of the 44 header bytes 36
    // are counted, plus the data.
    EXPECT_EQ(u32(4), 36 + data);
    EXPECT_EQ(bytes.size(), 44 + data) << "the data size in the header matches the file";
    // A sample is two bytes, and sample i starts at byte 44 + 2 * i.
    std::vector<int16_t> s(data / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(u16(44 + 2 * i));
    return s;
}

}  // namespace

TEST(Synth, ToneHasItsPitchAndFadesOutAndTheBuilderIsDeterministic) {
    using namespace Synth;
    auto make = [] {
        ClipBuilder b(8000, 1.0f);
        b.Add(0.0f, {Wave::Sine, 100, 100, 1.0f, 0.5f, 0.01f});
        return b.Build("a");
    };
    AudioClip c = make();
    ASSERT_EQ(c.samples.size(), 8000u);
    int crossings = 0;
    // Counts changes of sign. A sample of exactly 0 counts as not negative, so a crossing that
    // lands on 0 is not counted twice. At 100 Hz over one second that makes 2 * 100 = 200.
    for (size_t i = 1; i < c.samples.size(); ++i) crossings += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    EXPECT_NEAR(crossings, 200, 2) << "a 100 Hz tone crosses zero twice per period";
    EXPECT_EQ(c.samples.front(), 0.0f) << "the attack starts from silence";
    EXPECT_NEAR(c.samples.back(), 0.0f, 1e-3f) << "the end fades out: no click";
    EXPECT_EQ(make().samples, c.samples);
    // Noise, too, is the same every time.
    auto noise = [] { return ClipBuilder(8000, 0.1f).Add(0, {Wave::Noise, 1, 1, 0.1f, 1.0f}).Build("n").samples; };
    EXPECT_EQ(noise(), noise());

    // A rate of 0, a negative length and a length that is not a number are refused in the
    // constructor.
    EXPECT_THROW(ClipBuilder(0, 1.0f), ArgumentOutOfRangeException);
    EXPECT_THROW(ClipBuilder(44100, -1.0f), ArgumentOutOfRangeException);
    EXPECT_THROW(ClipBuilder(44100, NAN), ArgumentOutOfRangeException);
    // Twelve notes up is an octave, which doubles the pitch from 440 to 880 Hz.
    EXPECT_NEAR(NoteHz(69), 440.0f, 1e-3f);
    EXPECT_NEAR(NoteHz(81), 880.0f, 1e-2f);
}

TEST(Synth, WrappedNotesJoinAcrossTheLoopSeamAndNormalizeSetsThePeak) {
    using namespace Synth;
    ClipBuilder b(1000, 1.0f);
    // At 1000 samples per second the note covers samples 900 to 999 and then goes on at 0 to 99,
    // which is why sample 50 sounds and sample 200 does not.
    b.Add(0.9f, {Wave::Square, 50, 50, 0.2f, 1.0f, 0.0f}, true);  // runs 0.1 s past the end
    // This note would run to 1.3 s. Were it wrapped like the first, it would reach sample 299 and
    // break the check for silence at sample 200.
    b.Add(0.5f, {Wave::Square, 50, 50, 0.8f, 1.0f, 0.0f});        // cut at the end
    AudioClip c = b.Normalize(0.5f).Build("loop");
    float peak = 0;
    for (float x : c.samples) peak = std::max(peak, std::fabs(x));
    EXPECT_NEAR(peak, 0.5f, 1e-6f);
    EXPECT_NE(c.samples[50], 0.0f) << "the wrapped note continues at the start";
    EXPECT_EQ(c.samples[200], 0.0f) << "and ends 0.1 s in";
    ClipBuilder silent(1000, 0.1f);
    // With a peak of 0 there is nothing to scale by; dividing by it would fill the clip with NaN,
    // which does not equal the 100 zeros expected.
    EXPECT_EQ(silent.Normalize(1.0f).Build("s").samples, std::vector<float>(100, 0.0f)) << "a silent buffer stays silent";
}

TEST(Mixer, VoicesSumEndAndLoop) {
    Mixer m;
    AudioClip a = Constant(0.25f, 300), b = Constant(0.125f, 100);
    // Play returns 0 when it starts no voice, so 0 is not a valid voice id.
    EXPECT_EQ(m.Play(a, 0.0f), 0u) << "a zero gain plays nothing";
    const AudioClip empty;
    EXPECT_EQ(m.Play(empty), 0u) << "an empty clip plays nothing";
    // The second voice gives 0.125 * 2 = 0.25 for 100 samples and the first 0.25 for 300. The sum
    // is therefore 0.5 up to sample 99, 0.25 up to 299 and silence from 300.
    uint32_t va = m.Play(a), vb = m.Play(b, 2.0f);
    ASSERT_NE(va, 0u);
    ASSERT_NE(vb, va);
    auto out = MixOut(m, 400);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[99], 0.5f);
    EXPECT_FLOAT_EQ(out[100], 0.25f) << "the short voice has ended";
    EXPECT_FLOAT_EQ(out[300], 0.0f) << "and the long one";
    EXPECT_FALSE(m.IsPlaying(va));
    EXPECT_EQ(m.activeVoices(), 0u);

    uint32_t loop = m.Play(b, 1.0f, AudioBus::Music, true);
    // The looping clip has 100 samples, so this takes ten passes through it.
    out = MixOut(m, 1000);
    EXPECT_FLOAT_EQ(out[999], 0.125f) << "a loop goes on";
    m.Stop(loop);
    EXPECT_EQ(MixOut(m, 10)[0], 0.0f);
}

TEST(Mixer, BusGainsAndPausesRampAndAPausedVoiceResumesWhereItWas) {
    Mixer m;
    AudioClip ramp;
    // Sample i has the value i / 4000, so the level heard tells how far into the clip the voice
    // has come.
    for (int i = 0; i < 2000; ++i) ramp.samples.push_back(static_cast<float>(i) / 4000.0f);
    AudioClip effect = Constant(0.1f, 2000);
    m.Play(ramp, 1.0f, AudioBus::Music);
    m.Play(effect, 1.0f, AudioBus::Effects);
    m.SetBusGain(AudioBus::Effects, 0.0f);
    auto out = MixOut(m, 256);
    // The clip contributes 255 / 4000 at this sample, so anything left of the effect's 0.1 would
    // show. At sample 0 the clip is silent and the effect is heard alone, still near its old
    // level.
    EXPECT_NEAR(out[255], 255.0f / 4000.0f, 1e-3f) << "the muted effect has faded out by the block's end";
    EXPECT_GT(out[0], 0.09f) << "the fade starts from the old gain: no jump";
    m.SetBusPaused(AudioBus::Music, true);
    // The voice moves on during the fade, through its samples 256 to 511, and then stands still
    // for the 1000 paused samples. After the pause it plays 512 to 767, hence the 767 / 4000
    // below.
    MixOut(m, 256);  // fades out
    out = MixOut(m, 1000);
    EXPECT_EQ(out[500], 0.0f) << "a paused bus is silent";
    m.SetBusPaused(AudioBus::Music, false);
    out = MixOut(m, 256);
    EXPECT_NEAR(out[255], 767.0f / 4000.0f, 1e-3f) << "the voice resumes where the fade-out left it";
    EXPECT_EQ(m.BusGain(AudioBus::Effects), 0.0f);
    // A gain that is not a number must not be stored as such, since it would spoil the samples it
    // is multiplied into. Too large a gain is cut to 4.
    m.SetBusGain(AudioBus::Effects, NAN);
    EXPECT_EQ(m.BusGain(AudioBus::Effects), 0.0f);
    m.SetBusGain(AudioBus::Effects, 99.0f);
    EXPECT_EQ(m.BusGain(AudioBus::Effects), 4.0f);
}

TEST(Mixer, AQueuedClipFollowsAtTheExactSampleAndLoopsAfterwards) {
    Mixer m;
    const AudioClip a = Constant(0.5f, 300), b = Constant(0.25f, 100), c = Constant(0.125f, 50);
    const uint32_t v = m.Play(a, 1.0f, AudioBus::Music, true);
    EXPECT_TRUE(m.Queue(v, b));
    EXPECT_TRUE(m.HasQueued(v));
    // The first clip has 300 samples, so the change falls 44 samples into the second block. The
    // queued clip then plays three times to fill the 600, although the first one was set to loop.
    const std::vector<float> out = MixOut(m, 600);  // across blocks of 256: the seam sits mid-block
    EXPECT_EQ(out[299], 0.5f);
    EXPECT_EQ(out[300], 0.25f) << "no gap and no overlap at the seam";
    EXPECT_EQ(out[599], 0.25f) << "the looping voice loops the queued clip";
    EXPECT_FALSE(m.HasQueued(v));
    // The mixer hands back the address of the caller's own clip, so a clip has to stay alive while
    // a voice is playing it.
    EXPECT_EQ(m.CurrentClip(v), &b);
    // A one-shot voice with a queue goes on and ends after the queued clip.
    const uint32_t once = m.Play(b, 1.0f, AudioBus::Effects, false);
    m.Stop(v);
    m.Queue(once, c);
    // The clip of 100 samples is followed by the queued one of 50, so silence starts at sample
    // 150. After that the voice is gone and a further Queue is refused.
    const std::vector<float> tail = MixOut(m, 200);
    EXPECT_EQ(tail[99], 0.25f);
    EXPECT_EQ(tail[100], 0.125f);
    EXPECT_EQ(tail[150], 0.0f);
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_FALSE(m.Queue(once, c)) << "nothing to queue behind";
}

TEST(Mixer, AVoiceGlidesToItsNewGainAndAFadeToSilenceStopsIt) {
    Mixer m;
    const AudioClip a = Constant(1.0f, 100000);
    const uint32_t out = m.Play(a, 1.0f, AudioBus::Music, true);
    // The incoming voice starts at 0.001 because a gain of 0 would start no voice and leave
    // nothing to fade.
    const uint32_t in = m.Play(a, 0.001f, AudioBus::Music, true);
    ASSERT_TRUE(m.FadeVoice(out, 0.0f, 0.01f, 44100));  // 441 samples
    ASSERT_TRUE(m.FadeVoice(in, 1.0f, 0.01f, 44100));
    const std::vector<float> mix = MixOut(m, 1024);
    // One gain falls as the other rises over the same 441 samples, so their sum stays near 1. That
    // a level of 1 comes out at all shows that Mix does not limit: Limit brings 1.0 down to 0.97
    // or less.
    for (size_t i = 0; i < mix.size(); ++i) ASSERT_NEAR(mix[i], 1.0f, 0.02f) << "a cross-fade keeps the sum steady, sample " << i;
    EXPECT_FALSE(m.IsPlaying(out)) << "faded out and stopped";
    EXPECT_EQ(m.VoiceGain(in), 1.0f);
    // The voice has stopped, so its id is no longer accepted.
    EXPECT_FALSE(m.FadeVoice(out, 1.0f, 1.0f, 44100));
    // A fade with no length applies at once; a non-finite gain reads as 0 and stops the voice.
    m.FadeVoice(in, 0.5f, 0.0f, 44100);
    EXPECT_EQ(MixOut(m, 10)[0], 0.5f);
    m.FadeVoice(in, std::nanf(""), 0.0f, 44100);
    EXPECT_FALSE(m.IsPlaying(in));
}

TEST(Mixer, AFullMixerStealsTheOldestEffectButNeverTheMusic) {
    Mixer m;
    AudioClip c = Constant(0.01f, 100000);
    // The music is started first and is thus the oldest voice of all. If age alone decided, it
    // would be the one to go.
    uint32_t music = m.Play(c, 1.0f, AudioBus::Music, true);
    uint32_t oldest = m.Play(c);
    // Counting starts at 2 because two voices are playing already. The loop fills the mixer to its
    // limit, and the next Play has to take a place from another voice.
    for (size_t i = 2; i < Mixer::kMaxVoices; ++i) m.Play(c);
    EXPECT_EQ(m.activeVoices(), Mixer::kMaxVoices);
    uint32_t newest = m.Play(c);
    EXPECT_NE(newest, 0u);
    EXPECT_TRUE(m.IsPlaying(music));
    EXPECT_FALSE(m.IsPlaying(oldest));
    EXPECT_TRUE(m.IsPlaying(newest));
}

TEST(Mixer, TheLimiterIsTransparentBelowItsKneeAndNeverClips) {
    struct Case { float in; float lo, hi; };
    // Up to 0.8 the level passes unchanged, by 1.0 it is already bent, and above that it closes in
    // on 0.97 with the sign kept. Infinity must end there as well, and NaN becomes silence.
    for (const Case& c : std::vector<Case>{{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {-0.8f, -0.8f, -0.8f}, {1.0f, 0.9f, 0.97f},
                                           {3.0f, 0.96f, 0.97f}, {-50.0f, -0.97f, -0.96f}, {INFINITY, 0.97f, 0.97f}, {NAN, 0.0f, 0.0f}}) {
        const float y = Mixer::Limit(c.in);
        EXPECT_GE(y, c.lo) << c.in;
        EXPECT_LE(y, c.hi) << c.in;
    }
    const float in[] = {2.0f, -2.0f, 0.25f};
    int16_t out[3];
    // Conversion to 16 bits applies the limiter: 0.97 of full scale is about 31784, so 2.0 stays
    // under the bound. 0.25 lies below the knee and gives a quarter of 32768, 8192.
    Mixer::ToPcm16(in, out, 3);
    EXPECT_LE(out[0], 31785) << "under full scale";
    EXPECT_GE(out[1], -31785);
    EXPECT_EQ(out[2], 8192);
}

TEST(WavWriter, WritesAValidFileAndNamesTheFileWhenItCannot) {
    const fs::path path = fs::temp_directory_path() / "vorland_wav_test.wav";
    {
        WavWriter w(path.string(), 22050);
        std::vector<int16_t> s(3000);
        // The values climb from -10000 to 10993 without repeating, so a lost, doubled or shifted
        // sample changes what is read back, and both signs are covered.
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 7 - 10000);
        w.Write(s.data(), s.size());
        w.Close();
        w.Close();  // a second close does nothing
        EXPECT_THROW(w.Write(s.data(), 1), std::runtime_error);
    }
    int rate = 0;
    auto back = ReadWav(path, rate);
    EXPECT_EQ(rate, 22050);
    ASSERT_EQ(back.size(), 3000u);
    EXPECT_EQ(back[0], -10000);
    EXPECT_EQ(back[2999], static_cast<int16_t>(2999 * 7 - 10000));
    fs::remove(path);
    try {
        // The constructor opens the file, so a bad path fails here, before a sample is written.
        WavWriter w("/nonexistent-folder/x.wav", 44100);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/x.wav"), std::string::npos) << e.what();
    }
}

TEST(AudioSystem, ARecordingFollowsTheClockAndNobodyListeningMeansNothingPlays) {
    const fs::path path = fs::temp_directory_path() / "vorland_audio_system_test.wav";
    HeadlessHost host;
    auto& audio = host.runtime().Service<AudioSystem>();
    AudioClip beep = Constant(0.5f, 441);
    EXPECT_EQ(audio.Play(beep), 0u) << "without a device or a recording nothing plays";
    host.StepFrames(3);
    EXPECT_EQ(audio.samplesMixed(), 0u);

    audio.RecordTo(path.string());
    // At 44100 samples per second a frame is worth 735, and 30 frames make 22050.
    host.StepFrames(30);  // half a second at 60 frames per second
    EXPECT_EQ(audio.samplesMixed(), 22050u);
    // The voice is started from the clip that Keep returns, not from the local one.
    EXPECT_NE(audio.Play(audio.Keep(beep)), 0u);
    host.StepFrames(30);
    // Must come before the file is read, as the reader compares the data size in the header with
    // the length of the file.
    audio.FinishRecording();
    EXPECT_FALSE(audio.recording());
    int rate = 0;
    auto s = ReadWav(path, rate);
    EXPECT_EQ(rate, AudioSystem::kSampleRate);
    ASSERT_EQ(s.size(), 44100u);
    EXPECT_EQ(s[22049], 0);
    // Sample 22050 is the first one after the 30 silent frames, and half of 32768 is 16384. The
    // beep has 441 samples, so 22490 is its last and 22491 is silent again.
    EXPECT_EQ(s[22050], 16384) << "the beep starts at the frame it was played in";
    EXPECT_EQ(s[22050 + 440], 16384);
    EXPECT_EQ(s[22050 + 441], 0);
    fs::remove(path);
}
