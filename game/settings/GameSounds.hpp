// GameSounds: the game's effects, synthesised a few at a time over the run's first frames (or
// all at once when one is wanted sooner), and its music pieces, each synthesised when a level
// first asks for it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "engine/audio/AudioClip.hpp"

namespace Vorland::Game {

// One piece of music: sections of four bars over the same groove, to be played one after the
// other (GameSounds::SectionAt gives the order).
struct MusicPiece {
    std::string name;
    float bpm = 0;
    std::vector<Vorland::Engine::AudioClip> sections;
};

struct GameSounds {
    static constexpr int kChimeSteps = 10;
    static constexpr int kSections = 4;

    std::vector<Vorland::Engine::AudioClip> eat;   // a few pitches, taken in turn so a feast is not one note
    std::vector<Vorland::Engine::AudioClip> coin;  // the pickup chime on kChimeSteps rising steps
    Vorland::Engine::AudioClip flourish;           // closes a phrase of pickups
    Vorland::Engine::AudioClip sell, buy, refused, win;

    // About 0.01 s of work in all; the same samples every time.
    static GameSounds Make(int sampleRate);
    // Makes the next of the effects (all pitches of one of them) and returns whether any are
    // left to make. A member once made is never touched again, so a voice may play it meanwhile.
    bool MakeNext(int sampleRate);
    bool complete() const { return made_ >= kEffectKinds; }

    // The music: PieceCount pieces with their own tempo, key and instruments (a piece index out
    // of range reads as the nearest one). MakePiece takes about 0.05 s.
    static int PieceCount();
    static const char* PieceName(int piece);
    static float PieceTempo(int piece);
    static MusicPiece MakePiece(int sampleRate, int piece);
    // The section to play at this turn of a piece (0, 1, 2, ...): every section comes round,
    // never one twice in a row.
    static int SectionAt(uint64_t turn);
    // The piece for a level whose ground has this colour (components in [0, 1]): greens,
    // blues and violets, pinks and reds, oranges and yellows, and pale greys each have theirs.
    static int PieceForColour(float r, float g, float b);

private:
    static constexpr int kEffectKinds = 7;
    int made_ = 0;
};

}  // namespace Vorland::Game
