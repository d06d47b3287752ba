// Short forms for the game's event-bus traffic: bound member listeners held by handle, publish.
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

using Vorland::Tessel::Common::EventBus::Subscription;
using Vorland::Tessel::Common::EventBus::Subscriptions;

// Subscribes a listener operation (Object* sender, const E&) of `self`, bound at compile time, so
// the bus calls it directly (no indirect call through a member pointer). The registration lasts
// as long as the handle: a behaviour adds its handles to a Subscriptions member at activation
// and clears it at deactivation, which removes them in the order they were added.
template <auto Method, class C>
[[nodiscard]] Subscription Subscribe(C* self) {
    using E = std::remove_cvref_t<typename MethodEvent<decltype(Method)>::type>;
    return Vorland::Tessel::Common::EventBus::EventBus<E>::template Subscribe<Method>(self);
}
template <class E>
void Publish(Vorland::Engine::Object* sender, const E& e) {
    Vorland::Tessel::Common::EventBus::EventBus<E>::Emit(sender, e);
}

}  // namespace Vorland::Game
