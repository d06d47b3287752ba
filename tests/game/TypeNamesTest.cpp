// The naming scheme of designer data, over every type the game program registers: a type under the
// project's namespaces is named by its namespace path and class name, "::" written ".".
#include <gtest/gtest.h>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <string>
#include "engine/assets/TypeRegistry.hpp"

using namespace Vorland::Engine;

TEST(TypeNamingScheme, EveryTypeOfTheEngineFrameworkAndGameIsNamedByItsNamespacePath) {
    const TypeRegistry& types = TypeRegistry::Instance();
    int checked = 0;
    for (const std::string& name : types.Names()) {
        if (name.rfind("Vorland.", 0) != 0) continue;  // the test programs' own fixtures
        const TypeInfo* info = types.Find(name);
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> cxx(abi::__cxa_demangle(info->type.name(), nullptr, nullptr, &status), std::free);
        ASSERT_EQ(status, 0) << name;
        std::string dotted = cxx.get();
        for (size_t at = dotted.find("::"); at != std::string::npos; at = dotted.find("::", at)) dotted.replace(at, 2, ".");
        EXPECT_EQ(name, dotted) << "the C++ type is " << cxx.get();
        ++checked;
    }
    EXPECT_GT(checked, 60) << "the engine, framework and game types are all registered here";
}
