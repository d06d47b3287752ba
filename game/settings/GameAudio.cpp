// GameAudio: event listeners that start effects and vibrations; switches and pause on the buses.
#include "game/settings/GameAudio.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/animation/Camera.hpp"
#include "engine/app/Log.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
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
    // Sounds are made only when someone will hear them: a silent run (tests, benchmarks) skips the
    // work. They are made one kind a frame from the first frame on, so the start does not wait for
    // them; an effect wanted before they are all there has them all made at once.
    if (!audio_->listening()) return;
    makeSounds_ = true;
    // The stored switches hold from the first sample on: a run with the sound off is silent throughout.
    ApplySettings(true);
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
    MakeAllSounds();
    carried_ += e.Price;
    if (!sounds_.eat.empty()) Effect(sounds_.eat[nextEat_++ % sounds_.eat.size()]);
    else ++effects_;
    Vibrate(kEatVibrationMs);
}

void GameAudio::OnSellAreaTriggered(Object*, const SellAreaTriggeredEvent&) {
    MakeAllSounds();
    if (carried_ <= 0) return;
    carried_ = 0;
    Effect(sounds_.sell);
}

void GameAudio::OnDollarCollected(Object*, const DollarCollectedEvent&) {
    MakeAllSounds();
    const std::optional<ChimePhrase::Note> note = chimes_.OnPickup(Time::time());
    if (!note) return;
    if (!sounds_.coin.empty()) Effect(sounds_.coin[static_cast<size_t>(note->step) % sounds_.coin.size()], 0.8f);
    else ++effects_;
}

void GameAudio::OnFrame() {
    if (makeSounds_ && !sounds_.MakeNext(AudioSystem::kSampleRate)) makeSounds_ = false;
    if (const std::optional<ChimePhrase::Note> note = chimes_.Update(Time::time())) {
        MakeAllSounds();
        if (sounds_.coin.empty()) ++effects_;
        else if (note->flourish) Effect(sounds_.flourish, 0.8f);
        else Effect(sounds_.coin[static_cast<size_t>(note->step) % sounds_.coin.size()], 0.8f);
    }
    // The next section goes in line as soon as the last one queued has begun.
    if (!audio_ || !music_ || piece_ < 0) return;
    Mixer& m = audio_->mixer();
    if (!m.IsPlaying(music_) || m.HasQueued(music_)) return;
    for (int k = 0; k < 2; ++k)
        if (pieceIds_[k] == piece_ && pieces_[k]) {
            ++turn_;
            m.Queue(music_, pieces_[k]->sections[static_cast<size_t>(GameSounds::SectionAt(turn_))]);
        }
}

int GameAudio::ChoosePiece(int levelIndex) const {
    auto& scenes = Services().Get<SceneManager>();
    for (MeshRenderer* r : scenes.FindObjectsOfType<MeshRenderer>(true))
        if (r->sceneObject().name() == "Ground") return GameSounds::PieceForColour(r->color.r, r->color.g, r->color.b);
    if (const Vorland::Engine::Camera* cam = Vorland::Engine::Camera::main()) return GameSounds::PieceForColour(cam->clearColor.r, cam->clearColor.g, cam->clearColor.b);
    return (levelIndex < 0 ? 0 : levelIndex) % GameSounds::PieceCount();
}

void GameAudio::StartPiece(int piece) {
    if (!audio_ || !audio_->listening() || piece == piece_) return;
    Mixer& m = audio_->mixer();
    // The slot for the new piece: the one holding it already, else one whose voice has stopped.
    int slot = -1;
    for (int k = 0; k < 2 && slot < 0; ++k)
        if (pieceIds_[k] == piece) slot = k;
    for (int k = 0; k < 2 && slot < 0; ++k)
        if (!pieces_[k] || !m.IsPlaying(pieceVoices_[k])) slot = k;
    if (slot < 0) {
        // Both still sound (a second change within a cross-fade): the older one is cut.
        slot = pieceIds_[0] == piece_ ? 1 : 0;
        m.Stop(pieceVoices_[slot]);
    }
    if (pieceIds_[slot] != piece) {
        m.Stop(pieceVoices_[slot]);
        pieces_[slot] = std::make_unique<MusicPiece>(GameSounds::MakePiece(AudioSystem::kSampleRate, piece));
        pieceIds_[slot] = piece;
    }
    const bool first = music_ == 0 || !m.IsPlaying(music_);
    if (!first) m.FadeVoice(music_, 0.0f, kCrossFadeSeconds, AudioSystem::kSampleRate);
    turn_ = 0;
    // The first piece starts at full gain; a later one rises while the last one fades.
    music_ = audio_->Play(pieces_[slot]->sections[static_cast<size_t>(GameSounds::SectionAt(0))], first ? 1.0f : 0.001f, AudioBus::Music, true);
    if (!first) m.FadeVoice(music_, 1.0f, kCrossFadeSeconds, AudioSystem::kSampleRate);
    pieceVoices_[slot] = music_;
    piece_ = piece;
    Log::Info("GameAudio: music \"" + std::string(GameSounds::PieceName(piece)) + "\"");
}

void GameAudio::Purchased() {
    MakeAllSounds();
    Effect(sounds_.buy);
    Vibrate(kBuyVibrationMs);
}
void GameAudio::OnChangedCapacity(Object*, const ChangedCapacityEvent&) { Purchased(); }
void GameAudio::OnChangedSpeed(Object*, const ChangedSpeedEvent&) { Purchased(); }
void GameAudio::OnChangedSize(Object*, const ChangedSizeEvent&) { Purchased(); }
void GameAudio::OnPurchaseRefused(Object*, const PurchaseRefusedEvent&) {
    MakeAllSounds();
    Effect(sounds_.refused);
}

void GameAudio::OnLevelCompleted(Object*, const LME::LevelCompletedEvent& e) {
    MakeAllSounds();
    if (e.IsSuccess()) Effect(sounds_.win);
}

void GameAudio::MakeAllSounds() {
    if (!makeSounds_) return;
    while (sounds_.MakeNext(AudioSystem::kSampleRate)) {
    }
    makeSounds_ = false;
}

void GameAudio::OnLevelLoadCompleted(Object*, const LME::LevelLoadCompletedEvent& e) {
    carried_ = 0;
    if (audio_ && audio_->listening()) StartPiece(ChoosePiece(e.CurrentLevelIndexAfterLoad()));
}

}  // namespace Vorland::Game
