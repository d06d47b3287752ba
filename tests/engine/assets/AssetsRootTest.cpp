// The assets folder is the program's to name; every load error names the absolute folder it read,
// and data that names an unknown type is told the nearest known names.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "TestTypes.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/core/Exceptions.hpp"

using namespace Vorland::Engine;
using TestData::ScratchDir;

namespace {

// Checks the wording of load errors: the absolute assets folder, the advice when no folder is set
// and the suggestions for a misspelled type. The tests write small faulty files into a scratch
// folder, point a database at it and search the message. The databases are built directly, without
// a runtime. LoadError catches DataException only, so an error of another type escapes and fails
// the test, while a load that succeeds gives a text that lacks the expected parts.
std::string LoadError(AssetDatabase& db, const std::string& path) {
    try {
        db.Load<Asset>(path);
    } catch (const DataException& e) {
        return e.what();
    }
    return "(no error)";
}

// The folders come first because an output stream does not create them. The temporary stream
// closes at the end of its statement, so the text is on disk before a database reads it; a second
// write to the same file replaces the first.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

}  // namespace

TEST(AssetsRootTest, WithoutAFolderLoadingSaysSoAndHowToSetIt) {
    AssetDatabase db;
    EXPECT_TRUE(db.root().empty());
    const std::string e = LoadError(db, "Resources/Speed");
    EXPECT_NE(e.find("no assets folder is set"), std::string::npos) << e;
    EXPECT_NE(e.find("AssetDatabase::SetRoot"), std::string::npos) << e;
    EXPECT_EQ(e.find("(assets folder "), std::string::npos) << "no folder was read: " << e;
}

TEST(AssetsRootTest, UnknownTypesGetTheNearestNamesAndTheAbsoluteFolder) {
    ScratchDir dir;
    struct Case {
        std::string written, suggested;
    };
    for (const Case& c : {Case{"AssetsTest.Setings", "\"AssetsTest.Settings\""},       // a slip in the last part
                          Case{"Other.Settings", "\"AssetsTest.Settings\""},           // the right name, the wrong prefix
                          Case{"assetstest.settings", "\"AssetsTest.Settings\""}}) {  // letter case
        Write(dir.path() / "Resources/Thing.json", "{\"type\": \"" + c.written + "\"}");
        // Each round rewrites the same file, so it needs a new database that has not loaded that
        // path before.
        AssetDatabase db;
        db.SetRoot(dir.path());
        const std::string e = LoadError(db, "Resources/Thing");
        EXPECT_NE(e.find("unknown type \"" + c.written + "\"; did you mean " + c.suggested), std::string::npos) << e;
        EXPECT_NE(e.find("(assets folder " + std::filesystem::absolute(dir.path()).lexically_normal().string() + ")"), std::string::npos) << e;
    }
    // Nothing near: no suggestion, the folder still.
    Write(dir.path() / "Resources/Thing.json", "{\"type\": \"Quite.Unrelated.Xyzzy\"}");
    AssetDatabase db;
    db.SetRoot(dir.path());
    const std::string e = LoadError(db, "Resources/Thing");
    EXPECT_EQ(e.find("did you mean"), std::string::npos) << e;
    EXPECT_NE(e.find("(assets folder "), std::string::npos) << e;
}

TEST(AssetsRootTest, EveryErrorOfADataCheckAndABadFolderNameTheAbsoluteFolder) {
    ScratchDir dir;
    // The build list and its scene path are sound; the faults are one unknown component type, one
    // torn JSON text and one misspelled field, each in its own file.
    Write(dir.path() / "BuildScenes.json", R"({"scenes": ["Scenes/A"]})");
    Write(dir.path() / "Scenes/A.json", R"({"type": "Scene", "objects": [{"components": [{"type": "AssetsTest.Nope"}]}]})");
    Write(dir.path() / "Resources/Torn.json", "{\"type\": ");
    Write(dir.path() / "Resources/Field.json", R"({"type": "AssetsTest.Note", "txet": "x"})");
    AssetDatabase db;
    db.SetRoot(dir.path());
    // The check collects its errors instead of stopping at the first, so the three faulty files
    // must give exactly three entries.
    const DataCheckResult r = CheckDesignerData(db, true);
    const std::string note = " (assets folder " + std::filesystem::absolute(dir.path()).lexically_normal().string() + ")";
    ASSERT_EQ(r.errors.size(), 3u);
    for (const std::string& e : r.errors) {
        // The first match must start exactly one note length before the end, so this proves both
        // that the message ends with the note and that the full note does not occur earlier.
        EXPECT_EQ(e.find(note), e.size() - note.size()) << e;
        EXPECT_EQ(e.find("(assets folder "), e.rfind("(assets folder ")) << e;
    }

    // A folder given relative to the working folder is shown as the absolute path that was looked for.
    try {
        AssetDatabase other;
        other.SetRoot("no-such-assets-folder");
        ADD_FAILURE() << "a missing folder was accepted";
    } catch (const DataException& e) {
        // The expected path is built from the working folder at run time, because the test may be
        // started from anywhere.
        const std::string expected = "the assets folder " + (std::filesystem::current_path() / "no-such-assets-folder").string() + " does not exist";
        EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
}
