// Input: the pointer, touches and keys of this frame, fed by the window or the headless host.
#pragma once
#include <string>
#include <vector>
#include "engine/math/Vector2.hpp"

namespace Vorland::Engine {

enum class KeyCode {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, LeftArrow, RightArrow, UpArrow, DownArrow, LeftShift, F1, F2, F12,
    Count
};
// "W", "Space", "Escape"...; KeyCode::None for an unknown name.
KeyCode KeyCodeFromName(const std::string& name);
const char* KeyCodeName(KeyCode k);

enum class PointerPhase { Down, Move, Up };

// One raw pointer event; id 0 is the mouse (or the first finger), screen pixels with the origin bottom-left.
struct PointerEvent {
    int id = 0;
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
};

enum class TouchPhase { Began, Moved, Stationary, Ended };
struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

// Per-run input state (a runtime service, made at the runtime's start). Injection happens between
// frames; the Input stage of the next frame latches it (the runtime calls BeginFrame there), so
// "down in this frame" means "reported since the previous frame".
class InputState {
public:
    void InjectPointer(const PointerEvent& e);
    void InjectKey(KeyCode k, bool down);

    // Engine internals: called at the start of the Input stage.
    void BeginFrame();
    const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

    bool primaryDown = false, primaryHeld = false, primaryUp = false;
    Vector2 primaryPosition;
    std::vector<Touch> touches;
    bool keyDown[static_cast<int>(KeyCode::Count)] = {};
    bool keyHeld[static_cast<int>(KeyCode::Count)] = {};
    bool keyUp[static_cast<int>(KeyCode::Count)] = {};
    // False while the window (or the browser tab) is in the background; the platform layer sets it.
    bool focused = true;

private:
    std::vector<PointerEvent> pending_, frameEvents_;
    std::vector<std::pair<KeyCode, bool>> pendingKeys_;
};

// Static access for game code to the input state the runtime hands down (Bind). With none bound,
// every accessor throws InvalidOperationException.
class Input {
public:
    // The state the accessors read; the runtime binds its own for its lifetime and unbinds with nullptr.
    static void Bind(InputState* state);
    // The primary pointer (left mouse button or the first touch) went down in this frame.
    static bool GetPrimaryPointerDown();
    static bool GetPrimaryPointer();
    static bool GetPrimaryPointerUp();
    static Vector2 primaryPointerPosition();
    static bool GetKeyDown(KeyCode k);
    static bool GetKey(KeyCode k);
    static bool GetKeyUp(KeyCode k);
    static int touchCount();
    // Throws std::out_of_range for a bad index.
    static Touch GetTouch(int index);
};

}  // namespace Vorland::Engine
