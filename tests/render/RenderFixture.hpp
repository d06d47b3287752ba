// A headless run with a renderer on an offscreen context; tests skip (saying why) when no GL ES
// context can be made on this machine at all.
#pragma once
#include <gtest/gtest.h>
#include <optional>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/render/RenderException.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/window/OffscreenContext.hpp"

namespace RenderTesting {

using namespace Vorland::Engine;

struct RenderFixture : ::testing::Test {
    std::optional<HeadlessHost> host;
    Renderer* renderer = nullptr;

    void SetUp() override {
        host.emplace();
        renderer = &host->runtime().Service<Renderer>();
        renderer->SetOffscreenContextFactory(OffscreenContext::Factory());
        try {
            renderer->RenderToImage(4, 4);
        } catch (const RenderException& e) {
            GTEST_SKIP() << "No OpenGL ES 3.0 context can be made here: " << e.what();
        }
    }

    // A camera 6 up and 10 back, looking at the origin.
    static CameraView LookAtOrigin() {
        CameraView cam;
        cam.position = {0, 6, -10};
        cam.rotation = Quaternion::LookRotation(Vector3{0, 0, 0} - cam.position);
        cam.clearColor = {0.2f, 0.4f, 0.8f, 1};
        return cam;
    }

    static MeshRenderer* Spawn(const char* mesh, Vector3 pos, Color color, Vector3 scale = Vector3::one()) {
        SceneObject* o = SceneObject::Create(mesh);
        o->transform().setPosition(pos);
        o->transform().setLocalScale(scale);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = mesh;
        r->color = color;
        return r;
    }
};

inline bool Near(Color a, Color b, float tolerance = 0.04f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance;
}

}  // namespace RenderTesting
