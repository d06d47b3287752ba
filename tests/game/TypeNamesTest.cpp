// The naming scheme of designer data, over every type the game program registers: a type under the
// project's namespaces is named by its namespace path and class name, "::" written ".".
#include <gtest/gtest.h>
#include <cxxabi.h>
#include <cstdlib>
#include <memory>
#include <regex>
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
        EXPECT_EQ(name, std::regex_replace(cxx.get(), std::regex("::"), ".")) << "the C++ type is " << cxx.get();
        ++checked;
    }
    EXPECT_GT(checked, 60) << "the engine, framework and game types are all registered here";
}
