// A program linked the way a user who skips the package targets would link it: the layer named by
// PLAIN_LAYER reaches the link plainly, so the linker drops its self-registrations. Boot must say so.
#include <gtest/gtest.h>
#include <string>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "framework/modules/Module.hpp"

using namespace Vorland::Engine;

TEST(PlainLinkTest, BootNamesTheLayerThatWasNotLinkedWhole) {
    HeadlessHost host;
    try {
        host.Boot();
        FAIL() << "boot went on without the " PLAIN_LAYER " layer's registrations";
    } catch (const InvalidOperationException& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.rfind("The " PLAIN_LAYER " library was not linked whole", 0), 0u) << text;
        EXPECT_NE(text.find("Vorland::" PLAIN_LAYER), std::string::npos) << text;
    }
    EXPECT_FALSE(host.runtime().startupHooksRan());
}

#ifdef PLAIN_LINK_GAME_ASSETS
#include "framework/host/GameHost.hpp"

// The whole program as a game writes it: RunGame must stop at the link check, before it reads the
// designer data (whose types the dropped layer would have registered, so the data check would
// otherwise report an unknown type instead of the cause).
TEST(PlainLinkTest, RunGameNamesTheLayerBeforeReadingTheData) {
    namespace Host = Vorland::Tessel::Common::Host;
    Host::GameInfo game;
    game.name = "plain";
    game.dataFolder = "plain";
    game.assetsRoot = PLAIN_LINK_GAME_ASSETS;
    const char* argv[] = {"plain", "--headless", "--memory-store", "--seconds", "1"};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = Host::RunGameWith(5, const_cast<char**>(argv), game, {}, {});
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 1);
    EXPECT_NE(err.find("The " PLAIN_LAYER " library was not linked whole"), std::string::npos) << err;
    EXPECT_EQ(err.find("unknown"), std::string::npos) << err;

    const char* check[] = {"plain", "--check-data"};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_EQ(Host::RunGameWith(2, const_cast<char**>(check), game, {}, {}), 1);
    const std::string checkErr = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_NE(checkErr.find("The " PLAIN_LAYER " library was not linked whole"), std::string::npos) << checkErr;
}
#endif
