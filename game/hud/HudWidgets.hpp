// Small builders for the heads-up display's interface elements, and the projection of world points
// onto its screen-space canvas. Every element made here ignores the pointer, so the display never
// takes a drag or a tap away from the joystick and the buttons below it.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include "engine/core/SceneObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Matrix4x4.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace Vorland::Game::HudWidgets {

// An element under `parent` pinned at `anchor` (fractions of the parent), its pivot at the centre.
Vorland::Engine::SceneObject& Element(Vorland::Engine::Transform& parent, const std::string& name, Vorland::Engine::Vector2 anchor,
                                      Vorland::Engine::Vector2 position, Vorland::Engine::Vector2 size);
Vorland::Engine::Image& Panel(Vorland::Engine::Transform& parent, const std::string& name, Vorland::Engine::Vector2 anchor,
                              Vorland::Engine::Vector2 position, Vorland::Engine::Vector2 size, Vorland::Engine::Color color,
                              Vorland::Engine::ImageShape shape = Vorland::Engine::ImageShape::Rounded);
Vorland::Engine::Text& Label(Vorland::Engine::Transform& parent, const std::string& name, const std::string& text,
                             Vorland::Engine::Vector2 anchor, Vorland::Engine::Vector2 position, Vorland::Engine::Vector2 size, float fontSize,
                             Vorland::Engine::Color color);
// A gold coin: rim, face and shine, `diameter` canvas units across.
Vorland::Engine::SceneObject& Coin(Vorland::Engine::Transform& parent, const std::string& name, Vorland::Engine::Vector2 anchor,
                                   Vorland::Engine::Vector2 position, float diameter);

// Maps world points to the canvas through the main camera (screen-space canvases only). Refresh
// reads the camera's pose, the screen and the canvas's scaling for the frame; what follows from
// them (the view matrix, the projection's two factors, the canvas's size and safe area) is kept
// and computed again only when those inputs differ bit for bit from the last ones.
class Projector {
public:
    Projector() = default;
    explicit Projector(const Vorland::Engine::Canvas& canvas) { Refresh(canvas); }
    void Refresh(const Vorland::Engine::Canvas& canvas);
    // False when there is no camera to project through.
    bool valid() const { return valid_; }
    // The canvas point of a world point, and whether it lies in front of the camera.
    struct Point {
        Vorland::Engine::Vector2 at;
        bool inFront = false;
    };
    Point Project(Vorland::Engine::Vector3 world) const;
    // The canvas's size in canvas units.
    Vorland::Engine::Vector2 size() const { return size_; }
    // The canvas's scaleFactor() and the screen's safe area in canvas units (its root layout's),
    // read once for the frame.
    float scale() const { return scale_; }
    const Vorland::Engine::Rect& safe() const { return safe_; }

private:
    bool valid_ = false;
    float scale_ = 1;
    Vorland::Engine::Vector2 size_;
    Vorland::Engine::Rect safe_;
    Vorland::Engine::Matrix4x4 view_;
    float m00_ = 1, m11_ = 1;
    // The inputs the kept parts were computed from (raw bits; false: nothing kept yet).
    bool screenKept_ = false, viewKept_ = false, lensKept_ = false;
    // The kept view's rotation allows a move to be taken as a new translation alone.
    bool moveOnly_ = false;
    std::array<uint32_t, 11> screenKey_{};
    std::array<uint32_t, 7> viewKey_{};
    std::array<uint32_t, 5> lensKey_{};
};

// Colour helper: the same colour with another alpha.
inline Vorland::Engine::Color WithAlpha(Vorland::Engine::Color c, float a) { return {c.r, c.g, c.b, a}; }
// 0xRRGGBB with an alpha.
inline Vorland::Engine::Color Rgb(uint32_t rgb, float a = 1.0f) { return WithAlpha(Vorland::Engine::Color::FromHex(rgb), a); }

}  // namespace Vorland::Game::HudWidgets
