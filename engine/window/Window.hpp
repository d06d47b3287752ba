// Window: the game's window with its OpenGL ES 3.0 context (SDL2), and the translation of its mouse,
// touch and keyboard events into the engine's input.
//
// Portrait by default (540 x 960 window units showing the 1080 x 1920 logical screen), resizable,
// high-density aware: the renderer draws at the drawable's full pixel size. The host makes the
// logical screen follow the window's shape (LogicalScreenFit).
#pragma once
#include <string>
#include "engine/input/Input.hpp"
#include "engine/render/GlContext.hpp"
#include "engine/window/PointerIds.hpp"
#include "engine/window/ScreenMapping.hpp"

namespace Vorland::Engine {

struct WindowOptions {
    std::string title = "Vorland";
    int width = 540;   // window units (points); the drawable may have more pixels
    int height = 960;
    bool resizable = true;
    bool hidden = false;
    // Samples per pixel for smooth edges; a driver without multisampling, and a software
    // rasterizer (which would lose its frame rate to it), get a plain window.
    int samples = 4;
};

class Window final : public GlContext {
public:
    // Opens the window and makes its context current; throws RenderException with SDL's reason.
    explicit Window(const WindowOptions& options = {});
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void MakeCurrent() override;
    void DrawableSize(int& width, int& height) const override;
    void Present() override;

    // Delivers the pending window events: pointer and key events go to `input`, with positions
    // mapped onto a logical screen of that size. Returns false once the window was asked to close.
    bool PollEvents(InputState& input, Vector2 logicalSize);
    bool closeRequested() const { return closeRequested_; }
    // Dots per inch of the logical screen (the display's density scaled by the logical pixels
    // per physical pixel), or 0 when the display does not report one.
    float LogicalDpi(Vector2 logicalSize) const;
    // The window's size in the units of its pointer events.
    Vector2 WindowSize() const;
    // What the device covers at each edge (notch, rounded corners, home bar), in the logical
    // pixels of a screen of that size; all 0 on the desktop.
    struct Insets {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    Insets SafeInsets(Vector2 logicalSize) const;
    // The main pointer is a finger (a phone or a tablet's browser); false on the desktop.
    bool TouchScreen() const;

private:
    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    PointerIds pointers_;
    bool closeRequested_ = false;
};

}  // namespace Vorland::Engine
