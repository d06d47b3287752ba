// Window in the browser: the page's canvas with a WebGL2 context, and the page's touch, mouse and
// key events translated into the engine's input.
//
// The browser delivers events between frames through callbacks; they are queued here and handed
// to the engine's input in PollEvents, in order, so a frame sees them exactly as it would from
// the desktop window. The canvas's backing store follows its CSS size times the device pixel
// ratio (capped at 2: more pixels cost a phone its frame rate and show no more detail).
// The page tells the window what the browser knows about the screen: the safe-area insets in CSS
// pixels (Module.vorlandSafeArea), whether the main pointer is a finger (Module.vorlandTouch),
// and whether it holds the game behind a screen of its own (Module.vorlandHeld, the phone turned
// sideways). A held game loses its focus, so it pauses, and takes no new press, drag or key;
// pointers already down still end.
// The canvas's size is read again only after the page's layout may have changed (a resize of the
// window or of the canvas, or the page's word through Module.vorlandLayoutChanged): reading it
// makes the browser bring its layout up to date, which a phone should not pay for on every frame.
// The WebGL2 context is made when the renderer first makes it current (its first frame), not with
// the window: the run's start before that needs none, and a page's first context can take a few
// hundred ms while the browser brings up its graphics, which the page does meanwhile elsewhere.
// The canvas has its size by then, so the context's drawing buffer is allocated once.
#include "engine/window/Window.hpp"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "engine/render/Gl.hpp"
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine {

namespace {

constexpr const char* Canvas = "#canvas";
constexpr double MaxPixelRatio = 2.0;

struct QueuedEvent {
    enum class Kind { TouchDown, TouchMove, TouchUp, MouseDown, MouseMove, MouseUp, Key } kind;
    int64_t id = 0;
    float x = 0, y = 0;  // CSS pixels from the canvas's top-left corner
    KeyCode key = KeyCode::None;
    bool down = false;
};

// What the callbacks fill and PollEvents drains.
struct CanvasState {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    std::vector<QueuedEvent> events;
    double cssWidth = 0, cssHeight = 0;
    int pixelWidth = 0, pixelHeight = 0;
    bool antialias = false;
    bool contextLost = false;
};

// The page's WebGL2 context on the canvas; throws RenderException when the browser offers none.
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE MakeContext(const CanvasState& c) {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = c.antialias ? EM_TRUE : EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    // The renderer uses WebGL 2 itself and no extension: asking the browser for each one it
    // offers would only lengthen the first frame.
    attrs.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(Canvas, &attrs);
    if (context <= 0) throw RenderException("This browser offers no WebGL2 context on the page's canvas.");
    return context;
}

// True once after each change of the page's layout (and on the first call).
bool LayoutChanged() {
    return EM_ASM_INT({
        if (!Module.vorlandLayoutWatched) {
            Module.vorlandLayoutWatched = true;
            var changed = function() { Module.vorlandLayoutChanged = true; };
            window.addEventListener('resize', changed);
            if (typeof ResizeObserver === 'function' && Module.canvas) new ResizeObserver(changed).observe(Module.canvas);
            return 1;
        }
        var c = Module.vorlandLayoutChanged ? 1 : 0;
        Module.vorlandLayoutChanged = false;
        return c;
    }) != 0;
}

// Reads the canvas's laid-out size and gives its backing store the pixels that follow from it.
void ReadLayout(CanvasState& c) {
    emscripten_get_element_css_size(Canvas, &c.cssWidth, &c.cssHeight);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, MaxPixelRatio);
    const int pw = std::max(1, static_cast<int>(std::lround(c.cssWidth * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(c.cssHeight * ratio)));
    if (pw != c.pixelWidth || ph != c.pixelHeight) {
        emscripten_set_canvas_element_size(Canvas, pw, ph);
        c.pixelWidth = pw;
        c.pixelHeight = ph;
    }
}

CanvasState* C(void* p) { return static_cast<CanvasState*>(p); }

KeyCode FromCode(const char* code) {
    const std::string c = code;
    if (c.size() == 4 && c.compare(0, 3, "Key") == 0 && c[3] >= 'A' && c[3] <= 'Z')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c[3] - 'A'));
    if (c.size() == 6 && c.compare(0, 5, "Digit") == 0 && c[5] >= '0' && c[5] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c[5] - '0'));
    static const std::pair<const char*, KeyCode> named[] = {
        {"Space", KeyCode::Space},          {"Enter", KeyCode::Return},         {"Escape", KeyCode::Escape},
        {"Backspace", KeyCode::Backspace},  {"Tab", KeyCode::Tab},              {"ArrowLeft", KeyCode::LeftArrow},
        {"ArrowRight", KeyCode::RightArrow}, {"ArrowUp", KeyCode::UpArrow},      {"ArrowDown", KeyCode::DownArrow},
        {"ShiftLeft", KeyCode::LeftShift},  {"F1", KeyCode::F1},                {"F2", KeyCode::F2},
        {"F12", KeyCode::F12},
    };
    for (const auto& [name, key] : named)
        if (c == name) return key;
    return KeyCode::None;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* c = C(user);
    QueuedEvent::Kind kind = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? QueuedEvent::Kind::TouchDown
                             : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? QueuedEvent::Kind::TouchMove
                                                                  : QueuedEvent::Kind::TouchUp;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        c->events.push_back({kind, static_cast<int64_t>(t.identifier), static_cast<float>(t.targetX), static_cast<float>(t.targetY)});
    }
    // Handled here: no scrolling, zooming, or mouse events copied from the touch.
    return EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    if (e->button != 0) return EM_FALSE;
    QueuedEvent::Kind kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? QueuedEvent::Kind::MouseDown
                             : type == EMSCRIPTEN_EVENT_MOUSEUP ? QueuedEvent::Kind::MouseUp
                                                                : QueuedEvent::Kind::MouseMove;
    C(user)->events.push_back({kind, 0, static_cast<float>(e->targetX), static_cast<float>(e->targetY)});
    return EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    if (e->repeat) return EM_TRUE;
    const KeyCode k = FromCode(e->code);
    if (k == KeyCode::None) return EM_FALSE;  // the browser keeps its own keys (reload, tools)
    QueuedEvent q{QueuedEvent::Kind::Key};
    q.key = k;
    q.down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    C(user)->events.push_back(q);
    return EM_TRUE;
}

