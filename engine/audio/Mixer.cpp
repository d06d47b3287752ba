// Mixer: voices summed per block with ramped bus gains, then softly limited.
#include "engine/audio/Mixer.hpp"
#include <algorithm>
#include <cmath>

namespace Vorland::Engine {

namespace {
// Gain ramps and pauses take effect over blocks of at most this many samples.
constexpr size_t kBlock = 256;
constexpr float kKnee = 0.8f;
// The limiter's ceiling, a little under full scale: the output never reaches the 16-bit maximum.
constexpr float kCeiling = 0.97f;
}  // namespace

Mixer::Mixer() = default;

uint32_t Mixer::Play(const AudioClip& clip, float gain, AudioBus bus, bool loop) {
    if (clip.samples.empty() || !(gain > 0.0f) || !std::isfinite(gain)) return 0;
    Voice* slot = nullptr;
    for (Voice& v : voices_)
        if (!v.clip) {
            slot = &v;
            break;
        }
    if (!slot) {
        // Steal the oldest one-shot; loops (the music) are never cut for an effect.
        for (Voice& v : voices_)
            if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
        if (!slot) return 0;
    }
    if (nextId_ == 0) nextId_ = 1;
    const float g = std::min(gain, 4.0f);
    *slot = Voice{&clip, nullptr, 0, g, g, 0.0f, bus, loop, nextId_++, ++playCount_};
    return slot->id;
}

Mixer::Voice* Mixer::Find(uint32_t voice) {
    if (voice == 0) return nullptr;
    for (Voice& v : voices_)
        if (v.clip && v.id == voice) return &v;
    return nullptr;
}

const Mixer::Voice* Mixer::Find(uint32_t voice) const { return const_cast<Mixer*>(this)->Find(voice); }

bool Mixer::Queue(uint32_t voice, const AudioClip& clip) {
    Voice* v = Find(voice);
    if (!v || clip.samples.empty()) return false;
    v->next = &clip;
    return true;
}

bool Mixer::HasQueued(uint32_t voice) const {
    const Voice* v = Find(voice);
    return v && v->next;
}

const AudioClip* Mixer::CurrentClip(uint32_t voice) const {
    const Voice* v = Find(voice);
    return v ? v->clip : nullptr;
}

bool Mixer::FadeVoice(uint32_t voice, float gain, float seconds, int sampleRate) {
    Voice* v = Find(voice);
    if (!v) return false;
    v->target = std::isfinite(gain) ? std::clamp(gain, 0.0f, 4.0f) : 0.0f;
    const double samples = std::isfinite(seconds) && seconds > 0 && sampleRate > 0 ? static_cast<double>(seconds) * sampleRate : 0.0;
    v->gainStep = samples >= 1.0 ? static_cast<float>(std::fabs(v->target - v->gain) / samples) : 0.0f;
    if (v->gainStep == 0.0f) {
        v->gain = v->target;
        if (v->gain == 0.0f) *v = Voice{};
    }
    return true;
}

float Mixer::VoiceGain(uint32_t voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0.0f;
}

void Mixer::Stop(uint32_t voice) {
    if (voice == 0) return;
    for (Voice& v : voices_)
        if (v.id == voice) v = Voice{};
}

void Mixer::StopAll() { voices_.fill(Voice{}); }

bool Mixer::IsPlaying(uint32_t voice) const {
    if (voice == 0) return false;
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.clip && v.id == voice; });
}

size_t Mixer::activeVoices() const {
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip != nullptr; }));
}

void Mixer::SetBusGain(AudioBus bus, float gain, bool immediate) {
    Bus& b = buses_[Index(bus)];
    b.gain = std::isfinite(gain) ? std::clamp(gain, 0.0f, 4.0f) : 0.0f;
    if (immediate) b.current = b.paused ? 0.0f : b.gain;
}

void Mixer::SetBusPaused(AudioBus bus, bool paused) { buses_[Index(bus)].paused = paused; }

void Mixer::Mix(float* out, size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, kBlock);
        MixBlock(out, n);
        out += n;
        frames -= n;
    }
}

