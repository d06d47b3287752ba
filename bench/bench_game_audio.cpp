// Sound benchmarks: the mixer's work for one frame of sound at 60 frames per second with the
// game's own clips (the music loop and a number of effects at once), the start-up synthesis of
// those clips, and a game frame with the recording on.
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "game/app/GameSession.hpp"
#include "game/settings/GameSounds.hpp"
#include "RunningGame.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Bench::RunningGame;

namespace {

constexpr size_t kFrameSamples = AudioSystem::kSampleRate / 60;  // 735

const GameSounds& Sounds() {
    static const GameSounds s = GameSounds::Make(AudioSystem::kSampleRate);
    return s;
}

// One frame's samples mixed and converted, with the music and N-1 effects sounding.
void BM_MixFrame(benchmark::State& state) {
    const GameSounds& s = Sounds();
    static const MusicPiece piece = GameSounds::MakePiece(AudioSystem::kSampleRate, 0);
    Mixer m;
    m.SetBusGain(AudioBus::Music, 0.3f, true);
    m.Play(piece.sections[0], 1.0f, AudioBus::Music, true);
    const std::vector<const AudioClip*> effects{&s.eat[0], &s.coin[0], &s.sell, &s.buy, &s.coin[1], &s.win};
    const auto voices = static_cast<size_t>(state.range(0));
    std::vector<float> mix(kFrameSamples);
    std::vector<int16_t> pcm(kFrameSamples);
    for (auto _ : state) {
        // Effects end; keep the count steady by restarting them as they do.
        for (size_t i = m.activeVoices(); i < voices; ++i) m.Play(*effects[i % effects.size()]);
        m.Mix(mix.data(), mix.size());
        Mixer::ToPcm16(mix.data(), pcm.data(), pcm.size());
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["voices"] = static_cast<double>(voices);
}
BENCHMARK(BM_MixFrame)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_SynthesiseGameSounds(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GameSounds::Make(AudioSystem::kSampleRate));
}
BENCHMARK(BM_SynthesiseGameSounds)->Unit(benchmark::kMillisecond);

// One music piece (four sections), made when a level first needs it.
void BM_SynthesiseMusicPiece(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(GameSounds::MakePiece(AudioSystem::kSampleRate, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SynthesiseMusicPiece)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// A frame of the first level in play, the character walking, with the sound recorded (to
// /dev/null) or not: the difference is the sound's share of a game frame.
void BM_GameFrameSound(benchmark::State& state) {
    GameOptions o;
    if (state.range(0)) o.audioOut = "/dev/null";
    RunningGame g(o);
    g.host->Tap({540, 1500});
    g.host->StepFrames(3);
    for (auto _ : state) g.Frame();
    state.counters["sound"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GameFrameSound)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
