// Synth: the building blocks the game's sounds are made from at start-up: oscillators with a
// pitch glide, attack/decay envelopes, a one-pole low-pass filter and peak normalisation.
// Everything is deterministic (the noise source has a fixed seed), so a run sounds the same
// every time and recorded output can be compared.
#pragma once
#include <cstdint>
#include <string>
#include "engine/audio/AudioClip.hpp"

namespace Vorland::Engine::Synth {

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// One note: a waveform whose pitch glides exponentially from startHz to endHz over its length,
// shaped by a linear attack and an exponential decay (decay is the time to fall to about 37 %).
// The last few milliseconds always fade to zero, so no note ends in a click.
struct Tone {
    Wave wave = Wave::Sine;
    float startHz = 440.0f;
    float endHz = 440.0f;
    float seconds = 0.1f;
    float gain = 0.5f;
    float attack = 0.005f;
    float decay = 1e9f;   // effectively no decay
    float vibratoHz = 0;  // pitch wobble rate (0: none)
    float vibratoDepth = 0;  // fraction of the pitch
};

// The equal-tempered frequency of a MIDI note number (69 is A4, 440 Hz).
float NoteHz(float midiNote);

// Builds one clip by adding tones into a buffer of fixed length.
class ClipBuilder {
public:
    // Throws ArgumentOutOfRangeException for a non-positive rate or a negative or absurd length.
    ClipBuilder(int sampleRate, float seconds);
    // Adds the tone starting at `at` seconds. With wrap, what runs past the end continues at the
    // start (for loops that must join without a seam); without it, it is cut at the end.
    ClipBuilder& Add(float at, const Tone& tone, bool wrap = false);
    // One-pole low-pass over the whole buffer (a loop filters across its seam).
    ClipBuilder& LowPass(float cutoffHz, bool wrap = false);
    // Scales so the highest absolute sample is `peak` (a silent buffer is left alone).
    ClipBuilder& Normalize(float peak);
    AudioClip Build(std::string name) const;

    int sampleRate() const { return rate_; }
    size_t size() const { return samples_.size(); }

private:
    int rate_;
    std::vector<float> samples_;
    uint32_t noise_ = 0x2545F491u;
};

}  // namespace Vorland::Engine::Synth
