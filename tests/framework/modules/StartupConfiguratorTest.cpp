// Start-up configurator: which preset wins on which platform, what it logs, and an empty chosen preset.
#include <memory>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "framework/modules/StartupConfigurator.hpp"
#include "tests/framework/modules/LogCapture.hpp"

namespace {

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Configuration;
using Vorland::Tessel::Common::ModuleManagement::ModuleRegistry;

// Bootstraps a ModuleRegistry that holds one StartupConfigurator inside a headless host, then
// reads the frame rate it left and the single line it logged. The four presets carry different
// rates (60, 24, 120 and 90), so the rate alone tells which preset was applied. Platform and
// editor flag have to be set on the host before Bootstrap, because the choice is made during that
// call. The second test leads the choice to a null preset and expects the bootstrap to throw.
struct Case {
    const char* name;
    RuntimePlatform platform;
    bool editor;
    bool editorPlatformEntry;
    int expectedRate;
    LogLevel level;
    const char* expectedLog;
};

TEST(StartupConfigurator, ChoosesThePlatformEntryThenTheEditorPresetThenTheFallback) {
    const Case cases[] = {
        {"device with entry", RuntimePlatform::Android, false, false, 60, LogLevel::Info, "StartupConfigurator: using platform preset for Android"},
        {"device without entry", RuntimePlatform::IPhonePlayer, false, false, 24, LogLevel::Warning, "StartupConfigurator: using fallbackPreset"},
        {"editor without entry", RuntimePlatform::LinuxEditor, true, false, 120, LogLevel::Info, "StartupConfigurator: using editorPreset"},
        {"editor with entry", RuntimePlatform::LinuxEditor, true, true, 90, LogLevel::Info, "StartupConfigurator: using platform preset for LinuxEditor"},
    };
    // Host, log and registry are new for every row, so a rate or log entry left by one row cannot
    // satisfy the next.
    for (const Case& c : cases) {
        HeadlessHost host;
        Vorland::Tests::LogCapture log;
        host.runtime().platform = c.platform;
        host.runtime().isEditor = c.editor;
        // The configurator stores plain pointers to these presets. They are declared before it and
        // so destroyed after it.
        StartupConfigurationPreset android(60), fallback(24), editor(120), editorEntry(90);
        StartupConfigurator configurator;
        // The Android entry and the editor preset are present in every row. The iPhone row
        // therefore also shows that neither another platform's entry nor the editor preset is used
        // on a device: it gets 24.
        configurator.platformPresets[RuntimePlatform::Android] = &android;
        if (c.editorPlatformEntry) configurator.platformPresets[RuntimePlatform::LinuxEditor] = &editorEntry;
        configurator.editorPreset = &editor;
        configurator.fallbackPreset = &fallback;
        ModuleRegistry registry;
        registry.modules = {&configurator};
        registry.Bootstrap();
        EXPECT_EQ(host.runtime().targetFrameRate, c.expectedRate) << c.name;
        // Fatal on failure, because the next two lines index entry 0.
        ASSERT_EQ(log.entries().size(), 1u) << c.name;
        EXPECT_EQ(log.entries()[0].level, c.level) << c.name;
        EXPECT_EQ(log.entries()[0].message, c.expectedLog) << c.name;
    }
}

TEST(StartupConfigurator, AnEmptyChosenPresetFailsTheBootstrap) {
    HeadlessHost host;
    host.runtime().platform = RuntimePlatform::Android;
    // First pass: the Android key exists but maps to null. Second pass: there is no entry, and
    // neither editorPreset nor fallbackPreset was assigned.
    for (bool emptyEntry : {true, false}) {
        StartupConfigurator configurator;
        if (emptyEntry) configurator.platformPresets[RuntimePlatform::Android] = nullptr;
        ModuleRegistry registry;
        registry.modules = {&configurator};
        EXPECT_THROW(registry.Bootstrap(), NullReferenceException);
        // Both passes share the host, so neither may have written a rate before throwing.
        EXPECT_EQ(host.runtime().targetFrameRate, -1);
    }
}

}  // namespace