EM_BOOL OnContextLost(int, const void*, void* user) {
    C(user)->contextLost = true;
    // Saved progress is on disk already; the page offers a reload, which rebuilds everything.
    EM_ASM({
        if (Module.vorlandContextLost) Module.vorlandContextLost();
    });
    return EM_TRUE;  // asks the browser to offer the context back
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    EM_ASM({
        if (Module.vorlandContextRestored) Module.vorlandContextRestored();
    });
    return EM_TRUE;
}

}  // namespace

Window::Window(const WindowOptions& options) {
    auto* c = new CanvasState();
    window_ = c;
    c->antialias = options.samples > 1;
    emscripten_set_touchstart_callback(Canvas, c, EM_FALSE, OnTouch);
    emscripten_set_touchmove_callback(Canvas, c, EM_FALSE, OnTouch);
    emscripten_set_touchend_callback(Canvas, c, EM_FALSE, OnTouch);
    emscripten_set_touchcancel_callback(Canvas, c, EM_FALSE, OnTouch);
    emscripten_set_mousedown_callback(Canvas, c, EM_FALSE, OnMouse);
    // Moves and releases are followed on the whole page, so a drag that leaves the canvas ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, c, EM_FALSE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, c, EM_FALSE, OnMouse);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c, EM_FALSE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, c, EM_FALSE, OnKey);
    emscripten_set_webglcontextlost_callback(Canvas, c, EM_FALSE, OnContextLost);
    emscripten_set_webglcontextrestored_callback(Canvas, c, EM_FALSE, OnContextRestored);
    LayoutChanged();  // starts watching the layout (or takes a change another window left unread)
    ReadLayout(*c);
}

