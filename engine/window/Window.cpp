// Window: SDL2 window and GL ES context set-up, and the event translation.
#include "engine/window/Window.hpp"
#include <SDL2/SDL.h>
#include <string>
#include "engine/render/Gl.hpp"
#include "engine/render/RenderException.hpp"

namespace Vorland::Engine {

namespace {

// Opens an SDL window with its GL context, then turns SDL's queued events into pointer and key
// input. The constructor has to clean up by hand before it throws, because the destructor does not
// run then. PollEvents maps positions through ScreenMapping and takes pointer ids from pointers_,
// so mouse and fingers share one set of ids. W turns the untyped handle kept by the class back
// into SDL's type.
SDL_Window* W(void* p) { return static_cast<SDL_Window*>(p); }

// Letters and digits are found by offset, so SDLK_c becomes KeyCode::A + 2; this needs KeyCode to
// keep A to Z and Alpha0 to Alpha9 in unbroken order. Other keys go through the switch, and an
// unlisted one gives None.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    switch (k) {
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_F1: return KeyCode::F1;
        case SDLK_F2: return KeyCode::F2;
        case SDLK_F12: return KeyCode::F12;
        default: return KeyCode::None;
    }
}

// The current context draws on the CPU (Mesa's llvmpipe or softpipe).
bool SoftwareRasterizer() {
    // glGetString needs a current context and returns null without one, which counts here as not
    // software.
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!r) return false;
    const std::string renderer = r;
    return renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos ||
           renderer.find("swrast") != std::string::npos;
}

}  // namespace

Window::Window(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw RenderException(std::string("The window system cannot start: ") + SDL_GetError());
    // Makes one attempt at window and context, and on failure leaves window_ null so that a second
    // attempt starts clean.
    auto open = [&](int samples) -> bool {
        // SDL keeps these attributes between calls and reads them when the window and context are
        // created, so they are set first, and afresh for each attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 1 ? samples : 0);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
        if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
        flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
        if (!window_) return false;
        context_ = SDL_GL_CreateContext(W(window_));
        if (context_) return true;
        SDL_DestroyWindow(W(window_));
        window_ = nullptr;
        return false;
    };
    bool opened = open(options.samples);
    // SDL_GL_CreateContext has made the new context current, so its renderer name can be read
    // here.
    if (opened && options.samples > 1 && SoftwareRasterizer()) {
        // Multisampling would cost a software rasterizer its frame rate: plain window instead.
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        SDL_DestroyWindow(W(window_));
        context_ = window_ = nullptr;
        opened = false;
    }
    // With samples at 4, a failed or discarded first try leads to open(0); with samples at 1 or
    // less there is no second try, as the first was already plain.
    if (!opened && !(options.samples > 1 && open(0))) {
        // The reason is copied first, since shutting the subsystems down can change SDL's error
        // text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw RenderException("The window with an OpenGL ES 3.0 context cannot be opened: " + why);
    }
    // The host paces frames itself, to the target frame rate.
    SDL_GL_SetSwapInterval(0);
}

Window::~Window() {
    // The context goes before the window it draws to, and the video subsystem that both rely on
    // goes last.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(W(window_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::MakeCurrent() {
    if (SDL_GL_MakeCurrent(W(window_), static_cast<SDL_GLContext>(context_)) != 0)
        throw RenderException(std::string("The window's OpenGL ES context cannot be made current: ") + SDL_GetError());
}

void Window::DrawableSize(int& width, int& height) const { SDL_GL_GetDrawableSize(W(window_), &width, &height); }

void Window::Present() { SDL_GL_SwapWindow(W(window_)); }

Vector2 Window::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(W(window_), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// SDL reports no safe area; a desktop window has none.
Window::Insets Window::SafeInsets(Vector2) const { return {}; }

bool Window::TouchScreen() const { return false; }

float Window::LogicalDpi(Vector2 logicalSize) const {
    float ddpi = 0;
    const int display = SDL_GetWindowDisplayIndex(W(window_));
    // The test is !(ddpi > 0) so that NaN also gives 0.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0 || !(ddpi > 0)) return 0.0f;
    int dw = 0, dh = 0;
    DrawableSize(dw, dh);
    ScreenMapping m{logicalSize, {static_cast<float>(dw), static_cast<float>(dh)}};
    const float physicalPerLogical = m.Scale();
    return physicalPerLogical > 0 ? ddpi / physicalPerLogical : 0.0f;
}

bool Window::PollEvents(InputState& input, Vector2 logicalSize) {
    // Built once per call, so a resize during this loop changes the mapping from the next call on.
    const ScreenMapping mapping{logicalSize, WindowSize()};
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // Nothing resets this flag, so every later call returns false too, though it still
            // drains the queue.
            case SDL_QUIT: closeRequested_ = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) input.focused = false;
                else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) input.focused = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                // Touches arrive as finger events; their mouse copies are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                const Vector2 p = mapping.WindowToLogical({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                // The id is empty when a finger holds 0, and then the click is not injected.
                const auto id = e.type == SDL_MOUSEBUTTONDOWN ? pointers_.MouseDown() : pointers_.MouseUp();
                if (id) input.InjectPointer({*id, e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up, p});
                break;
            }
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                // Motion without the button held has no id, so hovering injects nothing.
                if (auto id = pointers_.Mouse())
                    input.InjectPointer({*id, PointerPhase::Move, mapping.WindowToLogical({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)})});
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const Vector2 size = mapping.windowSize;
                // SDL gives finger positions as fractions of the window, so 0.5 across a 540 wide
                // window is 270 before mapping.
                const Vector2 p = mapping.WindowToLogical({e.tfinger.x * size.x, e.tfinger.y * size.y});
                const int64_t finger = static_cast<int64_t>(e.tfinger.fingerId);
                if (e.type == SDL_FINGERDOWN) input.InjectPointer({pointers_.FingerDown(finger), PointerPhase::Down, p});
                else if (e.type == SDL_FINGERMOTION) {
                    if (auto id = pointers_.Finger(finger)) input.InjectPointer({*id, PointerPhase::Move, p});
                } else if (auto id = pointers_.FingerUp(finger)) {
                    input.InjectPointer({*id, PointerPhase::Up, p});
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Repeats of a held key are dropped, so one press gives one key-down.
                if (e.key.repeat) break;
                input.InjectKey(FromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            default: break;
        }
    }
    return !closeRequested_;
}

}  // namespace Vorland::Engine
