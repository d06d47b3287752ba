// Designer values: each field's declared range refused at load with file, place and range; enum
// numbers; level and module lists; the start-up check over every named scene.
#include <gtest/gtest.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "game/app/GameSession.hpp"
#include "game/core/Saturating.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
namespace fs = std::filesystem;

namespace {
// Gives an empty folder for one test. The process id keeps test processes running at the same time
// apart, and remove_all clears what an earlier process with the same id left. A second call with
// the same name in one process empties the first folder, so each test uses its own name and
// removes the folder at its end.
fs::path DataTempDir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("vorland-test-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}
// Creates missing parent folders and replaces old content, so a test can write the same file name
// again for each case.
void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before a check reads it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}
std::string Read(const fs::path& file) {
    std::stringstream ss;
    // The temporary ifstream lives until the end of the full expression, long enough for its
    // buffer to be copied. A file that cannot be opened gives an empty string.
    ss << std::ifstream(file, std::ios::binary).rdbuf();
    return ss.str();
}
// The error of checking `file` (without ".json") under `root`, or "" when it loads.
std::string CheckError(const fs::path& root, const std::string& file) {
    // The file name repeats from case to case with different content, so each check uses a new
    // database and cannot be answered from an earlier load.
    AssetDatabase db;
    db.SetRoot(root);
    try {
        CheckDesignerFile(db, file);
    } catch (const DataException& e) {
        return e.what();
    }
    return "";
}
}  // namespace