Window::~Window() {
    auto* c = C(window_);
    if (!c) return;
    emscripten_set_touchstart_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextlost_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_webglcontextrestored_callback(Canvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    if (c->context > 0) emscripten_webgl_destroy_context(c->context);
    delete c;
}

void Window::MakeCurrent() {
    auto* c = C(window_);
    if (c->contextLost) throw RenderException("The browser took the page's WebGL2 context away.");
    if (c->context <= 0) {
        // The drawing buffer takes the canvas's current size.
        if (LayoutChanged()) ReadLayout(*c);
        c->context = MakeContext(*c);
        context_ = reinterpret_cast<void*>(static_cast<intptr_t>(c->context));
    }
    if (emscripten_webgl_make_context_current(c->context) != EMSCRIPTEN_RESULT_SUCCESS)
        throw RenderException("The page's WebGL2 context cannot be made current.");
}

void Window::DrawableSize(int& width, int& height) const {
    auto* c = C(window_);
    // The canvas's pixels follow its laid-out size: a resize or a turn of the phone reaches the
    // renderer on the next frame.
    if (LayoutChanged()) ReadLayout(*c);
    width = c->pixelWidth;
    height = c->pixelHeight;
}

// The browser shows the drawing buffer when control returns to it after the frame.
void Window::Present() {}

Vector2 Window::WindowSize() const {
    auto* c = C(window_);
    return {static_cast<float>(c->cssWidth), static_cast<float>(c->cssHeight)};
}

Window::Insets Window::SafeInsets(Vector2 logicalSize) const {
    auto* c = C(window_);
    if (!(c->cssWidth > 0) || !(logicalSize.x > 0)) return {};
    const float perCss = logicalSize.x / static_cast<float>(c->cssWidth);
    // Left, right, top, bottom in CSS pixels, in one call into the page.
    float edges[4] = {0, 0, 0, 0};
    EM_ASM({
        var a = Module.vorlandSafeArea || {};
        var put = function(i, v) { HEAPF32[($0 >> 2) + i] = typeof v === 'number' && isFinite(v) && v > 0 ? v : 0; };
        put(0, a.left);
        put(1, a.right);
        put(2, a.top);
        put(3, a.bottom);
    }, edges);
    return {edges[0] * perCss, edges[1] * perCss, edges[2] * perCss, edges[3] * perCss};
}

bool Window::TouchScreen() const { return EM_ASM_INT({ return Module.vorlandTouch ? 1 : 0; }) != 0; }

float Window::LogicalDpi(Vector2 logicalSize) const {
    // CSS defines 96 pixels per inch; a phone's CSS pixel is about 1/160 inch, which is what the
    // browser's layout already assumes for it, so 160 per CSS pixel on a touch screen.
    auto* c = C(window_);
    const bool touch = EM_ASM_INT({ return (navigator.maxTouchPoints || 0) > 0 ? 1 : 0; }) != 0;
    const double cssPerInch = touch ? 160.0 : 96.0;
    ScreenMapping m{logicalSize, {static_cast<float>(c->cssWidth), static_cast<float>(c->cssHeight)}};
    const float cssPerLogical = m.Scale();
    return cssPerLogical > 0 ? static_cast<float>(cssPerInch) / cssPerLogical : 0.0f;
}

bool Window::PollEvents(InputState& input, Vector2 logicalSize) {
    auto* c = C(window_);
    int w = 0, h = 0;
    DrawableSize(w, h);
    const ScreenMapping mapping{logicalSize, WindowSize()};
    const bool held = EM_ASM_INT({ return Module.vorlandHeld ? 1 : 0; }) != 0;
    // The page's loop has already said whether the player looked away (a hidden or frozen page);
    // a held page loses its focus as well.
    input.focused = input.focused && !held;
    for (const QueuedEvent& e : c->events) {
        const bool ends = e.kind == QueuedEvent::Kind::TouchUp || e.kind == QueuedEvent::Kind::MouseUp || (e.kind == QueuedEvent::Kind::Key && !e.down);
        if (held && !ends) continue;
        const Vector2 p = mapping.WindowToLogical({e.x, e.y});
        switch (e.kind) {
            case QueuedEvent::Kind::TouchDown: input.InjectPointer({pointers_.FingerDown(e.id), PointerPhase::Down, p}); break;
            case QueuedEvent::Kind::TouchMove:
                if (auto id = pointers_.Finger(e.id)) input.InjectPointer({*id, PointerPhase::Move, p});
                break;
            case QueuedEvent::Kind::TouchUp:
                if (auto id = pointers_.FingerUp(e.id)) input.InjectPointer({*id, PointerPhase::Up, p});
                break;
            case QueuedEvent::Kind::MouseDown:
                if (auto id = pointers_.MouseDown()) input.InjectPointer({*id, PointerPhase::Down, p});
                break;
            case QueuedEvent::Kind::MouseMove:
                if (auto id = pointers_.Mouse()) input.InjectPointer({*id, PointerPhase::Move, p});
                break;
            case QueuedEvent::Kind::MouseUp:
                if (auto id = pointers_.MouseUp()) input.InjectPointer({*id, PointerPhase::Up, p});
                break;
            case QueuedEvent::Kind::Key: input.InjectKey(e.key, e.down); break;
        }
    }
    c->events.clear();
    return !closeRequested_;
}

}  // namespace Vorland::Engine
