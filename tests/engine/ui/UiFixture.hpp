// A headless host with one screen-space canvas, and helpers to build UI elements under it.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace UiTesting {
using namespace Vorland::Engine;

// Records every pointer event it receives as "<name>:<kind>".
class Recorder : public Behaviour, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
    std::vector<std::string>* log = nullptr;
    std::vector<PointerEventData> events;
    void OnPointerDown(const PointerEventData& e) override { Note("down", e); }
    void OnDrag(const PointerEventData& e) override { Note("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Note("click", e); }

private:
    void Note(const char* kind, const PointerEventData& e) {
        events.push_back(e);
        if (log) log->push_back(sceneObject().name() + ":" + kind);
    }
};

struct UiFixture : ::testing::Test {
    explicit UiFixture(HeadlessOptions o = {}) : host(o) {
        canvasObject = SceneObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    HeadlessHost host;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    std::vector<std::string> log;

    // A centre-anchored element with an image at canvas position `center` (relative to the parent's centre).
    SceneObject* Element(const std::string& name, SceneObject* parent, Vector2 center, Vector2 size, bool image = true) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetParent(&(parent ? parent : canvasObject)->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = center;
        rt->sizeDelta = size;
        if (image) o->AddComponent<Image>();
        return o;
    }
    Recorder* Record(SceneObject* o) {
        auto* r = o->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // Screen point of a canvas position given relative to the screen's centre (1:1 at 1080x1920).
    static Vector2 At(float x, float y) { return {540 + x, 960 + y}; }
};

}  // namespace UiTesting
