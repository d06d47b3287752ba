// GameSounds: the game's effects and its music loop, synthesised when the run starts.
#pragma once
#include <vector>
#include "engine/audio/AudioClip.hpp"

namespace Vorland::Game {

struct GameSounds {
    std::vector<Vorland::Engine::AudioClip> eat;   // a few pitches, taken in turn so a feast is not one note
    std::vector<Vorland::Engine::AudioClip> coin;  // likewise for a stream of pickups
    Vorland::Engine::AudioClip sell, buy, refused, win, music;

    // About 0.1 s of work at start-up; the same samples every time.
    static GameSounds Make(int sampleRate);
};

}  // namespace Vorland::Game