// Each row is checked twice: the bad value must be refused with the right place and range, and the
// edge value must load, which shows that the range is not narrower than stated.
TEST(DesignerRanges, EachFieldRefusesValuesOutsideItsRangeAndTakesItsEdges) {
    // A component (or asset) type, the member as JSON with a bad value, the pointer to it, the range
    // the message must name, and the member with a value on the range's edge that must load.
    struct Case {
        const char* type;
        const char* bad;
        // The pointer is relative to the component or asset; the part leading to a component is
        // added in the loop.
        const char* pointer;
        // This is searched for anywhere in the message, so a row may give only part of the
        // wording, as "at most 1000" does.
        const char* range;
        // Where a bound is itself excluded, the row takes a value just inside, such as 0.01 for a
        // size that must be greater than 0.
        const char* edge;
    } cases[] = {
        {"Vorland.Game.Food", R"("price": 0)", "/price", "a value from 1 to 1000000", R"("price": 1000000)"},
        {"Vorland.Game.Food", R"("price": 2147483647)", "/price", "a value from 1 to 1000000", R"("price": 1)"},
        {"Vorland.Game.Food", R"("size": 0)", "/size", "greater than 0 and at most 10000", R"("size": 0.01)"},
        {"Vorland.Game.Food", R"("size": 1e30)", "/size", "greater than 0 and at most 10000", R"("size": 10000)"},
        {"Vorland.Game.Food", R"("capacity": -1)", "/capacity", "a value from 0 to 1000000", R"("capacity": 0)"},
        {"Vorland.Game.Dollar", R"("dollarPrice": 0)", "/dollarPrice", "a value from 1 to 1000000", R"("dollarPrice": 1)"},
        {"Vorland.Game.Player", R"("movementSpeed": 0)", "/movementSpeed", "greater than 0 and at most 1000", R"("movementSpeed": 1000)"},
        {"Vorland.Game.Player", R"("movementSpeed": 1e30)", "/movementSpeed", "at most 1000", R"("movementSpeed": 0.5)"},
        {"Vorland.Game.Player", R"("playerCapacityMaxAmount": 2147483647)", "/playerCapacityMaxAmount", "a value from 1 to 1000000",
         R"("playerCapacityMaxAmount": 1)"},
        {"Vorland.Game.Player", R"("capacityIncrease": 0)", "/capacityIncrease", "a value from 1 to 100", R"("capacityIncrease": 100)"},
        {"Vorland.Game.Player", R"("fatTweenSettings": {"Duration": -1})", "/fatTweenSettings/Duration", "a value from 0 to 3600",
         R"("fatTweenSettings": {"Duration": 0, "delay": 3600})"},
        {"Vorland.Game.Player", R"("fitTweenSettings": {"delay": -0.5})", "/fitTweenSettings/delay", "a value from 0 to 3600",
         R"("fitTweenSettings": {"delay": 0})"},
        {"Vorland.Game.GameCanvas", R"("sizeButtonPrice": -5)", "/sizeButtonPrice", "a value from 1 to 1000000000", R"("sizeButtonPrice": 1000000000)"},
        {"Vorland.Game.GameCanvas", R"("capacityButtonPrice": 2147483647)", "/capacityButtonPrice", "a value from 1 to 1000000000",
         R"("capacityButtonPrice": 1)"},
        {"Vorland.Game.GameCanvas", R"("priceButtonAmount": 0)", "/priceButtonAmount", "a value from 1 to 1000", R"("priceButtonAmount": 1)"},
        {"Camera", R"("fieldOfView": 0)", "/fieldOfView", "greater than 0 and at most 179", R"("fieldOfView": 179)"},
        {"SphereCollider", R"("radius": -0.5)", "/radius", "a value from 0 to 100000", R"("radius": 0)"},
        {"RigidBody", R"("mass": -1)", "/mass", "greater than 0 and at most 1000000", R"("mass": 0.001)"},
        {"RigidBody", R"("velocity": [0, -1e18, 0])", "/velocity/1", "a value from -10000 to 10000", R"("velocity": [0, -10000, 0])"},
        {"BoxCollider", R"("size": [1, -1, 1])", "/size/1", "a value from 0 to 100000", R"("size": [1, 0, 1])"},
        {"Text", R"("fontSize": 0)", "/fontSize", "greater than 0 and at most 1000", R"("fontSize": 1000)"},
        {"ParticleEffect", R"("maxParticles": 2147483647)", "/maxParticles", "a value from 0 to 10000", R"("maxParticles": 10000)"},
        {"ParticleEffect", R"("emissionRate": 1e9)", "/emissionRate", "a value from 0 to 10000", R"("emissionRate": 0)"},
        {"ParticleEffect", R"("lifetime": -1)", "/lifetime", "greater than 0 and at most 3600", R"("lifetime": 3600)"},
        {"Joystick", R"("handleRange": 0)", "/handleRange", "greater than 0 and at most 10000", R"("handleRange": 140)"},
        {"CanvasGroup", R"("alpha": 1.5)", "/alpha", "a value from 0 to 1", R"("alpha": 1)"},
        // Enumerations given as numbers name declared values only.
        {"Vorland.Tessel.Common.LevelManagement.Loaders.SceneLevelLoader", R"("levelLoadMethodAfterCompletion": 99)",
         "/levelLoadMethodAfterCompletion", "is no LevelLoadMethodAfterCompletion value", R"("levelLoadMethodAfterCompletion": 0)"},
        {"Vorland.Tessel.Common.SplashScreen.SplashScreenConfigModule", R"("waitDuration": -1)", "/waitDuration", "a value from 0 to 3600",
         R"("waitDuration": 0)"},
        {"Vorland.Tessel.Common.Configuration.StartupConfigurationPreset", R"("targetFrameRate": 100000)", "/targetFrameRate",
         "a value from -1 to 1000", R"("targetFrameRate": -1)"},
    };
    const fs::path root = DataTempDir("ranges");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.bad);
        const TypeInfo* info = TypeRegistry::Instance().Find(c.type);
        // The pointer is dereferenced next, so an unregistered type name ends the test here.
        ASSERT_NE(info, nullptr);
        // An asset is the root object of its file, while a component has to sit inside an object
        // of a scene. The kind therefore decides both the JSON around the member and the start of
        // the expected pointer.
        const bool asset = info->kind == TypeKind::Asset;
        // The member text is inserted unchanged, so it must be a complete JSON member without a
        // trailing comma. For Camera with fieldOfView 0 the result is {"type": "Scene", "objects":
        // [{"components": [{"type": "Camera", "fieldOfView": 0}]}]}.
        auto file = [&](const char* member) {
            return asset ? std::string(R"({"type": ")") + c.type + "\", " + member + "}"
                         : std::string(R"({"type": "Scene", "objects": [{"components": [{"type": ")") + c.type + "\", " + member + "}]}]}";
        };
        Write(root / "Bad.json", file(c.bad));
        const std::string error = CheckError(root, "Bad");
        // For that Camera row this gives "Bad.json: /objects/0/components/0/fieldOfView: ", while
        // an asset's pointer follows the file name directly.
        const std::string where = std::string("Bad.json: ") + (asset ? "" : "/objects/0/components/0") + c.pointer + ": ";
        // rfind with position 0 can match only at the start, so this is a prefix test. It also
        // fails when the bad value loads, because the error is then empty.
        EXPECT_EQ(error.rfind(where, 0), 0u) << error;
        EXPECT_NE(error.find(c.range), std::string::npos) << error;
        Write(root / "Edge.json", file(c.edge));
        EXPECT_EQ(CheckError(root, "Edge"), "");
    }
    fs::remove_all(root);
}

