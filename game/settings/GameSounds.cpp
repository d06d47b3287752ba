// GameSounds: each effect is a few shaped tones; the music is an eight-bar loop in C major
// (bass, off-beat chord plucks, a pentatonic tune and a soft hat) that joins without a seam.
#include "game/settings/GameSounds.hpp"
#include <array>
#include "engine/audio/Synth.hpp"

namespace Vorland::Game {

using Vorland::Engine::AudioClip;
using namespace Vorland::Engine::Synth;

namespace {

// A soft "gulp": a sine dropping in pitch with a crunchy click on top.
AudioClip Eat(int rate, float pitch, const char* name) {
    ClipBuilder b(rate, 0.16f);
    b.Add(0.0f, {Wave::Sine, 560.0f * pitch, 170.0f * pitch, 0.14f, 0.8f, 0.002f, 0.05f});
    b.Add(0.0f, {Wave::Triangle, 1100.0f * pitch, 600.0f * pitch, 0.05f, 0.25f, 0.001f, 0.02f});
    b.Add(0.0f, {Wave::Noise, 1, 1, 0.03f, 0.25f, 0.001f, 0.008f});
    return b.LowPass(5000).Normalize(0.55f).Build(name);
}

// A bright two-note chime.
AudioClip Coin(int rate, float pitch, const char* name) {
    ClipBuilder b(rate, 0.26f);
    b.Add(0.0f, {Wave::Square, NoteHz(88) * pitch, NoteHz(88) * pitch, 0.055f, 0.35f, 0.001f, 1.0f});
    b.Add(0.05f, {Wave::Square, NoteHz(95) * pitch, NoteHz(95) * pitch, 0.2f, 0.35f, 0.001f, 0.06f});
    b.Add(0.05f, {Wave::Sine, NoteHz(107) * pitch, NoteHz(107) * pitch, 0.12f, 0.15f, 0.001f, 0.04f});
    return b.LowPass(6000).Normalize(0.32f).Build(name);
}

AudioClip Sell(int rate) {
    ClipBuilder b(rate, 0.55f);
    b.Add(0.0f, {Wave::Noise, 1, 1, 0.05f, 0.5f, 0.001f, 0.015f});
    const std::array<float, 4> notes{79, 83, 86, 91};  // G5 B5 D6 G6
    for (size_t i = 0; i < notes.size(); ++i) {
        const float hz = NoteHz(notes[i]);
        b.Add(0.03f + 0.055f * static_cast<float>(i), {Wave::Triangle, hz, hz, 0.35f, 0.6f, 0.002f, 0.12f});
        b.Add(0.03f + 0.055f * static_cast<float>(i), {Wave::Sine, hz * 2, hz * 2, 0.2f, 0.15f, 0.002f, 0.06f});
    }
    return b.LowPass(7000).Normalize(0.6f).Build("sell");
}

AudioClip Buy(int rate) {
    ClipBuilder b(rate, 0.5f);
    b.Add(0.0f, {Wave::Sine, 380, 1250, 0.16f, 0.35f, 0.004f, 0.2f});
    const std::array<float, 4> notes{72, 76, 79, 84};  // C5 E5 G5 C6
    for (size_t i = 0; i < notes.size(); ++i) {
        const float hz = NoteHz(notes[i]);
        b.Add(0.05f * static_cast<float>(i), {Wave::Triangle, hz, hz, 0.3f, 0.55f, 0.003f, 0.13f});
    }
    return b.LowPass(6500).Normalize(0.6f).Build("buy");
}

// Two low, falling buzzes: "no".
AudioClip Refused(int rate) {
    ClipBuilder b(rate, 0.36f);
    b.Add(0.0f, {Wave::Square, NoteHz(55), NoteHz(54), 0.12f, 0.5f, 0.003f, 0.2f});
    b.Add(0.15f, {Wave::Square, NoteHz(50), NoteHz(49), 0.2f, 0.5f, 0.003f, 0.15f});
    return b.LowPass(1400).Normalize(0.5f).Build("refused");
}

AudioClip Win(int rate) {
    ClipBuilder b(rate, 1.7f);
    const std::array<float, 3> lead{67, 72, 76};  // G4 C5 E5
    for (size_t i = 0; i < lead.size(); ++i) {
        const float hz = NoteHz(lead[i]);
        b.Add(0.12f * static_cast<float>(i), {Wave::Triangle, hz, hz, 0.16f, 0.6f, 0.003f, 0.1f});
    }
    const std::array<float, 4> chord{72, 76, 79, 84};
    for (float n : chord) {
        const float hz = NoteHz(n);
        b.Add(0.38f, {Wave::Triangle, hz, hz, 1.3f, 0.3f, 0.01f, 0.55f, 5.5f, 0.004f});
        b.Add(0.38f, {Wave::Sine, hz * 2, hz * 2, 1.0f, 0.08f, 0.01f, 0.3f});
    }
    b.Add(0.38f, {Wave::Noise, 1, 1, 0.25f, 0.15f, 0.002f, 0.06f});
    return b.LowPass(6000).Normalize(0.7f).Build("win");
}

AudioClip Music(int rate) {
    constexpr float kBeat = 60.0f / 112.0f;
    constexpr int kBars = 8;
    ClipBuilder b(rate, kBeat * 4 * kBars);
    // C, Am, F, G twice; the second time the tune answers the first.
    const std::array<std::array<float, 3>, 4> chords{{{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}};
    const std::array<float, 4> roots{36, 33, 29, 31};
    // Eighth notes of the tune, per bar; 0 is a rest. C major pentatonic over the chords.
    const std::array<std::array<float, 8>, kBars> tune{{
        {76, 0, 79, 0, 81, 79, 76, 0},
        {72, 0, 76, 0, 74, 0, 72, 0},
        {69, 0, 72, 74, 76, 0, 74, 0},
        {74, 0, 79, 0, 76, 0, 0, 0},
        {76, 79, 81, 0, 84, 0, 81, 0},
        {79, 0, 76, 0, 72, 74, 76, 0},
        {77, 0, 76, 0, 74, 0, 72, 0},
        {74, 0, 72, 0, 0, 0, 0, 0},
    }};
    for (int bar = 0; bar < kBars; ++bar) {
        const float t0 = static_cast<float>(bar) * 4 * kBeat;
        const auto& chord = chords[static_cast<size_t>(bar % 4)];
        const float root = roots[static_cast<size_t>(bar % 4)];
        for (int beat = 0; beat < 4; ++beat) {
            const float t = t0 + static_cast<float>(beat) * kBeat;
            // Bass on 1 and 3, a fifth on 2 and 4.
            const float bass = NoteHz(beat % 2 == 0 ? root : root + 7);
            b.Add(t, {Wave::Triangle, bass, bass, kBeat * 0.9f, 0.5f, 0.004f, 0.22f}, true);
            // Chord plucks on the off-beats.
            for (float n : chord) {
                const float hz = NoteHz(n);
                b.Add(t + kBeat * 0.5f, {Wave::Sine, hz, hz, 0.22f, 0.12f, 0.004f, 0.09f}, true);
            }
            // A soft hat on every eighth.
            b.Add(t, {Wave::Noise, 1, 1, 0.03f, 0.05f, 0.001f, 0.008f}, true);
            b.Add(t + kBeat * 0.5f, {Wave::Noise, 1, 1, 0.02f, 0.03f, 0.001f, 0.006f}, true);
        }
        for (size_t e = 0; e < 8; ++e) {
            const float n = tune[static_cast<size_t>(bar)][e];
            if (n == 0) continue;
            const float hz = NoteHz(n);
            const float t = t0 + static_cast<float>(e) * kBeat * 0.5f;
            b.Add(t, {Wave::Triangle, hz, hz, kBeat * 0.9f, 0.3f, 0.003f, 0.18f}, true);
            b.Add(t, {Wave::Sine, hz * 2, hz * 2, kBeat * 0.4f, 0.05f, 0.003f, 0.08f}, true);
        }
    }
    return b.LowPass(5000, true).Normalize(0.8f).Build("music");
}

}  // namespace

GameSounds GameSounds::Make(int rate) {
    GameSounds s;
    s.eat = {Eat(rate, 1.0f, "eat1"), Eat(rate, 1.12f, "eat2"), Eat(rate, 0.9f, "eat3")};
    s.coin = {Coin(rate, 1.0f, "coin1"), Coin(rate, 1.06f, "coin2")};
    s.sell = Sell(rate);
    s.buy = Buy(rate);
    s.refused = Refused(rate);
    s.win = Win(rate);
    s.music = Music(rate);
    return s;
}

}  // namespace Vorland::Game
