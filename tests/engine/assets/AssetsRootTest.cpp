// The assets folder is the program's to name, and data that names an unknown type is told the
// nearest known names and the folder it was read from.
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include "TestTypes.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/Exceptions.hpp"

using namespace Vorland::Engine;
using TestData::ScratchDir;

namespace {

std::string LoadError(AssetDatabase& db, const std::string& path) {
    try {
        db.Load<Asset>(path);
    } catch (const DataException& e) {
        return e.what();
    }
    return "(no error)";
}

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
