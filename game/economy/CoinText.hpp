// CoinText: shows the stored coin balance in a text label.
#pragma once
#include "framework/event_bus/Subscription.hpp"
#include "engine/core/Component.hpp"
#include "engine/ui/Text.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Game {

class CoinText : public Vorland::Engine::Behaviour {
public:
    Vorland::Engine::Ref<Vorland::Engine::Text> coinText;

    // The general float format: whole amounts of up to seven digits as plain digits.
    static std::string FormatAmount(float amount);

protected:
    void OnFirstFrame() override;
    void OnActivate() override;
    void OnDeactivate() override;

private:
    Vorland::Tessel::Common::EventBus::Subscriptions subscriptions_;
    void SetCoinText(float amount);
    void OnCoinAmountChanged(Vorland::Engine::Object* sender, const CoinAmountChangedEvent& e);
};

class Dollar : public Vorland::Engine::Behaviour {
public:
    int32_t dollarPrice = 0;

protected:
    void OnCollisionEnter(const Vorland::Engine::Collision& collision) override;
};

}  // namespace Vorland::Game
