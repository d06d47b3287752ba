// Mixer: the software mixer. Voices (a clip, a gain, a bus, looping or not) are summed into a
// mono float stream, block by block, and a soft limiter keeps the sum under full scale without
// hard clipping. Two buses, effects and music, each have a gain and a pause; gain changes and
// pauses ramp over one block so that switching never clicks. A paused bus keeps its voices
// where they are and resumes them from there. A voice can have the clip that follows its own
// queued (it goes on with it at the exact sample its clip ends: music made of sections joins
// without a gap), and its gain can glide to a new value (a cross-fade), stopping it at 0.
//
// The mixer owns no clips: a clip must outlive the voices that play it (the audio system keeps
// its clips for the whole run). Nothing here allocates after construction, so mixing a block
// costs the same in every frame.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include "engine/audio/AudioClip.hpp"

namespace Vorland::Engine {

enum class AudioBus : uint8_t { Effects = 0, Music = 1 };

class Mixer {
public:
    static constexpr size_t kMaxVoices = 32;
    static constexpr size_t kBusCount = 2;

    Mixer();

    // Starts a voice and returns its id (never 0). When every voice is busy the oldest
    // non-looping voice makes room. An empty clip or a non-positive gain plays nothing (id 0).
    uint32_t Play(const AudioClip& clip, float gain = 1.0f, AudioBus bus = AudioBus::Effects, bool loop = false);
    // A temporary clip would be gone before its voice ends.
    uint32_t Play(const AudioClip&& clip, float gain = 1.0f, AudioBus bus = AudioBus::Effects, bool loop = false) = delete;
    void Stop(uint32_t voice);
    void StopAll();
    // The clip the voice goes on with when its current one ends (replacing one queued before);
    // a looping voice then loops the new clip. False for a voice that is not playing.
    bool Queue(uint32_t voice, const AudioClip& clip);
    bool Queue(uint32_t voice, const AudioClip&& clip) = delete;
    // True while the voice has a clip queued (the mixer has not reached it yet).
    bool HasQueued(uint32_t voice) const;
    // The clip the voice plays now (nullptr for a voice that is not playing).
    const AudioClip* CurrentClip(uint32_t voice) const;
    // Glides the voice's gain to `gain` (clamped to [0, 4]) over `seconds` of mixed samples at
    // `sampleRate`; a glide to 0 stops the voice when it gets there. False for no such voice.
    bool FadeVoice(uint32_t voice, float gain, float seconds, int sampleRate);
    float VoiceGain(uint32_t voice) const;
    bool IsPlaying(uint32_t voice) const;
    size_t activeVoices() const;

    // Gains are clamped to [0, 4]; a non-finite gain reads as 0. The change ramps over the next
    // block, or applies at once with `immediate` (before anything has played).
    void SetBusGain(AudioBus bus, float gain, bool immediate = false);
    float BusGain(AudioBus bus) const { return buses_[Index(bus)].gain; }
    void SetBusPaused(AudioBus bus, bool paused);
    bool BusPaused(AudioBus bus) const { return buses_[Index(bus)].paused; }

    // Writes `frames` mixed samples to out (overwriting it).
    void Mix(float* out, size_t frames);
    // Soft limiter and conversion to 16-bit samples.
    static void ToPcm16(const float* in, int16_t* out, size_t frames);
    static float Limit(float x);

private:
    struct Voice {
        const AudioClip* clip = nullptr;
        const AudioClip* next = nullptr;  // goes on with this one at the end of clip
        size_t position = 0;
        float gain = 0;
        float target = 0;      // where a glide of the gain is heading
        float gainStep = 0;    // per sample, towards target (0: steady)
        AudioBus bus = AudioBus::Effects;
        bool loop = false;
        uint32_t id = 0;
        uint64_t started = 0;
    };
    struct Bus {
        float gain = 1.0f;
        float current = 1.0f;  // the gain actually applied at the end of the last block
        bool paused = false;
    };
    static size_t Index(AudioBus b) { return static_cast<size_t>(b) < kBusCount ? static_cast<size_t>(b) : 0; }
    Voice* Find(uint32_t voice);
    const Voice* Find(uint32_t voice) const;
    void MixBlock(float* out, size_t frames);

    std::array<Voice, kMaxVoices> voices_{};
    std::array<Bus, kBusCount> buses_{};
    uint32_t nextId_ = 1;
    uint64_t playCount_ = 0;
};

}  // namespace Vorland::Engine
