// State: one step of a level's flow; only the current state of its machine is enabled.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace Vorland::Tessel::StateMachine {

class StateMachine;

class State : public Vorland::Engine::Behaviour {
public:
    // Stores the back-reference, then disables this state (the machine enables it on entry).
    void Setup(::Vorland::Tessel::StateMachine::StateMachine& stateMachine);
    // Enables this state, then runs OnEnter.
    void Enter();
    // Disables this state, then runs OnExit.
    void Exit();

protected:
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;

    // The owning machine, set by Setup at the machine's creation; states use it to move the flow on.
    Vorland::Engine::Ref<::Vorland::Tessel::StateMachine::StateMachine> StateMachine;
};

}  // namespace Vorland::Tessel::StateMachine
