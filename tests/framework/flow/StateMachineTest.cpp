// Tests of the state machine: entry at the first frame, transitions, activation and deactivation.
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/flow/StateMachine.hpp"

namespace {

using namespace Vorland::Engine;
using Vorland::Tessel::StateMachine::State;
using Vorland::Tessel::StateMachine::StateMachine;

// Steps a state machine through frames and checks which states are entered, exited and left
// enabled. States write labelled lines to a journal that Flow owns and publishes through this
// pointer until its destructor clears it. Flow wires states and machine on an inactive object and
// then activates it, which disables the states; the first one is entered only when the host steps
// a frame. Most tests therefore step once, drain the journal with Take, and then compare what a
// transition adds.
std::vector<std::string>* g_journal = nullptr;

class RecordingState final : public State {
public:
    std::string label;
    int frames = 0;
    ::Vorland::Tessel::StateMachine::StateMachine* machine() const { return StateMachine.get(); }

protected:
    // A state must already be enabled when OnEnter runs and already disabled when OnExit runs; a
    // wrong order adds a suffix and breaks the expected "enter 0" or "exit 0".
    void OnEnter() override { Note("enter " + label + (enabled() ? "" : " (disabled)")); }
    void OnExit() override { Note("exit " + label + (enabled() ? " (enabled)" : "")); }
    // The host's teardown deactivates the states after the fixture's journal is gone.
    static void Note(std::string line) {
        if (g_journal) g_journal->push_back(std::move(line));
    }
    void OnFrame() override { ++frames; }
};

// A machine and three states on one object; the machine is added last so that its creation
// sets up states that already exist. The object starts inactive so the test can finish wiring.
struct Flow {
    HeadlessHost host;
    std::vector<std::string> journal;
    SceneObject* object = nullptr;
    StateMachine* machine = nullptr;
    std::vector<RecordingState*> states;

    explicit Flow(int count = 3, bool activate = true) {
        g_journal = &journal;
        object = SceneObject::Create("Flow");
        object->SetActive(false);
        for (int i = 0; i < count; ++i) {
            auto* s = object->AddComponent<RecordingState>();
            s->label = std::to_string(i);
            states.push_back(s);
        }
        machine = object->AddComponent<StateMachine>();
        // Filled while the object is inactive, so the machine's creation sees the complete list.
        for (auto* s : states) machine->states.emplace_back(s);
        if (activate) object->SetActive(true);
    }
    // Runs before the members are destroyed, and the journal goes before the host, so states torn
    // down with the host find a null pointer.
    ~Flow() { g_journal = nullptr; }
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST(StateMachine, CreationDisablesEveryStateAndFirstFrameEntersTheFirst) {
    Flow f;
    for (auto* s : f.states) {
        EXPECT_FALSE(s->enabled());
        // Creation also gives each state its reference back to the machine.
        EXPECT_EQ(s->machine(), f.machine);
    }
    // Disabling the states at creation is not an exit, so nothing is journaled before the first
    // frame.
    EXPECT_TRUE(f.Take().empty());
    f.host.StepFrame();
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"enter 0"}));
    EXPECT_TRUE(f.states[0]->enabled());
    EXPECT_FALSE(f.states[1]->enabled());
    f.host.StepFrames(3);
    // Only the current (enabled) state gets its every-frame moment.
    EXPECT_GT(f.states[0]->frames, 0);
    EXPECT_EQ(f.states[1]->frames, 0);
    EXPECT_EQ(f.states[2]->frames, 0);
}

TEST(StateMachine, NextStateWalksTheArrayAndWrapsAround) {
    Flow f;
    f.host.StepFrame();
    f.Take();
    for (int i = 0; i < 3; ++i) f.machine->TransitionToNextState();
    // Three steps go from index 0 to 1, 2 and back to 0, with each exit reported before the
    // following enter.
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"exit 0", "enter 1", "exit 1", "enter 2", "exit 2", "enter 0"}));
    EXPECT_EQ(f.machine->currentStateIndex(), 0);
}

