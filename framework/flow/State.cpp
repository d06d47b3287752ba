// State: setup, entry and exit of one flow step.
#include "framework/flow/State.hpp"
#include "framework/flow/StateMachine.hpp"

namespace Vorland::Tessel::StateMachine {

void State::Setup(class StateMachine& stateMachine) {
    StateMachine = Vorland::Engine::Ref<class StateMachine>(&stateMachine);
    setEnabled(false);
}

void State::Enter() {
    setEnabled(true);
    OnEnter();
}

void State::Exit() {
    setEnabled(false);
    OnExit();
}

}  // namespace Vorland::Tessel::StateMachine
