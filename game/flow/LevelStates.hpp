// The level's three flow states: waiting for the first tap, play until the food is gone, and the win.
#pragma once
#include "framework/modules/TypeName.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/flow/State.hpp"

namespace Vorland::Game {

// The first tap of a level: the primary pointer went down in this frame and the level's load has
// completed. A tap during the load (the level's objects already run while the loader finishes) is
// not counted, so play, and LevelStartEvent, begin only with the loaded level's indices. Both
// EntryState and MainCanvas ask this, so they still move on in the same frame.
bool StartTapThisFrame();

class EntryState : public Vorland::Tessel::StateMachine::State {
protected:
    void OnEnter() override {}
    void OnExit() override {}
    void OnFrame() override;
};

class GameplayState : public Vorland::Tessel::StateMachine::State {
public:
    Vorland::Engine::Ref<Vorland::Engine::SceneObject> foodParent;
    bool isWin() const { return _isWin; }

protected:
    void OnEnter() override;
    void OnExit() override {}
    void OnFrame() override;

private:
    bool _isWin = false;
};

class FinishState : public Vorland::Tessel::StateMachine::State {
protected:
    void OnEnter() override;
    void OnExit() override {}
};

VORLAND_TYPE_NAME(EntryState)
VORLAND_TYPE_NAME(GameplayState)
VORLAND_TYPE_NAME(FinishState)

}  // namespace Vorland::Game
