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
