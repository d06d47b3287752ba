// GameAudio: event listeners that start effects and vibrations; switches and pause on the buses.
#include "game/settings/GameAudio.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/haptics/Haptics.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "game/core/Bus.hpp"
#include "game/settings/GameSettings.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;
namespace LME = Vorland::Tessel::Common::LevelManagement::Events;

void GameAudio::OnCreate() {
    audio_ = &Services().Get<AudioSystem>();
    // Sounds are made only when someone will hear them: a silent run (tests, benchmarks) skips the work.
    if (!audio_->listening()) return;
    sounds_ = GameSounds::Make(AudioSystem::kSampleRate);
    // The stored switches hold from the first sample on: a run with the sound off is silent throughout.
    ApplySettings(true);
    music_ = audio_->Play(sounds_.music, 1.0f, AudioBus::Music, true);
}

void GameAudio::OnActivate() {
    subscriptions_ += Subscribe<&GameAudio::OnEatenFood>(this);
    subscriptions_ += Subscribe<&GameAudio::OnSellAreaTriggered>(this);
    subscriptions_ += Subscribe<&GameAudio::OnDollarCollected>(this);
    subscriptions_ += Subscribe<&GameAudio::OnChangedCapacity>(this);
    subscriptions_ += Subscribe<&GameAudio::OnChangedSpeed>(this);
    subscriptions_ += Subscribe<&GameAudio::OnChangedSize>(this);
    subscriptions_ += Subscribe<&GameAudio::OnPurchaseRefused>(this);
    subscriptions_ += Subscribe<&GameAudio::OnLevelCompleted>(this);
    subscriptions_ += Subscribe<&GameAudio::OnLevelLoadCompleted>(this);
    ApplySettings();
}

void GameAudio::OnDeactivate() {
    subscriptions_.Clear();
}

// The voices play this component's clips: they stop with it.
void GameAudio::OnDestroyed() {
    if (audio_) audio_->mixer().StopAll();
}

void GameAudio::ApplySettings(bool immediate) {
    vibration_ = GameSettings::Vibration();
    if (!audio_) return;
    const bool sound = GameSettings::Sound();
    // Sound is the master switch; music can be off on its own.
    audio_->mixer().SetBusGain(AudioBus::Effects, sound ? kEffectsGain : 0.0f, immediate);
    audio_->mixer().SetBusGain(AudioBus::Music, sound && GameSettings::Music() ? kMusicGain : 0.0f, immediate);
}

void GameAudio::SetPaused(bool paused) {
    paused_ = paused;
    if (!audio_) return;
    audio_->mixer().SetBusPaused(AudioBus::Effects, paused);
    audio_->mixer().SetBusPaused(AudioBus::Music, paused);
}

void GameAudio::Effect(const AudioClip& clip, float gain) {
    ++effects_;
    if (audio_ && !paused_) audio_->Play(clip, gain, AudioBus::Effects);
}

void GameAudio::Vibrate(int ms) {
    if (vibration_ && !paused_) Haptics::Vibrate(ms);
}

void GameAudio::OnEatenFood(Object*, const EatenFoodEvent& e) {
    carried_ += e.Price;
    if (!sounds_.eat.empty()) Effect(sounds_.eat[nextEat_++ % sounds_.eat.size()]);
    else ++effects_;
    Vibrate(kEatVibrationMs);
}

void GameAudio::OnSellAreaTriggered(Object*, const SellAreaTriggeredEvent&) {
    if (carried_ <= 0) return;
    carried_ = 0;
    Effect(sounds_.sell);
}

void GameAudio::OnDollarCollected(Object*, const DollarCollectedEvent&) {
    if (!sounds_.coin.empty()) Effect(sounds_.coin[nextCoin_++ % sounds_.coin.size()], 0.8f);
    else ++effects_;
}

void GameAudio::Purchased() {
    Effect(sounds_.buy);
    Vibrate(kBuyVibrationMs);
}
void GameAudio::OnChangedCapacity(Object*, const ChangedCapacityEvent&) { Purchased(); }
void GameAudio::OnChangedSpeed(Object*, const ChangedSpeedEvent&) { Purchased(); }
void GameAudio::OnChangedSize(Object*, const ChangedSizeEvent&) { Purchased(); }
void GameAudio::OnPurchaseRefused(Object*, const PurchaseRefusedEvent&) { Effect(sounds_.refused); }

void GameAudio::OnLevelCompleted(Object*, const LME::LevelCompletedEvent& e) {
    if (e.IsSuccess()) Effect(sounds_.win);
}

void GameAudio::OnLevelLoadCompleted(Object*, const LME::LevelLoadCompletedEvent&) { carried_ = 0; }

}  // namespace Vorland::Game