void Mixer::MixBlock(float* out, size_t frames) {
    std::fill(out, out + frames, 0.0f);
    // Each bus ramps from the gain of the last block to this block's target.
    float from[kBusCount], to[kBusCount];
    bool advance[kBusCount];
    for (size_t b = 0; b < kBusCount; ++b) {
        Bus& bus = buses_[b];
        from[b] = bus.current;
        to[b] = bus.paused ? 0.0f : bus.gain;
        // A paused bus that has faded out holds its voices still.
        advance[b] = !(bus.paused && from[b] == 0.0f);
        bus.current = to[b];
    }
    const float step = 1.0f / static_cast<float>(frames);
    for (Voice& v : voices_) {
        if (!v.clip) continue;
        const size_t b = Index(v.bus);
        if (!advance[b]) continue;
        // The voice's own glide moves its gain by at most gainStep a sample, towards its target.
        float vg1 = v.gain;
        if (v.gainStep > 0.0f) {
            const float move = v.gainStep * static_cast<float>(frames);
            vg1 = v.target > v.gain ? std::min(v.target, v.gain + move) : std::max(v.target, v.gain - move);
        }
        const float g0 = from[b] * v.gain, dg = (to[b] * vg1 - from[b] * v.gain) * step;
        const float* src = v.clip->samples.data();
        size_t len = v.clip->samples.size();
        size_t pos = v.position;
        bool ended = false;
        if (g0 == 0.0f && dg == 0.0f) {
            // Silent bus: the voice still moves on, so muting does not shift the music's place.
            pos += frames;
            if (pos >= len && v.next) {
                pos -= len;
                v.clip = v.next;
                v.next = nullptr;
                len = v.clip->samples.size();
            }
            if (pos >= len) {
                if (v.loop) pos %= len;
                else ended = true;
            }
        } else {
            // Runs up to the clip's end (or the block's), so the inner loop has no branch.
            size_t i = 0;
            while (i < frames) {
                if (pos >= len) {
                    pos = 0;
                    if (v.next) {
                        // Sample-exact continuation with the queued clip.
                        v.clip = v.next;
                        v.next = nullptr;
                        src = v.clip->samples.data();
                        len = v.clip->samples.size();
                    } else if (!v.loop) {
                        ended = true;
                        break;
                    }
                }
                const size_t run = std::min(frames - i, len - pos);
                const float* __restrict s = src + pos;
                float* __restrict o = out + i;
                const float g = g0 + dg * static_cast<float>(i);
                if (dg == 0.0f) {
                    // The usual case, a steady gain: a plain multiply-add, four samples at a time
                    // so that the compiler packs them into one vector operation.
                    size_t k = 0;
                    for (; k + 4 <= run; k += 4) {
                        o[k] += s[k] * g;
                        o[k + 1] += s[k + 1] * g;
                        o[k + 2] += s[k + 2] * g;
                        o[k + 3] += s[k + 3] * g;
                    }
                    for (; k < run; ++k) o[k] += s[k] * g;
                } else {
                    for (size_t k = 0; k < run; ++k) o[k] += s[k] * (g + dg * static_cast<float>(k));
                }
                i += run;
                pos += run;
            }
            if (!ended && pos >= len && !v.loop && !v.next) ended = true;
        }
        v.gain = vg1;
        if (v.gainStep > 0.0f && v.gain == v.target) {
            v.gainStep = 0.0f;
            if (v.target == 0.0f) ended = true;  // faded out
        }
        if (ended) v = Voice{};
        else v.position = pos;
    }
}

float Mixer::Limit(float x) {
    const float a = std::fabs(x);
    if (a <= kKnee) return x;
    if (!std::isfinite(a)) return std::isnan(x) ? 0.0f : std::copysign(kCeiling, x);
    // Above the knee the curve bends smoothly (its slope stays 1 at the knee) towards the ceiling.
    const float room = kCeiling - kKnee;
    return std::copysign(kKnee + room * std::tanh((a - kKnee) / room), x);
}

void Mixer::ToPcm16(const float* in, int16_t* out, size_t frames) {
    for (size_t i = 0; i < frames; ++i) {
        const float y = Limit(in[i]) * 32767.0f;  // |y| < 32767 * kCeiling: rounding cannot overflow
        out[i] = static_cast<int16_t>(y + (y >= 0.0f ? 0.5f : -0.5f));
    }
}

}  // namespace Vorland::Engine
