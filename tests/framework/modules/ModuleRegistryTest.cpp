// Module registry passes, singleton registration and access, and their failure texts.
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/core/Exceptions.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "framework/modules/MultiInstanceModule.hpp"
#include "framework/modules/SingletonModule.hpp"
#include "tests/framework/modules/ExpectThrow.hpp"

namespace {

using namespace Vorland::Tessel::Common::ModuleManagement;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tests::ThrowsWithMessage;

// Drives ModuleRegistry::Bootstrap() with small modules whose hooks append their names to g_trace,
// so a test can compare the exact order of both passes and see where a failure cut them short.
// TracedSingleton provides the hooks for the two singleton types and lets a test hang its own code
// on them, while CountedModule may be listed repeatedly. The fixture owns the modules and the
// registry holds plain pointers, so registry.modules must be refilled after `owned` is cleared.
std::vector<std::string> g_trace;

// Self is the derived class itself. Its TypeName can be used in these bodies because they are
// instantiated only once Self is complete.
template <class Self>
class TracedSingleton : public SingletonModule<Self> {
public:
    // Optional test code for each pass. It runs after the step is traced, so a hook that throws
    // still leaves its step in g_trace.
    std::function<void()> onInit, onSecondPass;

protected:
    // Appended in place: GCC 12 reports a false out-of-bounds copy for a temporary + literal here.
    static std::string Traced(const char* step) {
        std::string s(Self::TypeName);
        s += step;
        return s;
    }
    void Init() override {
        g_trace.push_back(Traced(".Init"));
        // Calling an empty std::function would throw, hence the check.
        if (onInit) onInit();
    }
    void InitSecondPass() override {
        g_trace.push_back(Traced(".Second"));
        if (onSecondPass) onSecondPass();
    }
};

class AlphaModule final : public TracedSingleton<AlphaModule> {
public:
    static constexpr std::string_view TypeName = "AlphaModule";
};
class BetaModule final : public TracedSingleton<BetaModule> {
public:
    static constexpr std::string_view TypeName = "BetaModule";
};

class CountedModule final : public MultiInstanceModule<CountedModule> {
public:
    static constexpr std::string_view TypeName = "CountedModule";

protected:
    void Init() override { g_trace.push_back("Counted.Init"); }
    void InitSecondPass() override { g_trace.push_back("Counted.Second"); }
};

// Full expected texts, compared character by character.
const std::string kAlphaMissing = "No instances of AlphaModule is registered! Make sure you have an instance registered on the ModuleRegistry.";
const std::string kBetaMissing = "No instances of BetaModule is registered! Make sure you have an instance registered on the ModuleRegistry.";
const std::string kAlphaTwice =
    "An instance of AlphaModule was already registered! Make sure you have only one of it registered on the ModuleRegistry.";

class ModuleRegistryTest : public ::testing::Test {
protected:
    // The trace is global and would otherwise still hold the steps of the previous test.
    void SetUp() override { g_trace.clear(); }
    // Creates a module, leaves it with `owned` and returns a typed pointer that is valid until
    // `owned` is cleared.
    template <class M>
    M* Make() {
        owned.push_back(std::make_unique<M>());
        return static_cast<M*>(owned.back().get());
    }
    std::vector<std::unique_ptr<Module>> owned;  // destroyed at the end of each test: registrations die with them
    ModuleRegistry registry;
};

TEST_F(ModuleRegistryTest, EmptyRegistryCompletesAndRegistersNothing) {
    registry.Bootstrap();
    EXPECT_TRUE(g_trace.empty());
    // Registrations end with their modules, so this also holds after tests that registered an
    // AlphaModule.
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([] { AlphaModule::Instance(); }, kAlphaMissing));
}

TEST_F(ModuleRegistryTest, EveryFirstPassRunsBeforeAnySecondPassInRegistryOrder) {
    auto* c1 = Make<CountedModule>();
    auto* alpha = Make<AlphaModule>();
    // c1 is listed twice and a second CountedModule follows. Entries are not merged, so four
    // entries give four steps in each pass, three of them from CountedModule.
    registry.modules = {c1, alpha, c1, Make<CountedModule>()};
    registry.Bootstrap();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Counted.Init", "AlphaModule.Init", "Counted.Init", "Counted.Init", "Counted.Second",
                                                 "AlphaModule.Second", "Counted.Second", "Counted.Second"}));
    EXPECT_EQ(&AlphaModule::Instance(), alpha);
}

TEST_F(ModuleRegistryTest, InitSeesOnlyEarlierSingletonsWhileTheSecondPassSeesAll) {
    auto* alpha = Make<AlphaModule>();
    auto* beta = Make<BetaModule>();
    BetaModule* seenInSecondPass = nullptr;
    // alpha stands before beta, so this lookup succeeds only because beta registered during the
    // completed first pass.
    alpha->onSecondPass = [&] { seenInSecondPass = &BetaModule::Instance(); };
    registry.modules = {alpha, beta};
    registry.Bootstrap();
    EXPECT_EQ(seenInSecondPass, beta);

    // A fresh pair: the first one reads the later one in its first pass.
    owned.clear();
    g_trace.clear();
    auto* alpha2 = Make<AlphaModule>();
    alpha2->onInit = [] { BetaModule::Instance(); };
    registry.modules = {alpha2, Make<BetaModule>()};
    // The text says the module is there, only later than the one asking, with both entries.
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>(
        [&] { registry.Bootstrap(); },
        kBetaMissing + " BetaModule is listed at entry 1 of the ModuleRegistry, after AlphaModule at entry 0, whose first "
                       "pass asks for it: list BetaModule before it, or ask for it in InitSecondPass."));
    // The exception ends the first pass at entry 0, so BetaModule is never reached.
    EXPECT_EQ(g_trace, std::vector<std::string>{"AlphaModule.Init"});
    // Outside a first pass the text is the plain one again.
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([] { BetaModule::Instance(); }, kBetaMissing));
}

