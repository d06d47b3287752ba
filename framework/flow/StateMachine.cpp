// StateMachine: lifecycle moments and transitions between states.
#include "framework/flow/StateMachine.hpp"
#include <stdexcept>
#include <string>
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"

namespace Vorland::Tessel::StateMachine {

using Vorland::Engine::Ref;

Ref<State> StateMachine::CurrentState() const {
    if (_currentStateIndex < 0 || static_cast<size_t>(_currentStateIndex) >= states.size()) return {};
    return states[static_cast<size_t>(_currentStateIndex)];
}

State& StateMachine::StateAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= states.size())
        throw std::out_of_range("StateMachine: state index " + std::to_string(index) + " is outside the " +
                                std::to_string(states.size()) + " states of " + name() + ".");
    // An empty or destroyed entry raises the engine's null-reference error.
    return *states[static_cast<size_t>(index)];
}

void StateMachine::OnCreate() {
    for (auto& state : states) state->Setup(*this);
}

void StateMachine::OnActivate() {
    if (!_started) return;
    CurrentState()->Enter();
}

void StateMachine::OnFirstFrame() {
    _started = true;
    StateAt(_currentStateIndex).Enter();
}

void StateMachine::OnDeactivate() {
    // Deactivation also runs while a scene is torn down, where the states may already be gone;
    // a state that no longer exists has nothing to exit.
    if (Ref<State> current = CurrentState()) current->Exit();
}

void StateMachine::TransitionAt(int index) {
    // Both ends are checked before anything changes, so a bad index leaves the current state
    // entered and the machine usable.
    State& next = StateAt(index);
    State& previous = StateAt(_currentStateIndex);
    _currentStateIndex = index;
    previous.Exit();
    next.Enter();
}

void StateMachine::TransitionToNextState() {
    const int count = static_cast<int>(states.size());
    if (count == 0) throw std::out_of_range("StateMachine: " + name() + " has no states to move to.");
    TransitionAt((_currentStateIndex + 1) % count);
}

void StateMachine::TransitionTo(const Ref<State>& state) {
    for (size_t i = 0; i < states.size(); ++i) {
        const Ref<State>& entry = states[i];
        const bool equal = (!entry && !state) || (entry && entry.get() == state.get());
        if (equal) {
            TransitionAt(static_cast<int>(i));
            return;
        }
    }
    throw std::runtime_error("Given State does not exist in StateMachine!");
}

VORLAND_REGISTER_TYPE(Vorland::Engine::RegisterType<StateMachine>("Vorland.Tessel.StateMachine.StateMachine").Field("states", &StateMachine::states));

}  // namespace Vorland::Tessel::StateMachine
