// Per-run services: services built from inside other services' constructors, teardown order, cycles.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"

using namespace Vorland::Engine;

namespace {
std::vector<std::string> g_gone;

template <int N>
struct Leaf {
    ~Leaf() { g_gone.push_back("leaf" + std::to_string(N)); }
};

// Its constructor asks for many other services, so the service table grows while it is built.
struct Hub {
    Leaf<1>* first;
    Hub() {
        first = &Runtime::Current().Service<Leaf<1>>();
        Runtime::Current().Service<Leaf<2>>();
        Runtime::Current().Service<Leaf<3>>();
        Runtime::Current().Service<Leaf<4>>();
        Runtime::Current().Service<Leaf<5>>();
        Runtime::Current().Service<Leaf<6>>();
        Runtime::Current().Service<Leaf<7>>();
        Runtime::Current().Service<Leaf<8>>();
    }
    ~Hub() { g_gone.push_back("hub"); }
};

struct SelfNeeding {
    SelfNeeding() { Runtime::Current().Service<SelfNeeding>(); }
};
}  // namespace

TEST(ServiceTest, ServicesBuiltInsideAServiceConstructorAreSafeAndOutliveIt) {
    g_gone.clear();
    {
        HeadlessHost host;
        Hub& hub = host.runtime().Service<Hub>();
        EXPECT_EQ(&host.runtime().Service<Hub>(), &hub);
        EXPECT_EQ(&host.runtime().Service<Leaf<1>>(), hub.first);
        EXPECT_EQ(host.runtime().TryService<Leaf<8>>(), &host.runtime().Service<Leaf<8>>());
    }
    ASSERT_FALSE(g_gone.empty());
    EXPECT_EQ(g_gone.front(), "hub") << "a service goes before the services it was built on";
    EXPECT_EQ(g_gone.back(), "leaf1");
}

TEST(ServiceTest, AServiceThatNeedsItselfIsRefused) {
    HeadlessHost host;
    try {
        host.runtime().Service<SelfNeeding>();
        ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("SelfNeeding asks for itself while it is being created"), std::string::npos) << e.what();
    }
    EXPECT_EQ(host.runtime().TryService<SelfNeeding>(), nullptr);
}
