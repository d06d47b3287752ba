// The asset database: reading every field kind, typed lookups, the resources lookup and safe paths.
#include <gtest/gtest.h>
#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include "TestTypes.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/Exceptions.hpp"

using namespace TestData;
using Vorland::Engine::AssetDatabase;
using Vorland::Engine::DataException;

namespace {
// Exercises the asset database against folders on disk and assets registered from code. Each test
// gets a fresh host, takes the database from its runtime and points it at the shared test assets;
// some tests then move the root to a scratch folder or to another data folder. Paths are written
// relative to the root and without the .json ending for assets, while the raw JSON reads name the
// whole file. Loading registers an asset under its path, and later lookups and references share
// that one object.
struct AssetDatabaseTest : ::testing::Test {
    HeadlessHost host;
    // Members are initialised in the order they are declared, so the host has to stay above this
    // reference into its runtime.
    AssetDatabase& db = host.runtime().Service<AssetDatabase>();
    void SetUp() override { db.SetRoot(AssetsDir()); }
};

// Keeps the order of the input, so the tests can check the sorting of a lookup as well as its
// content.
std::vector<std::string> Labels(const std::vector<Settings*>& v) {
    std::vector<std::string> out;
    for (auto* s : v) out.push_back(s->label);
    return out;
}

TEST_F(AssetDatabaseTest, ReadsEveryFieldKind) {
    auto* s = db.Load<Settings>("Resources/Settings");
    // The test ends here on a failed load, as every line below dereferences the pointer.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Settings");
    EXPECT_EQ(s->assetPath(), "Resources/Settings");
    EXPECT_EQ(s->count, 7);
    EXPECT_FLOAT_EQ(s->speed, 2.5f);
    EXPECT_EQ(s->label, "main");
    EXPECT_TRUE(s->flag);
    EXPECT_EQ(s->offset, (Vector3{1, 2, 3}));
    // The turn is checked by its effect: it has to carry the z axis onto the x axis, a quarter
    // turn, whichever sign the quaternion is stored with.
    Vector3 turned = s->turn * Vector3{0, 0, 1};
    EXPECT_NEAR(turned.x, 1, 1e-5);
    EXPECT_NEAR(turned.z, 0, 1e-5);
    EXPECT_FLOAT_EQ(s->tint.r, 1);
    // Colour channels come from bytes, so 128 becomes 128 / 255, about 0.502, and not one half.
    EXPECT_NEAR(s->tint.g, 128 / 255.0, 1e-6);
    EXPECT_FLOAT_EQ(s->tint.b, 0);
    EXPECT_EQ(s->mode, Mode::Fast);
    EXPECT_EQ(s->list, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(s->byName, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(s->byMode, (std::map<Mode, int>{{Mode::Slow, 10}, {Mode::Fast, 20}}));
    EXPECT_EQ(s->maybe, 5);
    EXPECT_FLOAT_EQ(s->inner.weight, 1.5f);
    EXPECT_EQ(s->inner.tag, "x");
    ASSERT_EQ(s->inners.size(), 2u);
    EXPECT_EQ(s->inners[0].tag, "none") << "a field the data leaves out keeps its default";
    EXPECT_EQ(s->inners[1].tag, "y");
    ASSERT_TRUE(s->other);
    EXPECT_EQ(s->other->label, "A");
    EXPECT_EQ(s->other.get(), db.Load<Settings>("Resources/Modules/A")) << "a referenced asset is the registered one";
    EXPECT_EQ(s->scene.scenePath, "Scenes/Second");
    ASSERT_TRUE(s->spawn);
    EXPECT_EQ(s->spawn->name(), "Coin");
    EXPECT_EQ(s->small, 255);
}

TEST_F(AssetDatabaseTest, LoadIsTypedAndCached) {
    EXPECT_EQ(db.Load<Settings>("Resources/Nowhere"), nullptr);
    EXPECT_EQ(db.Load<Settings>("Resources/Modules/Note"), nullptr) << "the asset exists but is no Settings";
    auto* note = db.Load<Note>("Resources/Modules/Note");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text, "not a AssetsTest.Settings");
    // The second load has to give the same object, not an equal copy.
    EXPECT_EQ(db.Load<Note>("Resources/Modules/Note"), note);
}

TEST_F(AssetDatabaseTest, ResourcesLookupFindsNoneOneOrSeveral) {
    auto code = std::make_unique<Settings>();
    code->label = "D";
    // This Resources folder lies below another folder and is searched as well; "Code/..." sorts
    // before "Resources/...", which puts D first in the results.
    db.Register(std::move(code), "Code/Resources/Modules/D");
    auto prefix = std::make_unique<Settings>();
    prefix->label = "not in the folder";
    // The path begins with the same letters as the Modules folder but is not inside it, so a plain
    // text prefix match would wrongly find this asset.
    db.Register(std::move(prefix), "Resources/ModulesExtra");

    EXPECT_TRUE(db.LoadAll<Settings>("Nothing").empty());
    EXPECT_EQ(Labels(db.LoadAll<Settings>("Settings")), (std::vector<std::string>{"main"}));
    // The folder form, across every Resources folder, ordered by path, filtered by type.
    EXPECT_EQ(Labels(db.LoadAll<Settings>("Modules")), (std::vector<std::string>{"D", "C", "A", "B"}));
    // The folder also holds one Note, which the Settings lookup leaves out.
    EXPECT_EQ(db.LoadAll<Note>("Modules").size(), 1u);
    EXPECT_EQ(Labels(db.LoadAll<Settings>("Modules/B")), (std::vector<std::string>{"B"}));
}

TEST_F(AssetDatabaseTest, RegisterRefusesTakenAndUnsafePaths) {
    // The database takes ownership of the object; the returned plain pointer only observes it.
    auto* a = db.Register(std::make_unique<Settings>(), "Code/One");
    EXPECT_EQ(db.Load<Settings>("Code/One"), a);
    // The name is the last segment of the path.
    EXPECT_EQ(a->name(), "One");
    // A taken path is an error of the caller and an unsafe path is an error in the data, so the
    // two throw different types.
    EXPECT_THROW(db.Register(std::make_unique<Settings>(), "Code/One"), Vorland::Engine::InvalidOperationException);
    EXPECT_THROW(db.Register(std::make_unique<Settings>(), "../One"), DataException);
    EXPECT_THROW(db.SetRoot(DataDir() / "no-such-folder"), DataException);
}

TEST_F(AssetDatabaseTest, RefusesPathsOutsideTheAssetsFolder) {
    struct Case {
        const char* path;
        const char* why;
    };
    for (const Case& c : {Case{"../assets/Resources/Settings", "leaves the assets folder"}, Case{"/etc/passwd", "is absolute"},
                          Case{"Resources//Settings", "empty segment"}, Case{"Resources\\Settings", "backslash"},
                          Case{"./Resources/Settings", "\".\" segment"}, Case{"", "is empty"}}) {
        try {
            db.Load<Settings>(c.path);
            // This records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << c.path << " was accepted";
        } catch (const DataException& e) {
            // Matching the reason makes sure that each path is refused by its own rule and not by
            // some other error, such as a missing file.
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(db.LoadAll<Settings>("../Resources"), DataException);
}

TEST_F(AssetDatabaseTest, RefusesSymbolicLinksLeavingTheAssetsFolder) {
    ScratchDir tmp;
    std::filesystem::create_directories(tmp.path() / "root/Resources");
    {
        // The unnamed streams are closed at the end of their statements, so both files are
        // complete before they are linked and read.
        std::ofstream(tmp.path() / "secret.json") << R"({"type": "AssetsTest.Settings", "label": "secret"})";
        std::ofstream(tmp.path() / "root/Resources/Inside.json") << R"({"type": "AssetsTest.Settings", "label": "inside"})";
    }
    std::filesystem::create_symlink(tmp.path() / "secret.json", tmp.path() / "root/Resources/Evil.json");
    // Links are judged by where they lead, so this one, whose target is inside the root, has to
    // load.
    std::filesystem::create_symlink(tmp.path() / "root/Resources/Inside.json", tmp.path() / "root/Resources/Alias.json");
    db.SetRoot(tmp.path() / "root");

    EXPECT_EQ(db.Load<Settings>("Resources/Alias")->label, "inside") << "a link that stays inside is fine";
    try {
        db.Load<Settings>("Resources/Evil");
        ADD_FAILURE() << "the escaping link was followed";
    } catch (const DataException& e) {
        EXPECT_NE(std::string(e.what()).find("Resources/Evil.json: the file lies outside the assets folder"), std::string::npos) << e.what();
    }
    // An empty name covers the whole Resources folder, and one escaping link makes the lookup
    // throw instead of being skipped silently.
    EXPECT_THROW(db.LoadAll<Settings>(""), DataException);
    // A refused file must leave no entry behind.
    EXPECT_FALSE(db.IsRegistered("Resources/Evil"));
}

// A parsed file is kept and shared while it stays as it was; a change on disk (a designer's edit
// under --watch) is read again, even at the same size, and a document handed out earlier keeps
// what it held.
TEST_F(AssetDatabaseTest, AParsedFileIsKeptUntilItChangesOnDisk) {
    ScratchDir tmp;
    const auto file = tmp.path() / "Note.json";
    std::ofstream(file) << R"({"price": 1})";
    db.SetRoot(tmp.path());
    const auto first = db.ReadJsonDocument("Note.json");
    // This compares the handles, not the content, so parsing the file again would fail even with
    // equal values.
    EXPECT_EQ(db.ReadJsonDocument("Note.json"), first) << "an unchanged file is not parsed again";

    std::ofstream(file) << R"({"price": 7})";  // the same size
    // Both versions are 12 bytes long and may be written within one tick of the file clock, so the
    // time is moved by hand to make the change visible.
    std::filesystem::last_write_time(file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
    const auto second = db.ReadJsonDocument("Note.json");
    EXPECT_EQ(second->at("price"), 7);
    EXPECT_EQ(first->at("price"), 1);

    // The new write time can be earlier than the one set by hand above, so the change must not
    // depend on a newer time; the size differs too, 31 bytes against 12.
    std::ofstream(file) << R"({"price": 12, "note": "longer"})";
    EXPECT_EQ(db.ReadJsonDocument("Note.json")->at("price"), 12);
    EXPECT_EQ(db.ReadJsonFile("Note.json").at("note"), "longer");
}

TEST_F(AssetDatabaseTest, SetRootForgetsFileAssetsButKeepsThemAlive) {
    // The reference is taken before the root changes, because the old path can no longer be looked
    // up afterwards.
    Ref<Settings> before(db.Load<Settings>("Resources/Modules/A"));
    // An asset registered from code belongs to no folder on disk, so a change of root must not
    // drop it.
    db.Register(std::make_unique<Note>(), "Code/Kept");
    db.SetRoot(BadDir());
    EXPECT_TRUE(before) << "references to assets of the old folder stay valid";
    EXPECT_FALSE(db.IsRegistered("Resources/Modules/A"));
    EXPECT_TRUE(db.IsRegistered("Code/Kept"));
}

}  // namespace