TEST_F(ModuleRegistryTest, SecondRegistrationOfATypeIsRefusedAndStopsTheBootstrap) {
    // Covers the same object listed twice as well as two objects of one type; both are refused
    // with the same text.
    for (bool sameAsset : {true, false}) {
        owned.clear();
        g_trace.clear();
        auto* first = Make<AlphaModule>();
        auto* second = sameAsset ? first : Make<AlphaModule>();
        auto* later = Make<CountedModule>();
        registry.modules = {first, second, later};
        EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([&] { registry.Bootstrap(); }, kAlphaTwice));
        // The refused entry traces nothing, the CountedModule behind it is not reached and no
        // second pass begins.
        EXPECT_EQ(g_trace, std::vector<std::string>{"AlphaModule.Init"}) << "same asset: " << sameAsset;
        // The refusal leaves the first registration in force.
        EXPECT_EQ(&AlphaModule::Instance(), first);
    }
}

TEST_F(ModuleRegistryTest, DestroyedModuleCountsAsAbsentAndMayBeReplaced) {
    auto* alpha = Make<AlphaModule>();
    registry.modules = {alpha};
    registry.Bootstrap();
    // `owned` keeps the object until the test ends, so it counts as absent because the engine
    // destroyed it, not because its memory was released.
    Vorland::Engine::Object::DestroyImmediate(alpha);
    EXPECT_TRUE(ThrowsWithMessage<TesselCommonException>([] { AlphaModule::Instance(); }, kAlphaMissing));

    // Accepted although an AlphaModule was registered before, since a destroyed one no longer
    // blocks its type.
    auto* replacement = Make<AlphaModule>();
    registry.modules = {replacement};
    registry.Bootstrap();
    EXPECT_EQ(&AlphaModule::Instance(), replacement);
}

TEST_F(ModuleRegistryTest, EmptyEntryRaisesNullReferenceAfterEarlierFirstPasses) {
    // The null entry is noticed only when the pass gets to it: entry 0 has already run its first
    // pass, entry 2 never does.
    registry.modules = {Make<CountedModule>(), nullptr, Make<AlphaModule>()};
    EXPECT_TRUE(ThrowsWithMessage<Vorland::Engine::NullReferenceException>(
        [&] { registry.Bootstrap(); }, "ModuleRegistry: entry 1 of modules refers to no module asset."));
    EXPECT_EQ(g_trace, std::vector<std::string>{"Counted.Init"});
}

TEST_F(ModuleRegistryTest, ErrorsFromHooksPropagateUnchangedAndEndThePasses) {
    // A type local to this test, so catching it proves that the hook's exception was not wrapped
    // or replaced.
    struct Boom : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    auto* alpha = Make<AlphaModule>();
    auto* beta = Make<BetaModule>();
    beta->onInit = [] { throw Boom("init failed"); };
    registry.modules = {alpha, beta, Make<CountedModule>()};
    EXPECT_THROW(registry.Bootstrap(), Boom);
    // AlphaModule gets no second pass, because the failure at entry 1 ends the first pass for the
    // whole list.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"AlphaModule.Init", "BetaModule.Init"}));

    owned.clear();
    g_trace.clear();
    auto* alpha2 = Make<AlphaModule>();
    alpha2->onSecondPass = [] { throw Boom("second pass failed"); };
    registry.modules = {Make<CountedModule>(), alpha2, Make<BetaModule>()};
    EXPECT_THROW(registry.Bootstrap(), Boom);
    // All three first passes finish, then the second pass stops at entry 1 and leaves out
    // BetaModule.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"Counted.Init", "AlphaModule.Init", "BetaModule.Init", "Counted.Second", "AlphaModule.Second"}));
    // BetaModule registered in its first pass, and a later failure does not undo that.
    EXPECT_NO_THROW(BetaModule::Instance());
}

// These texts come from static functions, so they need neither an instance nor a registry.
TEST(SingletonModuleTexts, NameEveryTextAfterTheType) {
    EXPECT_EQ(AlphaModule::FormattedTypeName(), "AlphaModule");
    EXPECT_EQ(AlphaModule::MultipleInstanceExceptionMessage(), kAlphaTwice);
    EXPECT_EQ(AlphaModule::EditorUsageWarningMessage(),
              "AlphaModule: Returning the already-resolved instance in the Editor. Be aware that this may have unintended side-effects.");
    EXPECT_EQ(CountedModule::FormattedTypeName(), "CountedModule");
}

}  // namespace