TEST(DesignerRanges, TransformsAndListsOfLevelsAndModulesAreChecked) {
    struct Case {
        const char* json;
        // The expected text is a prefix of the message. The number 1e999 is too large for a double
        // and is refused while parsing, so that message gives a line and column instead of a
        // pointer.
        const char* says;
    } cases[] = {
        {R"({"type": "Scene", "objects": [{"transform": {"position": [0, 1e30, 0]}}]})", "Bad.json: /objects/0/transform/position/1: "},
        {R"({"type": "Vorland.Tessel.Common.LevelManagement.Databases.SceneLevelDatabase", "levels": [{"scene": "Scenes/Level1"}, null]})",
         "Bad.json: /levels/1: a level must name a scene"},
        {R"({"type": "Vorland.Tessel.Common.ModuleManagement.ModuleRegistry", "modules": [{"asset": "Modules/GameConfig"}, null]})",
         "Bad.json: /modules/1: a module entry must name a module asset"},
        {R"({"type": "Vorland.Tessel.Common.ModuleManagement.ModuleRegistry", "modules": [{"asset": "Modules/GameConfig"}, {"asset": "Modules/GameConfig"}]})",
         "Bad.json: /modules/1: the module \"Modules/GameConfig\" is listed twice"},
        {R"({"type": "Scene", "objects": [{"components": [{"type": "Vorland.Game.Food", "price": 1e999}]}]})", "Bad.json: malformed JSON at line 1, column "},
    };
    const fs::path root = DataTempDir("lists");
    // The shipped assets are copied in so that references such as Modules/GameConfig can resolve
    // and the intended error is the one reported.
    fs::copy(VORLAND_ASSETS_DIR, root, fs::copy_options::recursive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Write(root / "Bad.json", c.json);
        const std::string error = CheckError(root, "Bad");
        EXPECT_EQ(error.rfind(c.says, 0), 0u) << error;
        // The JSON library starts its own exception texts with this tag; the message must be
        // worded without it.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    fs::remove_all(root);
}

TEST(DesignerRanges, EveryShippedFileLoadsAndBuilds) {
    AssetDatabase db;
    db.SetRoot(VORLAND_ASSETS_DIR);
    const DataCheckResult r = CheckDesignerData(db, true);
    // Each error becomes a failure of its own, so one run lists every broken file.
    for (const auto& e : r.errors) ADD_FAILURE() << e;
    // Without a lower limit, a check that found no scenes would report no errors and pass.
    EXPECT_GE(r.scenesBuilt, 9);
}

TEST(DesignerRanges, AnErrorInTheLastLevelStopsTheStartBeforeTheFirstLevel) {
    const fs::path mod = DataTempDir("lastlevel");
    fs::copy(VORLAND_ASSETS_DIR, mod, fs::copy_options::recursive);
    // The level database's last level, and one more broken file the build list names.
    const std::string db = Read(mod / "Modules" / "LevelDatabase.json");
    // Takes the last level path in the text, up to its closing quote, so it depends on the
    // database listing its levels in order. If there is none, substr throws and the test fails.
    const auto at = db.rfind("Scenes/Level");
    const std::string last = db.substr(at, db.find('"', at) - at);
    std::string level = Read(mod / (last + ".json"));
    const auto price = level.find("\"price\": ");
    ASSERT_NE(price, std::string::npos);
    // Replaces everything from the key up to the next comma or closing brace, so "price": 12,
    // becomes "price": 0, and the rest of the file stays valid JSON.
    level.replace(price, level.find_first_of(",}", price) - price, "\"price\": 0");
    Write(mod / (last + ".json"), level);
    // The second error is in another scene and of another kind, a field of view of 0, to show that
    // checking goes on after one broken file.
    Write(mod / "Scenes" / "Splash.json", R"({"type": "Scene", "objects": [{"components": [{"type": "Camera", "fieldOfView": 0}]}]})");

    HeadlessHost host;
    GameOptions o;
    o.headless = true;
    o.quiet = true;
    o.memoryStore = true;
    o.assetsDir = mod.string();
    GameSession session(o);
    try {
        session.Prepare(host.runtime());
        // This records the failure without leaving the test, so the clean-up at the end still
        // runs.
        ADD_FAILURE() << "the broken data was accepted";
    } catch (const DataException& e) {
        const std::string m = e.what();
        // Both errors must arrive in one exception, and the checks below look for the file and
        // place of each.
        EXPECT_NE(m.find("2 errors"), std::string::npos) << m;
        EXPECT_NE(m.find(last + ".json: /objects/"), std::string::npos) << m;
        EXPECT_NE(m.find("/price: the value 0 is out of range"), std::string::npos) << m;
        EXPECT_NE(m.find("Scenes/Splash.json: /objects/0/components/0/fieldOfView: "), std::string::npos) << m;
    }
    // Preparation failed before any frame was played, so even the intact first level never
    // started.
    EXPECT_EQ(session.frames(), 0);
    // The store is set through a static call, so it is cleared here while the session still exists
    // and does not carry over into later tests.
    PlayerPrefsStore::Set(nullptr);
    fs::remove_all(mod);
}

TEST(Saturating, CoinAndPriceArithmeticStopsAtTheLimits) {
    // The limits are worked out by hand: 1000000000 * 1000 is above kMax and gives kMax, and -2 *
    // kMax is -4294967294, below kMin, and gives kMin. Results that fit are left alone, NaN
    // becomes 0, and 2.9 is cut to 2.
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t got, want;
    } cases[] = {
        {SaturatingAdd<int32_t>(kMax, 1), kMax},          {SaturatingAdd<int32_t>(kMin, -1), kMin},
        {SaturatingAdd<int32_t>(20, -5), 15},             {SaturatingMul<int32_t>(1'000'000'000, 1000), kMax},
        {SaturatingMul<int32_t>(-2, kMax), kMin},         {SaturatingMul<int32_t>(15, 2), 30},
        {SaturatingCast<int32_t>(1e30f), kMax},           {SaturatingCast<int32_t>(-1e30f), kMin},
        {SaturatingCast<int32_t>(std::nanf("")), 0},      {SaturatingCast<int32_t>(2.9f), 2},
    };
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << "case " << i;
    // For 64 bits there is no wider standard integer to multiply in, so the overflow has to be
    // recognised another way. Half the maximum times 1000 is about 500 times too large.
    EXPECT_EQ(SaturatingMul<int64_t>(std::numeric_limits<int64_t>::max() / 2, 1000), std::numeric_limits<int64_t>::max());
}
