// Short forms for the game's event-bus traffic: bound member listeners, subscribe, unsubscribe, publish.
#pragma once
#include "framework/event_bus/EventBus.hpp"

namespace Vorland::Game {

template <class E, class C>
void Subscribe(C* self, void (C::*method)(Vorland::Engine::Object*, const E&)) {
    Vorland::Tessel::Common::EventBus::EventBus<E>::AddListener(Vorland::Tessel::Common::EventBus::EventListener<E>(self, method));
}
template <class E, class C>
void Unsubscribe(C* self, void (C::*method)(Vorland::Engine::Object*, const E&)) {
    Vorland::Tessel::Common::EventBus::EventBus<E>::RemoveListener(Vorland::Tessel::Common::EventBus::EventListener<E>(self, method));
}
template <class E>
void Publish(Vorland::Engine::Object* sender, const E& e) {
    Vorland::Tessel::Common::EventBus::EventBus<E>::Emit(sender, e);
}

}  // namespace Vorland::Game
