// Input latching per frame and the static accessors.
#include "engine/input/Input.hpp"
#include <algorithm>
#include <stdexcept>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

namespace {
// Turns pointer and key reports queued between frames into per-frame state, and answers the static
// queries from whichever state is bound. The inject calls only append to pending lists. BeginFrame
// first clears the one-frame flags and drops ended touches, then replays both queues in arrival
// order, so an injected event shows up only after the next BeginFrame. KeyCode values index the
// key arrays and this name table, which must therefore follow the enumeration's order.
const char* const kNames[] = {"None", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                              "S", "T", "U", "V", "W", "X", "Y", "Z", "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5",
                              "Alpha6", "Alpha7", "Alpha8", "Alpha9", "Space", "Return", "Escape", "Backspace", "Tab", "LeftArrow",
                              "RightArrow", "UpArrow", "DownArrow", "LeftShift", "F1", "F2", "F12"};
// Catches a key added without a name, but not two names in the wrong order.
static_assert(sizeof(kNames) / sizeof(kNames[0]) == static_cast<size_t>(KeyCode::Count));
InputState* g_state = nullptr;
InputState& S() {
    if (!g_state) throw InvalidOperationException(NoCurrentRunMessage);
    return *g_state;
}
// A key's slot, or -1 for None and values outside the enumeration.
int Slot(KeyCode k) {
    int i = static_cast<int>(k);
    return i > 0 && i < static_cast<int>(KeyCode::Count) ? i : -1;
}
}  // namespace

KeyCode KeyCodeFromName(const std::string& name) {
    for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i)
        if (name == kNames[i]) return static_cast<KeyCode>(i);
    // Relies on the letters, and likewise the digits below, being consecutive in KeyCode: "c"
    // gives A + 2, which is C.
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'a'));
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode k) {
    int i = static_cast<int>(k);
    return i >= 0 && i < static_cast<int>(KeyCode::Count) ? kNames[i] : "None";
}

// Keeps the bare pointer without owning it, so the state has to outlive its binding.
void Input::Bind(InputState* state) { g_state = state; }

void InputState::InjectPointer(const PointerEvent& e) { pending_.push_back(e); }
void InputState::InjectKey(KeyCode k, bool down) {
    // Codes without a slot are dropped here, which lets BeginFrame index the key arrays unchecked.
    if (Slot(k) >= 0) pendingKeys_.emplace_back(k, down);
}

void InputState::BeginFrame() {
    primaryDown = primaryUp = false;
    std::fill(std::begin(keyDown), std::end(keyDown), false);
    std::fill(std::begin(keyUp), std::end(keyUp), false);
    // Touches that ended last frame go away; the rest become stationary until they move.
    std::erase_if(touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : touches) { t.phase = TouchPhase::Stationary; t.deltaPosition = {}; }

    // The swap keeps this frame's raw events readable through frameEvents(); the clear then
    // discards the previous frame's, which the swap put into pending_.
    frameEvents_.swap(pending_);
    pending_.clear();
    // The oldest remaining touch, or failing that the first finger to go down in this frame. It is
    // not chosen again when that finger lifts, so another one pressed later in the same frame does
    // not take over.
    int primary = touches.empty() ? -1 : touches.front().fingerId;
    for (const PointerEvent& e : frameEvents_) {
        auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == e.id; });
        if (e.phase == PointerPhase::Down) {
            if (it == touches.end()) touches.push_back({e.id, e.position, {}, TouchPhase::Began});
            else { it->phase = TouchPhase::Began; it->position = e.position; }
            if (primary < 0) primary = e.id;
            if (e.id == primary) { primaryDown = true; primaryHeld = true; primaryPosition = e.position; }
        } else if (it != touches.end()) {
            it->deltaPosition = e.position - it->position;
            it->position = e.position;
            // An ended touch stays listed until the next BeginFrame, so this frame can still read
            // it. A move in the frame of the press leaves Began in place, otherwise the start
            // would be lost.
            if (e.phase == PointerPhase::Up) it->phase = TouchPhase::Ended;
            else if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
            if (e.id == primary) {
                primaryPosition = e.position;
                if (e.phase == PointerPhase::Up) { primaryUp = true; primaryHeld = false; }
            }
        }
    }
    for (auto& [k, down] : pendingKeys_) {
        int i = static_cast<int>(k);
        // A repeated down of a held key raises no new keyDown. Down and up within one frame set
        // both keyDown and keyUp and leave keyHeld false.
        if (down) { if (!keyHeld[i]) keyDown[i] = true; keyHeld[i] = true; }
        else { if (keyHeld[i]) keyUp[i] = true; keyHeld[i] = false; }
    }
    pendingKeys_.clear();
}

bool Input::GetPrimaryPointerDown() { return S().primaryDown; }
bool Input::GetPrimaryPointer() { return S().primaryHeld; }
bool Input::GetPrimaryPointerUp() { return S().primaryUp; }
Vector2 Input::primaryPointerPosition() { return S().primaryPosition; }
bool Input::GetKeyDown(KeyCode k) { return Slot(k) >= 0 && S().keyDown[Slot(k)]; }
bool Input::GetKey(KeyCode k) { return Slot(k) >= 0 && S().keyHeld[Slot(k)]; }
bool Input::GetKeyUp(KeyCode k) { return Slot(k) >= 0 && S().keyUp[Slot(k)]; }
int Input::touchCount() { return static_cast<int>(S().touches.size()); }
// Returns a copy, unaffected by later frames. An index is good for this frame only, since removing
// an ended touch shifts those after it.
Touch Input::GetTouch(int index) {
    auto& t = S().touches;
    if (index < 0 || static_cast<size_t>(index) >= t.size()) throw std::out_of_range("Touch index out of bounds: " + std::to_string(index));
    return t[static_cast<size_t>(index)];
}

}  // namespace Vorland::Engine
