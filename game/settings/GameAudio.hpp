// GameAudio: the game's sounds and vibrations, played on the game's own events: eat, sale, coin
// pickup, purchase, refused purchase and level win, with the music underneath. It follows
// the player's switches (GameSettings) and the pause: a paused game is silent and its sounds
// wait where they were.
//
// The music is chosen per level from the colour of its ground (GameSounds::PieceForColour; the
// camera's clear colour when a level has no "Ground", the level's place otherwise). Its sections
// follow each other without a seam, never one twice in a row; a level with another piece
// cross-fades to it over kCrossFadeSeconds. Coin pickups form a rising phrase (ChimePhrase).
#pragma once
#include "framework/event_bus/Subscription.hpp"
#include <cstdint>
#include "engine/audio/AudioClip.hpp"
#include "engine/core/Component.hpp"
#include "game/events/GameEvents.hpp"
#include <memory>
#include <string>
#include "game/settings/ChimePhrase.hpp"
#include "game/settings/GameSounds.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Events {
class LevelCompletedEvent;
class LevelLoadCompletedEvent;
}  // namespace Vorland::Tessel::Common::LevelManagement::Events

namespace Vorland::Engine {
class AudioSystem;
}

namespace Vorland::Game {

class GameAudio final : public Vorland::Engine::Behaviour {
public:
    static constexpr float kEffectsGain = 0.9f;
    static constexpr float kMusicGain = 0.3f;
    static constexpr int kEatVibrationMs = 15;
    static constexpr int kBuyVibrationMs = 40;
    static constexpr float kCrossFadeSeconds = 1.5f;

    // Reads the switches again and applies them (bus gains, ramped unless `immediate`; vibration).
    void ApplySettings(bool immediate = false);
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Effects started so far (counted even while nobody listens).
    uint64_t effectsPlayed() const { return effects_; }
    // The music piece of the current level (-1 before the first level), and the sections it
    // has played.
    int musicPiece() const { return piece_; }
    uint64_t sectionsPlayed() const { return turn_; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
    void OnFrame() override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void Effect(const Vorland::Engine::AudioClip& clip, float gain = 1.0f);
    void Vibrate(int ms);
    void OnEatenFood(Vorland::Engine::Object*, const EatenFoodEvent& e);
    void OnSellAreaTriggered(Vorland::Engine::Object*, const SellAreaTriggeredEvent&);
    void OnDollarCollected(Vorland::Engine::Object*, const DollarCollectedEvent&);
    void OnChangedCapacity(Vorland::Engine::Object*, const ChangedCapacityEvent&);
    void OnChangedSpeed(Vorland::Engine::Object*, const ChangedSpeedEvent&);
    void OnChangedSize(Vorland::Engine::Object*, const ChangedSizeEvent&);
    void OnPurchaseRefused(Vorland::Engine::Object*, const PurchaseRefusedEvent&);
    void OnLevelCompleted(Vorland::Engine::Object*, const Vorland::Tessel::Common::LevelManagement::Events::LevelCompletedEvent& e);
    void OnLevelLoadCompleted(Vorland::Engine::Object*, const Vorland::Tessel::Common::LevelManagement::Events::LevelLoadCompletedEvent&);
    void Purchased();
    void MakeAllSounds();  // the effects not made yet, now
    void StartPiece(int piece);
    int ChoosePiece(int levelIndex) const;

    Vorland::Engine::AudioSystem* audio_ = nullptr;
    GameSounds sounds_;
    bool makeSounds_ = false;  // someone listens and some effects are still to be made
    uint32_t music_ = 0;
    int piece_ = -1;
    uint64_t turn_ = 0;
    // Pieces made so far (a playing or fading voice reads its clips); at most two are kept.
    std::unique_ptr<MusicPiece> pieces_[2];
    int pieceIds_[2] = {-1, -1};
    uint32_t pieceVoices_[2] = {0, 0};
    ChimePhrase chimes_{GameSounds::kChimeSteps};
    bool paused_ = false;
    bool vibration_ = true;
    int64_t carried_ = 0;  // value eaten since the last sale: a sale with nothing to sell is silent
    size_t nextEat_ = 0;
    uint64_t effects_ = 0;
};

}  // namespace Vorland::Game
