// The window's side of input: the logical screen's fit into the window, pointer ids, and window
// events reaching the engine's input through a real (offscreen) SDL window.
#include <cmath>
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <cstdlib>
#include <optional>
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/RenderException.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "engine/window/PointerIds.hpp"
#include "engine/window/ScreenMapping.hpp"
#include "engine/window/WindowHost.hpp"

using namespace Vorland::Engine;

namespace {

// The logical screen is scaled evenly and centred, so the leftover window space becomes bars that
// have to be subtracted before dividing by the scale. For the 1000 x 960 window the scale is
// min(1000/1080, 960/1920) = 0.5, the picture is 540 wide and each side bar is 230. The point (0,
// 960) then gives x = (0 - 230) / 0.5 = -460: points on a bar are not clamped to the screen.
// Window y grows downwards and logical y upwards, hence 960 becomes 0.
TEST(ScreenMappingTest, WindowPointsMapToLogicalPixelsFromTheBottomLeft) {
    struct Case { const char* what; Vector2 window, point, expected; };
    const Case cases[] = {
        {"exact half size, top-left", {540, 960}, {0, 0}, {0, 1920}},
        {"exact half size, bottom-right", {540, 960}, {540, 960}, {1080, 0}},
        {"wide window: bars left and right", {1000, 960}, {230, 480}, {0, 960}},
        {"tall window: bars above and below", {540, 1160}, {270, 100}, {540, 1920}},
        {"a point on a bar lies outside", {1000, 960}, {0, 960}, {-460, 0}},
    };
    for (const Case& c : cases) {
        ScreenMapping m{{1080, 1920}, c.window};
        const Vector2 p = m.WindowToLogical(c.point);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.what;
    }
    // A zero-sized window has no usable scale, so the expected answer is the origin and not the
    // result of a division by zero.
    EXPECT_EQ(ScreenMapping({1080, 1920}, {0, 0}).WindowToLogical({5, 5}), Vector2(0, 0)) << "a minimised window maps nothing";
}

TEST(LogicalScreenFitTest, TheWidthStaysAndTheHeightFollowsThePortraitWindow) {
    struct Case { const char* what; Vector2 window; LogicalScreenFit::Size expected; };
    const LogicalScreenFit::Size keep{1080, 1920};
    // The height is 1080 * window height / window width, rounded to the nearest pixel and held
    // between 1440 (3:4) and 2640 (9:22). For 412 x 915 that is 2398.5, so 2399; 300 x 1000 would
    // give 3600 and is cut to 2640.
    const Case cases[] = {
        {"9:16", {360, 640}, {1080, 1920}},
        {"a tall phone (390 x 844)", {390, 844}, {1080, 2337}},
        {"a tall phone (412 x 915)", {412, 915}, {1080, 2399}},
        {"9:22 exactly", {900, 2200}, {1080, 2640}},
        {"taller than 9:22 keeps 9:22, with bars", {300, 1000}, {1080, 2640}},
        {"a 3:4 tablet", {768, 1024}, {1080, 1440}},
        {"a landscape window keeps 3:4, with bars", {844, 390}, {1080, 1440}},
        {"an empty window keeps the last screen", {0, 640}, keep},
        {"a window of no number keeps the last screen", {NAN, 640}, keep},
    };
    for (const Case& c : cases) EXPECT_EQ(LogicalScreenFit::For(1080, c.window, keep), c.expected) << c.what;
}

TEST(PointerIdsTest, SmallestFreeIdsAndTheMouseAsZero) {
    PointerIds ids;
    EXPECT_EQ(ids.FingerDown(1001), 0) << "the first finger is 0";
    EXPECT_EQ(ids.FingerDown(1002), 1);
    EXPECT_EQ(ids.FingerDown(1001), 0) << "a finger keeps its id";
    EXPECT_FALSE(ids.MouseDown()) << "0 is held by a finger";
    EXPECT_EQ(ids.FingerUp(1001), 0);
    EXPECT_FALSE(ids.FingerUp(1001)) << "lifted once";
    EXPECT_EQ(ids.MouseDown(), 0);
    // Finger 1002 still has 1 and the mouse took the 0 that finger 1001 gave back, so 2 is the
    // smallest id left.
    EXPECT_EQ(ids.FingerDown(1003), 2) << "0 is the mouse's, 1 still held";
    EXPECT_EQ(ids.MouseUp(), 0);
    EXPECT_FALSE(ids.MouseUp());
    EXPECT_EQ(ids.FingerDown(1004), 0);
}

// A window on SDL's offscreen video driver: no display server needed.
struct WindowHostTest : ::testing::Test {
    // Optional so that the window is made in SetUp, after the video driver has been chosen, and
    // not when the fixture is constructed.
    std::optional<WindowHost> host;
    void SetUp() override {
        // SDL reads this variable when its video part starts, so it must be set before the host
        // exists. The last argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        try {
            host.emplace();
        } catch (const RenderException& e) {
            // Skipping in SetUp keeps the test body from running, which is why the tests use host
            // without checking it. Exceptions of other types still fail the test.
            GTEST_SKIP() << "No window with an OpenGL ES 3.0 context can be made here: " << e.what();
        }
    }
    // SDL copies the event into its queue, so the address of a local is enough. A failed ASSERT
    // leaves only this helper, not the calling test.
    void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(WindowHostTest, MouseTouchAndKeysReachTheEngineInput) {
    const Vector2 size = host->window().WindowSize();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = static_cast<int>(size.x / 2);
    e.button.y = static_cast<int>(size.y / 4);
    Push(e);
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_w;
    Push(k);
    // Pushed events merely wait in SDL's queue; stepping a frame is what carries them into Input.
    host->StepFrame(1.0f / 60);
    EXPECT_TRUE(Input::GetPrimaryPointerDown());
    EXPECT_NEAR(Input::primaryPointerPosition().x, 540, 3);
    EXPECT_NEAR(Input::primaryPointerPosition().y, 1440, 3) << "a quarter from the top is three quarters up";
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));

    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window, from the top-left: 0.25 * 1080 = 270,
    // and 1.0 is the bottom edge, logical y 0.
    f.tfinger.x = 0.25f;
    f.tfinger.y = 1.0f;
    Push(f);
    host->StepFrame(1.0f / 60);
    // The mouse button was never released, so it still counts as a touch beside the finger. The
    // ASSERT guards the read of index 1 below.
    ASSERT_EQ(Input::touchCount(), 2);
    const Touch t = Input::GetTouch(1);
    EXPECT_EQ(t.fingerId, 1) << "the mouse holds 0";
    EXPECT_NEAR(t.position.x, 270, 3);
    EXPECT_NEAR(t.position.y, 0, 3);
}

