// GameSounds: each effect is a few shaped tones; the music is five pieces of four-bar sections
// (bass, chords, a tune and drums of each piece's own), made when a level first needs them.
#include "game/settings/GameSounds.hpp"
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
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
AudioClip Coin(int rate, float pitch, const std::string& name) {
    ClipBuilder b(rate, 0.26f);
    b.Add(0.0f, {Wave::Square, NoteHz(88) * pitch, NoteHz(88) * pitch, 0.055f, 0.35f, 0.001f, 1.0f});
    b.Add(0.05f, {Wave::Square, NoteHz(95) * pitch, NoteHz(95) * pitch, 0.2f, 0.35f, 0.001f, 0.06f});
    b.Add(0.05f, {Wave::Sine, NoteHz(107) * pitch, NoteHz(107) * pitch, 0.12f, 0.15f, 0.001f, 0.04f});
    return b.LowPass(6000).Normalize(0.32f).Build(name);
}

// The close of a pickup phrase: a quick run up and a shimmering top note.
AudioClip Flourish(int rate) {
    ClipBuilder b(rate, 0.6f);
    const std::array<float, 4> notes{100, 103, 107, 112};
    for (size_t i = 0; i < notes.size(); ++i) {
        const float hz = NoteHz(notes[i]);
        b.Add(0.045f * static_cast<float>(i), {Wave::Triangle, hz, hz, 0.12f, 0.35f, 0.001f, 0.05f});
    }
    const float top = NoteHz(112);
    b.Add(0.18f, {Wave::Sine, top, top, 0.4f, 0.3f, 0.002f, 0.15f, 7.0f, 0.01f});
    b.Add(0.18f, {Wave::Sine, top * 1.5f, top * 1.5f, 0.3f, 0.1f, 0.002f, 0.1f});
    return b.LowPass(8000).Normalize(0.4f).Build("flourish");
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

// The music: five pieces, each a few four-bar sections over one groove (the same chords, bass
// and drums, a different tune or a break), played in an order that never repeats a section
// back to back. Each piece has its own tempo, key and instruments.
struct PieceStyle {
    const char* name;
    float bpm;
    float root;                     // MIDI note of the key's tonic, in the bass octave
    bool minor;
    std::array<int, 4> chords;      // scale degree of each bar's chord
    Wave lead, bass;
    int bassPattern;                // 0: root and fifth, 1: octave eighths, 2: long roots
    int chordPattern;               // 0: off-beat plucks, 1: held pad, 2: arpeggio
    bool kick, snare;
    float swing;                    // delay of the off-beat eighth, in beats
    float vibrato;                  // depth of the lead's vibrato
    float cutoff;
    uint32_t seed;
};

constexpr std::array<PieceStyle, 5> kPieces{{
    {"Meadow", 100, 53, false, {0, 4, 5, 3}, Wave::Triangle, Wave::Triangle, 0, 0, false, false, 0.0f, 0.0f, 5000, 11},
    {"Candy", 128, 55, false, {0, 5, 3, 4}, Wave::Square, Wave::Square, 1, 2, true, false, 0.0f, 0.0f, 3800, 23},
    {"Kitchen", 116, 50, false, {0, 3, 0, 4}, Wave::Saw, Wave::Triangle, 0, 0, true, true, 0.12f, 0.0f, 3200, 37},
    {"Night", 88, 45, true, {0, 5, 2, 6}, Wave::Sine, Wave::Sine, 2, 1, false, false, 0.0f, 0.006f, 4200, 41},
    {"Breeze", 108, 51, false, {0, 5, 1, 4}, Wave::Triangle, Wave::Triangle, 0, 2, false, true, 0.0f, 0.004f, 5200, 59},
}};

constexpr std::array<int, 7> kMajor{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor{0, 2, 3, 5, 7, 8, 10};

float Degree(const PieceStyle& p, int degree) {
    const auto& scale = p.minor ? kMinor : kMajor;
    const int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    const int d = degree - octave * 7;
    return p.root + static_cast<float>(octave * 12 + scale[static_cast<size_t>(d)]);
}

struct Lcg {
    uint32_t state;
    uint32_t Next() {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    int Range(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// Eight eighth-note steps per bar, as scale degrees above the tune's octave; -100 is a rest.
using Bar = std::array<int, 8>;
constexpr int kRest = -100;

Bar TuneBar(const PieceStyle& p, Lcg& rng, int chordDegree, int density) {
    Bar bar{};
    int at = chordDegree + 2 * rng.Range(3);  // start on a chord tone
    for (size_t e = 0; e < bar.size(); ++e) {
        const bool strong = e % 2 == 0;
        if (rng.Range(10) >= (strong ? density + 2 : density)) {
            bar[e] = kRest;
            continue;
        }
        // Major tunes keep to the pentatonic notes, which fit over every chord.
        at += rng.Range(5) - 2;
        at = std::clamp(at, -1, 9);
        if (!p.minor && (at % 7 == 3 || at % 7 == 6)) at += 1;
        bar[e] = at;
    }
    bar[7] = kRest;  // a breath at the end of each bar
    return bar;
}

AudioClip Section(int rate, const PieceStyle& p, const std::array<Bar, 4>& tune, bool breakdown, const std::string& name) {
    const float beat = 60.0f / p.bpm;
    const float length = beat * 16;
    ClipBuilder b(rate, length);
    auto add = [&](float t, Tone tone) {
        // Every note ends inside its section: sections follow each other without a seam.
        tone.seconds = std::min(tone.seconds, length - t);
        if (tone.seconds > 0.01f) b.Add(t, tone);
    };
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = static_cast<float>(bar) * 4 * beat;
        const int deg = p.chords[static_cast<size_t>(bar)];
        const std::array<float, 3> chord{Degree(p, deg) + 12, Degree(p, deg + 2) + 12, Degree(p, deg + 4) + 12};
        const float root = Degree(p, deg) - 12 < 28 ? Degree(p, deg) : Degree(p, deg) - 12;
        for (int k = 0; k < 4; ++k) {
            const float t = t0 + static_cast<float>(k) * beat;
            const float off = t + beat * (0.5f + p.swing);
            // Bass.
            if (p.bassPattern == 0) {
                const float hz = NoteHz(k % 2 == 0 ? root : root + 7);
                add(t, {p.bass, hz, hz, beat * 0.9f, 0.5f, 0.004f, 0.22f});
            } else if (p.bassPattern == 1) {
                add(t, {p.bass, NoteHz(root), NoteHz(root), beat * 0.4f, 0.32f, 0.003f, 0.1f});
                add(off, {p.bass, NoteHz(root + 12), NoteHz(root + 12), beat * 0.35f, 0.22f, 0.003f, 0.08f});
            } else if (k % 2 == 0) {
                add(t, {p.bass, NoteHz(root), NoteHz(root), beat * 1.9f, 0.55f, 0.02f, 0.9f});
            }
            // Chords.
            if (p.chordPattern == 0) {
                for (float n : chord) add(off, {Wave::Sine, NoteHz(n), NoteHz(n), 0.22f, 0.12f, 0.004f, 0.09f});
            } else if (p.chordPattern == 1) {
                if (k == 0)
                    for (float n : chord) add(t, {Wave::Triangle, NoteHz(n), NoteHz(n), beat * 3.9f, 0.08f, 0.25f, 3.0f, 4.0f, 0.003f});
            } else {
                for (int q = 0; q < 2; ++q) {
                    const float n = chord[static_cast<size_t>((k * 2 + q) % 3)] + 12;
                    add(t + beat * 0.5f * static_cast<float>(q), {Wave::Sine, NoteHz(n), NoteHz(n), beat * 0.45f, 0.09f, 0.003f, 0.08f});
                }
            }
            // Drums (a break keeps only the hat).
            add(t, {Wave::Noise, 1, 1, 0.03f, 0.05f, 0.001f, 0.008f});
            add(off, {Wave::Noise, 1, 1, 0.02f, 0.03f, 0.001f, 0.006f});
            if (!breakdown && p.kick && k % 2 == 0) add(t, {Wave::Sine, 140, 45, 0.16f, 0.3f, 0.002f, 0.07f});
            if (!breakdown && p.snare && k % 2 == 1) add(t, {Wave::Noise, 1, 1, 0.1f, 0.14f, 0.001f, 0.04f});
        }
        // The tune, two octaves over the bass.
        const Bar& line = tune[static_cast<size_t>(bar)];
        for (size_t e = 0; e < line.size(); ++e) {
            if (line[e] == kRest) continue;
            const float n = Degree(p, line[e]) + 24;
            const float hz = NoteHz(n);
            const float t = t0 + static_cast<float>(e) * beat * 0.5f + (e % 2 == 1 ? beat * p.swing : 0.0f);
            const float g = p.lead == Wave::Square || p.lead == Wave::Saw ? 0.22f : 0.3f;
            add(t, {p.lead, hz, hz, beat * 0.9f, g, 0.004f, 0.2f, p.vibrato > 0 ? 5.0f : 0.0f, p.vibrato});
            add(t, {Wave::Sine, hz * 2, hz * 2, beat * 0.4f, 0.05f, 0.003f, 0.08f});
        }
    }
    return b.LowPass(p.cutoff).Build(name);
}

}  // namespace

int GameSounds::PieceCount() { return static_cast<int>(kPieces.size()); }

const char* GameSounds::PieceName(int piece) { return kPieces[static_cast<size_t>(std::clamp(piece, 0, PieceCount() - 1))].name; }

float GameSounds::PieceTempo(int piece) { return kPieces[static_cast<size_t>(std::clamp(piece, 0, PieceCount() - 1))].bpm; }

MusicPiece GameSounds::MakePiece(int rate, int piece) {
    const PieceStyle& p = kPieces[static_cast<size_t>(std::clamp(piece, 0, PieceCount() - 1))];
    Lcg rng{p.seed};
    // A motif for the first two bars, answered differently in each section; the third section
    // has its own tune, the fourth is a sparse break an octave up.
    const Bar m1 = TuneBar(p, rng, p.chords[0], 6), m2 = TuneBar(p, rng, p.chords[1], 5);
    std::array<std::array<Bar, 4>, kSections> tunes{};
    tunes[0] = {m1, m2, TuneBar(p, rng, p.chords[2], 6), TuneBar(p, rng, p.chords[3], 4)};
    Bar m1up = m1, m2up = m2;
    for (int& n : m1up) n = n == kRest ? n : n + 2;
    for (int& n : m2up) n = n == kRest ? n : n + 2;
    tunes[1] = {m1up, m2up, TuneBar(p, rng, p.chords[2], 7), TuneBar(p, rng, p.chords[3], 3)};
    tunes[2] = {TuneBar(p, rng, p.chords[0], 7), TuneBar(p, rng, p.chords[1], 7), TuneBar(p, rng, p.chords[2], 6), TuneBar(p, rng, p.chords[3], 4)};
    for (int bar = 0; bar < 4; ++bar) {
        Bar sparse = TuneBar(p, rng, p.chords[static_cast<size_t>(bar)], 2);
        for (int& n : sparse) n = n == kRest ? n : n + 7;
        tunes[3][static_cast<size_t>(bar)] = sparse;
    }
    MusicPiece out;
    out.name = p.name;
    out.bpm = p.bpm;
    for (int sIdx = 0; sIdx < kSections; ++sIdx)
        out.sections.push_back(Section(rate, p, tunes[static_cast<size_t>(sIdx)], sIdx == 3, std::string(p.name) + "-" + char('A' + sIdx)));
    // One gain for the whole piece, so its sections sit at the same loudness.
    float peak = 0;
    for (const AudioClip& c : out.sections)
        for (float v : c.samples) peak = std::max(peak, std::fabs(v));
    if (peak > 0)
        for (AudioClip& c : out.sections)
            for (float& v : c.samples) v *= 0.8f / peak;
    return out;
}

int GameSounds::SectionAt(uint64_t turn) {
    // A B A C B D, then round again: never the same section twice in a row.
    static constexpr std::array<int, 6> kOrder{0, 1, 0, 2, 1, 3};
    return kOrder[static_cast<size_t>(turn % kOrder.size())];
}

int GameSounds::PieceForColour(float r, float g, float b) {
    const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
    if (!(mx > 0) || !std::isfinite(mx)) return 4;
    const float sat = (mx - mn) / mx;
    if (sat < 0.11f) return 4;  // pale, nearly grey grounds: the calm piece
    float hue = 0;
    const float d = mx - mn;
    if (mx == r) hue = 60.0f * std::fmod((g - b) / d + 6.0f, 6.0f);
    else if (mx == g) hue = 60.0f * ((b - r) / d + 2.0f);
    else hue = 60.0f * ((r - g) / d + 4.0f);
    if (hue >= 60 && hue < 170) return 0;   // greens: orchards, gardens
    if (hue >= 170 && hue < 300) return 3;  // blues and violets: night, sea
    if (hue >= 300 || hue < 15) return 1;   // pinks and reds: sweets
    return 2;                               // oranges and yellows: kitchens, bakeries
}

GameSounds GameSounds::Make(int rate) {
    GameSounds s;
    while (s.MakeNext(rate)) {
    }
    return s;
}

bool GameSounds::MakeNext(int rate) {
    switch (made_) {
        case 0: eat = {Eat(rate, 1.0f, "eat1"), Eat(rate, 1.12f, "eat2"), Eat(rate, 0.9f, "eat3")}; break;
        case 1: {
            // The pickup phrase: the chime on rising steps of a major pentatonic scale, then a sparkle.
            static constexpr std::array<int, kChimeSteps> kSteps{0, 2, 4, 7, 9, 12, 14, 16, 19, 21};
            std::vector<AudioClip> chimes;
            chimes.reserve(kChimeSteps);
            for (int i = 0; i < kChimeSteps; ++i)
                chimes.push_back(Coin(rate, std::pow(2.0f, static_cast<float>(kSteps[static_cast<size_t>(i)]) / 12.0f), "coin" + std::to_string(i + 1)));
            coin = std::move(chimes);
            break;
        }
        case 2: flourish = Flourish(rate); break;
        case 3: sell = Sell(rate); break;
        case 4: buy = Buy(rate); break;
        case 5: refused = Refused(rate); break;
        case 6: win = Win(rate); break;
        default: return false;
    }
    ++made_;
    return !complete();
}

}  // namespace Vorland::Game
