// The runner demo scene: it loads from the drag demo's assets and steers with a drag across the screen.
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/UiElementLocator.hpp"
#include "RunnerDemoPlayerController.hpp"

using namespace Vorland::Engine;
using Vorland::Common::Input::Demo::Drag::RunnerDemoPlayerController;

TEST(RunnerDemoScene, ADragAcrossTheScreenSteersTheRunner) {
    HeadlessHost host;
    host.runtime().Service<AssetDatabase>().SetRoot(DRAG_DEMO_ASSETS);
    auto& scenes = host.runtime().Service<SceneManager>();
    scenes.LoadScene("Scenes/RunnerDemo");
    auto* runner = scenes.FindObjectOfType<RunnerDemoPlayerController>();
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(UiElementLocator::Find("InputSurface"), nullptr);

    host.PointerDown(0, {540, 600});
    host.StepFrame();
    host.PointerMove(0, {540 + 80, 650});  // half an inch at 160 dpi
    host.StepFrame();
    host.PointerUp(0, {540 + 80, 650});
    host.StepSeconds(2);
    EXPECT_NEAR(runner->transform().position().x, 2.75f, 1e-2);
}
