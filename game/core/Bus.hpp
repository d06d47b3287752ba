// Short forms for the game's event-bus traffic: bound member listeners, subscribe, unsubscribe, publish.
#pragma once
#include <type_traits>
#include "framework/event_bus/EventBus.hpp"

namespace Vorland::Game {

// The event type a listener operation (Object* sender, const E&) takes.
template <class M>
struct MethodEvent;
template <class C, class E>
struct MethodEvent<void (C::*)(Vorland::Engine::Object*, E)> {
    using type = E;
};

// Subscribes a listener operation (Object* sender, const E&) of `self`, bound at compile time, so
// the bus calls it directly (no indirect call through a member pointer).
template <auto Method, class C>
void Subscribe(C* self) {
    using E = std::remove_cvref_t<typename MethodEvent<decltype(Method)>::type>;
    Vorland::Tessel::Common::EventBus::EventBus<E>::template AddListener<Method>(self);
}
template <auto Method, class C>
void Unsubscribe(C* self) {
    using E = std::remove_cvref_t<typename MethodEvent<decltype(Method)>::type>;
    Vorland::Tessel::Common::EventBus::EventBus<E>::template RemoveListener<Method>(self);
}
template <class E>
void Publish(Vorland::Engine::Object* sender, const E& e) {
    Vorland::Tessel::Common::EventBus::EventBus<E>::Emit(sender, e);
}

}  // namespace Vorland::Game
