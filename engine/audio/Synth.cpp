// Synth: oscillators, envelopes and filters for sounds made at start-up.
#include "engine/audio/Synth.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include "engine/core/Exceptions.hpp"
#include "engine/math/Mathf.hpp"

namespace Vorland::Engine::Synth {

namespace {

constexpr float kTwoPi = 2.0f * Mathf::PI;
constexpr float kMaxSeconds = 600.0f;
constexpr float kEndFade = 0.004f;  // every note fades out over its last 4 ms

// One period of a sine in a table, read with linear interpolation (error below 1e-6, far
// under what 16-bit output can show) at a fraction of the cost of std::sin.
constexpr int kSineSize = 4096;
const std::array<float, kSineSize + 1>& SineTable() {
    static const auto table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i) t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineSize));
        return t;
    }();
    return table;
}

float Sine(float phase) {
    const float x = phase * kSineSize;
    const int i = std::clamp(static_cast<int>(x), 0, kSineSize - 1);
    const float f = x - static_cast<float>(i);
    const auto& t = SineTable();
    return t[static_cast<size_t>(i)] + f * (t[static_cast<size_t>(i) + 1] - t[static_cast<size_t>(i)]);
}

// One period of the waveform at phase [0, 1).
float Shape(Wave w, float phase, uint32_t& noise) {
    switch (w) {
        case Wave::Sine: return Sine(phase);
        case Wave::Triangle: return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
        case Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case Wave::Saw: return 2.0f * phase - 1.0f;
        case Wave::Noise:
            // xorshift32: cheap, deterministic white noise.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0.0f;
}

}  // namespace

float NoteHz(float midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69.0f) / 12.0f); }

ClipBuilder::ClipBuilder(int sampleRate, float seconds) : rate_(sampleRate) {
    if (sampleRate <= 0 || sampleRate > 384000)
        throw ArgumentOutOfRangeException("sampleRate", std::to_string(sampleRate), "The sample rate must be between 1 and 384000");
    if (!(seconds >= 0.0f) || seconds > kMaxSeconds)
        throw ArgumentOutOfRangeException("seconds", std::to_string(seconds), "A clip lasts between 0 and 600 seconds");
    samples_.assign(static_cast<size_t>(std::lround(seconds * static_cast<float>(sampleRate))), 0.0f);
}

ClipBuilder& ClipBuilder::Add(float at, const Tone& t, bool wrap) {
    if (samples_.empty() || !(t.seconds > 0.0f) || !std::isfinite(at) || !std::isfinite(t.seconds)) return *this;
    const float rate = static_cast<float>(rate_);
    const long long start = std::llround(at * rate);
    const long long count = std::llround(std::min(t.seconds, kMaxSeconds) * rate);
    const float startHz = std::max(t.startHz, 1.0f), endHz = std::max(t.endHz, 1.0f);
    const float glide = std::log(endHz / startHz);
    const long long n = static_cast<long long>(samples_.size());
    // The glide and the decay are exponential: one factor per sample each (in double, so a long
    // note does not drift).
    const double glideStep = std::exp(static_cast<double>(glide) / static_cast<double>(count));
    const double decayStep = std::exp(-1.0 / (static_cast<double>(std::max(t.decay, 1e-4f)) * rate));
    double pitch = startHz, fall = 1.0;
    float phase = 0.0f;
    // With wrap the index runs round the buffer, stepped without a division per sample.
    long long wrapped = ((start % n) + n) % n;
    for (long long i = 0; i < count; ++i, pitch *= glideStep, fall *= decayStep) {
        long long index = start + i;
        if (wrap) {
            index = wrapped;
            if (++wrapped == n) wrapped = 0;
        } else if (index < 0) {
            continue;
        } else if (index >= n) {
            break;
        }
        const float time = static_cast<float>(i) / rate;
        float hz = static_cast<float>(pitch);
        if (t.vibratoHz > 0) hz *= 1.0f + t.vibratoDepth * Sine(t.vibratoHz * time - std::floor(t.vibratoHz * time));
        float env = t.attack > 0 && time < t.attack ? time / t.attack : 1.0f;
        env *= static_cast<float>(fall);
        const float left = static_cast<float>(count - 1 - i) / rate;  // 0 at the last sample
        if (left < kEndFade) env *= std::max(left, 0.0f) / kEndFade;
        samples_[static_cast<size_t>(index)] += t.gain * env * Shape(t.wave, phase, noise_);
        // A step is under half a period (pitches are kept below the Nyquist frequency), so one
        // subtraction keeps the phase in [0, 1).
        phase += std::min(hz / rate, 0.5f);
        if (phase >= 1.0f) phase -= 1.0f;
    }
    return *this;
}

ClipBuilder& ClipBuilder::LowPass(float cutoffHz, bool wrap) {
    if (samples_.empty() || !(cutoffHz > 0.0f)) return *this;
    const float dt = 1.0f / static_cast<float>(rate_);
    const float rc = 1.0f / (kTwoPi * cutoffHz);
    const float a = dt / (rc + dt);
    float y = 0.0f;
    // For a loop, one warm-up pass over the buffer lets the filter enter the seam in its steady state.
    if (wrap)
        for (float x : samples_) y += a * (x - y);
    for (float& x : samples_) {
        y += a * (x - y);
        x = y;
    }
    return *this;
}

ClipBuilder& ClipBuilder::Normalize(float peak) {
    float high = 0.0f;
    for (float x : samples_) high = std::max(high, std::fabs(x));
    if (high <= 0.0f) return *this;
    const float k = peak / high;
    for (float& x : samples_) x *= k;
    return *this;
}

AudioClip ClipBuilder::Build(std::string name) const {
    AudioClip c;
    c.name = std::move(name);
    c.sampleRate = rate_;
    c.samples = samples_;
    return c;
}

}  // namespace Vorland::Engine::Synth