TEST(StateMachine, TransitionToTheCurrentIndexExitsAndReentersIt) {
    Flow f;
    f.host.StepFrame();
    f.Take();
    // The current index gets no shortcut: the state is left and entered again as for any other
    // target.
    f.machine->TransitionAt(0);
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"exit 0", "enter 0"}));
    EXPECT_TRUE(f.states[0]->enabled());
}

TEST(StateMachine, TransitionToFindsTheStateOrRaisesAndKeepsTheCurrentOne) {
    Flow f;
    f.host.StepFrame();
    f.Take();
    f.machine->TransitionTo(Ref<State>(f.states[2]));
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"exit 0", "enter 2"}));

    auto* stranger = SceneObject::Create("Stranger")->AddComponent<RecordingState>();
    // Drops anything the stranger's creation may have journaled, so the check below covers the
    // failed transition alone.
    f.Take();
    try {
        f.machine->TransitionTo(Ref<State>(stranger));
        FAIL() << "expected an exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Given State does not exist in StateMachine!");
    }
    EXPECT_TRUE(f.Take().empty());
    // The search fails before the current state is exited, so state 2 stays current and enabled.
    EXPECT_EQ(f.machine->currentStateIndex(), 2);
    EXPECT_TRUE(f.states[2]->enabled());
}

TEST(StateMachine, IndexOutsideTheArrayRaisesBeforeAnythingChanges) {
    Flow f;
    f.host.StepFrame();
    f.machine->TransitionAt(1);
    f.Take();
    // With three states the valid indices are 0 to 2, so -1 and 3 are the nearest bad values on
    // either side.
    for (int bad : {-1, 3, 100}) {
        EXPECT_THROW(f.machine->TransitionAt(bad), std::out_of_range) << bad;
        EXPECT_TRUE(f.Take().empty()) << bad;
        EXPECT_EQ(f.machine->currentStateIndex(), 1) << bad;
        EXPECT_TRUE(f.states[1]->enabled()) << bad;
    }
    // Still usable afterwards.
    f.machine->TransitionToNextState();
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"exit 1", "enter 2"}));
}

TEST(StateMachine, DeactivationExitsAndReactivationReentersTheSameState) {
    Flow f;
    f.host.StepFrame();
    f.machine->TransitionAt(1);
    f.Take();
    // Only the machine component is disabled here; the object stays active. The index survives, so
    // enabling it again enters state 1 and not the first state.
    f.machine->setEnabled(false);
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"exit 1"}));
    for (auto* s : f.states) EXPECT_FALSE(s->enabled());
    f.machine->setEnabled(true);
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"enter 1"}));
    EXPECT_EQ(f.machine->currentStateIndex(), 1);
}

TEST(StateMachine, DeactivationBeforeTheFirstFrameExitsTheFirstStateAndActivationEntersNothing) {
    Flow f;
    f.object->SetActive(false);
    // The current index is 0 before any frame has run, so deactivation reports an exit with no
    // enter before it.
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"exit 0"}));
    f.object->SetActive(true);
    // Entry is still left to the first frame, so reactivating now must not enter the state early.
    EXPECT_TRUE(f.Take().empty());
    f.host.StepFrame();
    EXPECT_EQ(f.Take(), (std::vector<std::string>{"enter 0"}));
}

TEST(StateMachine, EmptyStatesFailAtTheFirstFrame) {
    // Activation succeeds with no states; the error appears only when the first frame tries to
    // enter index 0. Wrapping to the next state in an empty array is reported as out of range as
    // well.
    Flow f(0);
    EXPECT_THROW(f.host.StepFrame(), std::out_of_range);
    EXPECT_THROW(f.machine->TransitionToNextState(), std::out_of_range);
}

TEST(StateMachine, TeardownWithDestroyedStatesIsSafe) {
    Flow f;
    f.host.StepFrame();
    // State 0 is the current one after the first frame, so the machine holds a destroyed state
    // exactly where deactivation would exit it.
    Object::DestroyImmediate(f.states[0]);
    // Deactivation skips the state that no longer exists; nothing is raised.
    EXPECT_NO_THROW(f.object->SetActive(false));
}

}  // namespace