TEST_F(WindowHostTest, AResizedWindowIsFilledAndItsCornersAreTheLogicalScreensCorners) {
    SDL_Window* w = SDL_GL_GetCurrentWindow();
    ASSERT_NE(w, nullptr);
    SDL_SetWindowSize(w, 390, 844);
    // The frame lets the host take up the new size before the logical screen is checked: 1080 *
    // 844 / 390 = 2337.2, so 2337.
    host->StepFrame(1.0f / 60);
    const Vector2 size = host->window().WindowSize();
    if (size.x != 390 || size.y != 844) GTEST_SKIP() << "this video driver keeps the window at " << size.x << " x " << size.y;
    EXPECT_EQ(host->runtime().screenWidth, 1080);
    EXPECT_EQ(host->runtime().screenHeight, 2337) << "a tall window gets a tall logical screen, not bars";
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 390;
    e.button.y = 844;
    Push(e);
    host->StepFrame(1.0f / 60);
    EXPECT_NEAR(Input::primaryPointerPosition().x, 1080, 3) << "the window's bottom-right corner is the screen's";
    EXPECT_NEAR(Input::primaryPointerPosition().y, 0, 3);
}

TEST_F(WindowHostTest, RunStopsOnQuitAndDrawsEachFrame) {
    struct Quitter : Behaviour {
        int frames = 0;
        void OnFrame() override {
            // The equality matters: the count goes on to 4 in the second run, where this must not
            // ask to quit again.
            if (++frames == 3) Runtime::Current().quitRequested = true;
        }
    };
    SceneObject* o = SceneObject::Create("quitter");
    auto* q = o->AddComponent<Quitter>();
    o->AddComponent<MeshRenderer>();
    host->runtime().targetFrameRate = 120;
    EXPECT_DOUBLE_EQ(host->FrameInterval(), 1.0 / 120);
    host->Run();
    EXPECT_EQ(q->frames, 3);
    EXPECT_EQ(host->renderer().lastFrameStats().meshInstances, 1) << "frames were drawn in the window";

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    // The first run left this flag set. Clearing it makes the queued SDL_QUIT the only reason for
    // the second run to end.
    host->runtime().quitRequested = false;
    host->Run();
    EXPECT_TRUE(host->window().closeRequested());
    EXPECT_EQ(q->frames, 4) << "the closing frame still runs";
}

}  // namespace
