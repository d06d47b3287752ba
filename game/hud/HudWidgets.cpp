// The heads-up display's element builders and its world-to-canvas projection.
#include "game/hud/HudWidgets.hpp"
#include <algorithm>
#include <cstdint>
#include "engine/animation/Camera.hpp"
#include "engine/core/Portable.hpp"
#include "engine/ui/Screen.hpp"
#include "engine/render/CameraView.hpp"

namespace Vorland::Game::HudWidgets {

using namespace Vorland::Engine;

// Builds interface elements in layers and projects world points onto the canvas. Element makes a
// child object with a rect pinned to one anchor, Panel and Label add an image or text that ignores
// the pointer, and Coin stacks panels. Projector stands apart: its constructor stores the canvas
// size and the main camera's view, and Project reuses them for each point, so a later camera move
// needs a new Projector.
SceneObject& Element(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size) {
    SceneObject* o = SceneObject::Create(name, parent.sceneObject().scene());
    o->transform().SetParent(&parent, false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(anchor);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return *o;
}

Image& Panel(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, Color color, ImageShape shape) {
    auto* img = Element(parent, name, anchor, position, size).AddComponent<Image>();
    img->color = color;
    img->shape = shape;
    img->raycastTarget = false;
    return *img;
}

Text& Label(Transform& parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 position, Vector2 size,
            float fontSize, Color color) {
    auto* t = Element(parent, name, anchor, position, size).AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return *t;
}

// The parts are children of the rim and sized as fractions of d, so moving or hiding the returned
// object affects the whole coin. At d = 50 the face is 39 across.
SceneObject& Coin(Transform& parent, const std::string& name, Vector2 anchor, Vector2 position, float d) {
    Image& rim = Panel(parent, name, anchor, position, {d, d}, Rgb(0xC98A12), ImageShape::Circle);
    Transform& t = rim.transform();
    Panel(t, "Face", {0.5f, 0.5f}, {0, 0}, {d * 0.78f, d * 0.78f}, Rgb(0xFFC93C), ImageShape::Circle);
    Panel(t, "Mark", {0.5f, 0.5f}, {0, 0}, {d * 0.16f, d * 0.44f}, Rgb(0xE0A21A), ImageShape::Rounded).cornerRadius = d * 0.08f;
    Panel(t, "Shine", {0.5f, 0.5f}, {-d * 0.2f, d * 0.2f}, {d * 0.18f, d * 0.18f}, Rgb(0xFFF3C4), ImageShape::Circle);
    return rim.sceneObject();
}

namespace {
uint32_t Bits(float f) { return Portable::BitCast<uint32_t>(f); }
uint32_t Bits(int i) { return static_cast<uint32_t>(i); }

// The translation row of the inverse of a rotation-and-position pose, from the inverse's rotation
// part (as Matrix4x4::InverseAffine computes it).
Vector3 ViewTranslation(const Matrix4x4& inverse, Vector3 t) {
    const auto& m = inverse.m;
    return {-(m[0][0] * t.x + m[1][0] * t.y + m[2][0] * t.z), -(m[0][1] * t.x + m[1][1] * t.y + m[2][1] * t.z),
            -(m[0][2] * t.x + m[1][2] * t.y + m[2][2] * t.z)};
}
bool SameBits(Vector3 t, const Matrix4x4& m) {
    return Bits(t.x) == Bits(m.m[3][0]) && Bits(t.y) == Bits(m.m[3][1]) && Bits(t.z) == Bits(m.m[3][2]);
}
}  // namespace

void Projector::Refresh(const Canvas& canvas) {
    const ScreenSettings& screen = Screen::settings();
    const int width = Screen::width();
    const int height = Screen::height();
    // The canvas's scaling and safe area follow from the screen and the canvas's own settings.
    const std::array<uint32_t, 11> screenKey{Bits(width), Bits(height), Bits(screen.safeInsetLeft), Bits(screen.safeInsetRight),
                                             Bits(screen.safeInsetTop), Bits(screen.safeInsetBottom), Bits(canvas.referenceResolution.x),
                                             Bits(canvas.referenceResolution.y), Bits(static_cast<int>(canvas.screenMatchMode)),
                                             Bits(canvas.matchWidthOrHeight), Bits(static_cast<int>(canvas.renderMode))};
    if (!screenKept_ || screenKey != screenKey_) {
        scale_ = canvas.scaleFactor();
        size_ = {static_cast<float>(width) / scale_, static_cast<float>(height) / scale_};
        const Rect safe = Screen::safeArea();  // as the canvas's root layout divides it
        safe_ = Rect(safe.x / scale_, safe.y / scale_, safe.width / scale_, safe.height / scale_);
        screenKey_ = screenKey;
        screenKept_ = true;
    }
    valid_ = false;
    const Vorland::Engine::Camera* cam = Vorland::Engine::Camera::main();
    if (!cam || width <= 0 || height <= 0) return;
    const CameraView v = CameraView::Of(*cam);
    const std::array<uint32_t, 7> viewKey{Bits(v.position.x), Bits(v.position.y), Bits(v.position.z), Bits(v.rotation.x),
                                          Bits(v.rotation.y), Bits(v.rotation.z), Bits(v.rotation.w)};
    if (!viewKept_ || viewKey != viewKey_) {
        const bool turned = !viewKept_ || !std::equal(viewKey.begin() + 3, viewKey.end(), viewKey_.begin() + 3);
        if (turned || !moveOnly_) {
            view_ = v.View();
            // A following camera mostly moves without turning: then only the view's translation
            // changes, the inverse rotation applied to the position, negated. That shortcut is taken
            // for this rotation only where it gives the full inverse's very bits, checked at the
            // camera's place and at a second one (a rotation the inverse could not be taken of
            // leaves an identity with no translation, which the second place tells apart).
            if (turned) {
                CameraView probe = v;
                probe.position = {1, 2, 3};
                moveOnly_ = SameBits(ViewTranslation(view_, v.position), view_) && SameBits(ViewTranslation(view_, probe.position), probe.View());
            }
        } else {
            const Vector3 t = ViewTranslation(view_, v.position);
            view_.m[3][0] = t.x;
            view_.m[3][1] = t.y;
            view_.m[3][2] = t.z;
        }
        viewKey_ = viewKey;
        viewKept_ = true;
    }
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    const std::array<uint32_t, 5> lensKey{Bits(v.fieldOfView), Bits(v.nearClip), Bits(v.farClip), Bits(aspect), 0};
    if (!lensKept_ || lensKey != lensKey_) {
        const Matrix4x4 p = v.Projection(aspect);
        m00_ = p.m[0][0];
        m11_ = p.m[1][1];
        lensKey_ = lensKey;
        lensKept_ = true;
    }
    valid_ = true;
}

Projector::Point Projector::Project(Vector3 world) const {
    if (!valid_) return {};
    const Vector3 v = view_.MultiplyPoint(world);
    // Points behind the camera are mirrored through it, so their side of the screen stays right.
    const float w = std::fabs(v.z) > 1e-4f ? std::fabs(v.z) : 1e-4f;
    const Vector2 ndc{m00_ * v.x / w, m11_ * v.y / w};
    // Maps -1..1 to the canvas from its bottom-left corner: an x of 0.5 on a canvas 1080 wide
    // becomes 0.75 * 1080 = 810.
    return {{(ndc.x * 0.5f + 0.5f) * size_.x, (ndc.y * 0.5f + 0.5f) * size_.y}, v.z > 0};
}

}  // namespace Vorland::Game::HudWidgets
