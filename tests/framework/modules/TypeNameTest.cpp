// Readable type names and member summaries.
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace SampleEvents {

// Registers sample types with the name and member macros and checks the text that GetFormattedName
// and ToObjectSummaryString make of them. Names come out without their namespace and nest through
// template arguments. A summary has one "name: value" line per registered member, with methods
// ahead of data members.
struct LevelDone {
    int LevelIndex() const { return 3; }
    bool IsSuccess() const { return true; }
};
VORLAND_TYPE_NAME(LevelDone)
VORLAND_MEMBERS(LevelDone, LevelIndex, IsSuccess)

enum class Stage { Before = 0, After = 1 };
VORLAND_ENUM_NAMES(Stage, {"Before", Stage::Before}, {"After", Stage::After})

// Fields declared before properties, statics mixed in: properties still come first.
struct Mixed {
    int count = 7;
    static inline float scale = 1.5f;
    Stage stage = Stage::After;
    std::string Label() const { return "x"; }
    static int Current() { return 42; }
};
// Registered as count, scale, Label, stage, Current. The summary takes the methods first and keeps
// the order within each group: Label, Current, count, scale, stage.
VORLAND_TYPE_NAME(Mixed)
VORLAND_MEMBERS(Mixed, count, scale, Label, stage, Current)

struct Empty {};
// Has a name but no member list, and its summary is an empty string.
VORLAND_TYPE_NAME(Empty)

template <class A, class B>
struct Pairing {};
VORLAND_TEMPLATE_TYPE_NAME(Pairing)

}  // namespace SampleEvents

namespace {

using namespace Vorland::Tessel::Common::Utility;
using namespace SampleEvents;

// Uses no macro: a static TypeName member is enough to supply the name.
struct WithConstant {
    static constexpr std::string_view TypeName = "WithConstant";
};

TEST(GetFormattedName, ReadsTypesTheirArgumentsAndStandardTypes) {
    EXPECT_EQ(Extensions::GetFormattedName<LevelDone>(), "LevelDone");
    // const and the reference are dropped from the name, whereas a pointer keeps its star.
    EXPECT_EQ(Utils::GetFormattedName<const LevelDone&>(), "LevelDone");
    EXPECT_EQ(Utils::GetFormattedName<WithConstant>(), "WithConstant");
    // The extra parentheses keep the macro from splitting its arguments at the commas between the
    // template arguments.
    EXPECT_EQ((Utils::GetFormattedName<Pairing<LevelDone, Pairing<int, Empty>>>()), "Pairing<LevelDone, Pairing<int, Empty>>");
    EXPECT_EQ(Utils::GetFormattedName<std::vector<int>>(), "vector<int>");
    // The map's comparator and allocator arguments are left out, and std::string is not spelled as
    // basic_string.
    EXPECT_EQ((Utils::GetFormattedName<std::map<std::string, std::vector<int>>>()), "map<string, vector<int>>");
    EXPECT_EQ(Utils::GetFormattedName<LevelDone*>(), "LevelDone*");
}

TEST(ToObjectSummaryString, ListsPropertiesThenFieldsInDeclaredOrder) {
    EXPECT_EQ(Extensions::ToObjectSummaryString(LevelDone{}), "LevelIndex: 3\nIsSuccess: true\n");
    EXPECT_EQ(Extensions::ToObjectSummaryString(Mixed{}), "Label: x\nCurrent: 42\ncount: 7\nscale: 1.5\nstage: After\n");
    EXPECT_EQ(Extensions::ToObjectSummaryString(Empty{}), "");
}

}  // namespace
