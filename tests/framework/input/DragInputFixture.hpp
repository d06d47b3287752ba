// A headless host with a full-screen drag surface on a canvas, and a listener that records calls.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <fmt/format.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "framework/input/SinglePointerDragHandlerView.hpp"

namespace DragTesting {
using namespace Vorland::Engine;
using namespace Vorland::Common::Input;
using Calls = std::vector<std::string>;

// Turns pointer input on a stretched, transparent surface into a readable call log. The fixture
// builds canvas, surface and drag view; tests register recorders on the view, send pointer events
// through the host, step a frame, and compare the log.
struct Recorder : ISingleDragInputListener {
    std::string name;
    Calls* log = nullptr;
    std::function<void(const std::string&)> react;
    Recorder(std::string n, Calls* l) : name(std::move(n)), log(l) {}
    void OnInputStart() override { Note("start"); }
    void OnDrag(Vector2 d) override { Note(fmt::format("drag({:g},{:g})", d.x, d.y)); }
    void OnInputEnd() override { Note("end"); }
    void Note(const std::string& what) {
        log->push_back(name + ":" + what);
        // Runs after the line is logged and inside the view's notification, so a test can change
        // the listeners in mid-broadcast.
        if (react) react(what);
    }
};

struct DragInputFixture : ::testing::Test {
    explicit DragInputFixture(HeadlessOptions o = {}) : host(o) {
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        surface = SceneObject::Create("InputSurface");
        surface->transform().SetParent(&canvas->transform(), false);
        surface->AddComponent<RectTransform>()->Stretch();
        surface->AddComponent<Image>()->color = Color::clear();
        view = surface->AddComponent<SinglePointerDragHandlerView>();
    }
    HeadlessHost host;
    SceneObject* surface = nullptr;
    SinglePointerDragHandlerView* view = nullptr;
    // In(0.5, 0) is (180, 100), so a press at In(0, 0) followed by a move there is logged as
    // "drag(0.5,0)".
    Calls log;
    // Screen point at this many inches right/up of (100, 100) on a 160-dpi screen.
    static Vector2 In(float x, float y) { return {100 + 160 * x, 100 + 160 * y}; }
};

}  // namespace DragTesting
