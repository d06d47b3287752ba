// Start-up bootstrap: the single-resource lookup, the start-up hook, and a registry read from designer data.
#include <filesystem>
#include <fstream>
#include <memory>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "framework/event_bus/EventBusConfigModule.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "framework/utility/LoadSingleResource.hpp"
#include "tests/framework/modules/ExpectThrow.hpp"

namespace {

using namespace Vorland::Engine;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tessel::Common::EventBus::EventBusConfigModule;
using Vorland::Tessel::Common::ModuleManagement::ModuleRegistry;
using Vorland::Tessel::Common::Utility::Utils::LoadSingleResource;
using Vorland::Tests::ThrowsWithMessage;

// A host whose asset database reads from an empty folder of its own.
class BootstrapperTest : public ::testing::Test {
protected:
    // The host is a member and so is new for each test, but it is not booted here: tests first
    // write their assets and settings, then call Boot().
    void SetUp() override {
        // The process id and test name give each test a folder of its own, even when test
        // processes run in parallel.
        root = std::filesystem::temp_directory_path() /
               ("h3-assets-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, so that Resources
        // really starts empty.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Resources");
        // Has to happen before Boot(), because the start-up looks for the registry under this
        // root.
        db().SetRoot(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    AssetDatabase& db() { return host.runtime().Service<AssetDatabase>(); }
    // `path` carries no extension and matches the "asset" references: "Presets/Slow" ends up in
    // Presets/Slow.json.
    void WriteAsset(const std::string& path, const std::string& json) {
        std::filesystem::create_directories((root / path).parent_path());
        std::ofstream(root / (path + ".json")) << json;
    }

    HeadlessHost host;
    std::filesystem::path root;
};

// Walks through none, one and two registries in turn. The messages are compared in full, so
// changing a word in them fails the test.
TEST_F(BootstrapperTest, LoadSingleResourceNeedsExactlyOneAsset) {
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>(
        [] { LoadSingleResource<ModuleRegistry>("ModuleRegistry"); },
        "No instances of ModuleRegistry found! Make sure an instance exists under the root of a Resources folder."));

    // Registered from memory under an asset path, without a file. The database takes ownership and
    // the returned pointer serves for the identity check.
    auto* registry = db().Register(std::make_unique<ModuleRegistry>(), "Resources/ModuleRegistry");
    EXPECT_EQ(&LoadSingleResource<ModuleRegistry>("ModuleRegistry"), registry);

    // This Resources folder lies deeper, yet the asset sits at its root and so has the same lookup
    // name, "ModuleRegistry". That makes two candidates.
    db().Register(std::make_unique<ModuleRegistry>(), "Game/Resources/ModuleRegistry");
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>(
        [] { LoadSingleResource<ModuleRegistry>("ModuleRegistry"); },
        "Multiple instances of ModuleRegistry found! Make sure there is only one instance under the roots of all Resources "
        "folders combined."));
}

TEST_F(BootstrapperTest, StartupHookBootstrapsTheRegistryReadFromDesignerData) {
    WriteAsset("Resources/ModuleRegistry",
               R"({"type": "Vorland.Tessel.Common.ModuleManagement.ModuleRegistry",
                   "modules": [{"asset": "Modules/EventBusConfig"}]})");
    // Neighbouring switches get opposite values, so reading emit for arguments, or add for remove,
    // would show up below.
    WriteAsset("Modules/EventBusConfig",
               R"({"type": "Vorland.Tessel.Common.EventBus.EventBusConfigModule", "logEmit": false, "logArguments": true,
                   "logAddListener": true, "logRemoveListener": false})");
    // Finds the registry, loads the module it refers to and registers it; Instance() works only
    // after that.
    host.Boot();
    const EventBusConfigModule& config = EventBusConfigModule::Instance();
    EXPECT_FALSE(config.LogEmit());
    EXPECT_TRUE(config.LogArguments());
    EXPECT_TRUE(config.LogAddListener());
    EXPECT_FALSE(config.LogRemoveListener());
}

TEST_F(BootstrapperTest, StartupConfiguratorReadsItsPresetsByPlatformName) {
    WriteAsset("Resources/ModuleRegistry", R"({"type": "Vorland.Tessel.Common.ModuleManagement.ModuleRegistry",
                                              "modules": [{"asset": "Modules/Startup"}]})");
    // The two presets differ in frame rate, so the result tells which one was applied: 60 through
    // the "Android" entry, 30 through the fallback.
    WriteAsset("Modules/Startup", R"({"type": "Vorland.Tessel.Common.Configuration.StartupConfigurator",
                                      "fallbackPreset": {"asset": "Presets/Slow"},
                                      "platformPresets": {"Android": {"asset": "Presets/Fast"}}})");
    WriteAsset("Presets/Slow", R"({"type": "Vorland.Tessel.Common.Configuration.StartupConfigurationPreset", "targetFrameRate": 30})");
    WriteAsset("Presets/Fast", R"({"type": "Vorland.Tessel.Common.Configuration.StartupConfigurationPreset", "targetFrameRate": 60})");
    // Must be set before Boot(), since the preset is chosen during the start-up.
    host.runtime().platform = RuntimePlatform::Android;
    host.Boot();
    EXPECT_EQ(host.runtime().targetFrameRate, 60);
}

TEST_F(BootstrapperTest, StartupWithoutARegistryFailsWithTheNoneFoundText) {
    // SetUp() left Resources empty, so the lookup fails and its exception leaves Boot() with type
    // and text unchanged.
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>(
        [this] { host.Boot(); },
        "No instances of ModuleRegistry found! Make sure an instance exists under the root of a Resources folder."));
}

}  // namespace
