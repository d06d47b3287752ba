// StateMachine: drives a fixed sequence of states, exactly one of them current and enabled.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "framework/flow/State.hpp"

namespace Vorland::Tessel::StateMachine {

// Lifecycle: creation sets every state up (disabled, knowing its machine); the first frame enters
// the state at `_currentStateIndex`; activation re-enters the current state once started;
// deactivation exits the state at `_currentStateIndex`, started or not. There is no final state:
// moving on from the last state wraps to the first.
class StateMachine : public Vorland::Engine::Behaviour {
public:
    // Designer-set, in flow order; every entry must refer to a state component.
    std::vector<Vorland::Engine::Ref<State>> states;

    // Moves to the next state in array order, wrapping after the last.
    void TransitionToNextState();
    // Moves to the state at `index`: exits the current state, then enters that one (the same
    // state is exited and re-entered when `index` is current). An index outside the array raises
    // std::out_of_range before anything changes.
    void TransitionAt(int index);
    // Moves to the first position that holds `state` (engine equality); raises std::runtime_error
    // "Given State does not exist in StateMachine!" when it is not listed.
    void TransitionTo(const Vorland::Engine::Ref<State>& state);

    int32_t currentStateIndex() const { return _currentStateIndex; }
    bool started() const { return _started; }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
    void OnDeactivate() override;

private:
    // The state at `_currentStateIndex`; empty when the index lies outside the array.
    Vorland::Engine::Ref<State> CurrentState() const;
    State& StateAt(int index) const;

    int32_t _currentStateIndex = 0;
    bool _started = false;
};

}  // namespace Vorland::Tessel::StateMachine
