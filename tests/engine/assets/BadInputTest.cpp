// Bad designer data: one clear DataException naming file, place and fault, and nothing left behind.
#include <gtest/gtest.h>
#include "TestTypes.hpp"
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/scenes/SceneManager.hpp"

using namespace TestData;

namespace {
// Runs broken designer files through the asset database and the scene manager, then checks two
// things: the text of the error, and that the failed load left no trace. For a table row, a fresh
// host gets its database pointed at the bad folder, the load's exception is turned into a string,
// and that string is searched for its parts in order and for the folder note at its end. After a
// few frames the scene count, the live probe count and the moment log must show nothing. The probe
// count and the log are shared by the whole process, not owned by a host. Three further tests
// cover assets loaded on the way, the build list and a template made in code.
enum class Kind { Asset, Scene, BuildList };

struct Case {
    Kind kind;
    const char* path;
    std::vector<std::string> expected;  // parts of the message, in order
};

// Turns the outcome of a load into text, so that success and failure go through the same checks:
// "(no error)" holds none of the expected parts and fails the search. Just DataException is
// caught; an exception of another type escapes and fails the test, which is how the promise of one
// exception type is held.
std::string Message(Kind kind, const char* path, AssetDatabase& db, SceneManager& sm) {
    try {
        switch (kind) {
            case Kind::Asset: db.Load<Settings>(path); break;
            case Kind::Scene: sm.LoadSceneAsync(path); break;
            case Kind::BuildList: sm.GetScenePathByBuildIndex(0); break;
        }
    } catch (const DataException& e) {
        return e.what();
    }
    return "(no error)";
}

// Every load error ends with the absolute folder it read, named once.
void ExpectFolderOnce(const std::string& message, const std::filesystem::path& folder) {
    // The expected path is made absolute and normalized here, so a relative data folder or one
    // with ".." in it still has to appear in its full, plain form.
    const std::string note = " (assets folder " + std::filesystem::absolute(folder).lexically_normal().string() + ")";
    // The size test comes first because the subtraction is unsigned: for a message shorter than
    // the note it would wrap round to a huge position and compare would throw. Being strict, it
    // also demands some text before the note.
    EXPECT_TRUE(message.size() > note.size() && message.compare(message.size() - note.size(), note.size(), note) == 0)
        << "no" << note << " at the end of: " << message;
    // The first and the last match share a position when the note occurs once. They are also equal
    // when it is absent, both being npos, so the check above is the one that proves it is there.
    EXPECT_EQ(message.find("(assets folder "), message.rfind("(assets folder ")) << "the folder named twice: " << message;
}

// Searches for a part from the end of the previous match, so the right words in the wrong order
// fail. For a bad template instance this proves that the place in the scene is named before the
// place in the template. The ASSERT leaves just this helper, and the caller goes on with its other
// checks.
void ExpectInOrder(const std::string& message, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
        size_t found = message.find(p, at);
        ASSERT_NE(found, std::string::npos) << "\"" << p << "\" missing in: " << message;
        at = found + p.size();
    }
}
}  // namespace

TEST(BadInputTest, EachFaultIsOneDataExceptionWithFilePlaceAndReason) {
    // Load paths carry no extension, while the messages name the .json file followed by a JSON
    // pointer to the fault. Pointers count array elements from 0, so /inners/1/weight is the
    // weight of the second element. In the OutOfRange row the field is a uint8_t, which ends at
    // 255, so 256 is the first value that cannot fit. The LoopInstance row expects the template's
    // file rather than the scene's, since the circle lies there.
    const std::vector<Case> cases = {
        {Kind::Asset, "Resources/Malformed", {"Resources/Malformed.json", "malformed JSON", "line 3"}},
        {Kind::Asset, "Resources/UnknownType", {"Resources/UnknownType.json: /type: ", "unknown type \"AssetsTest.DoesNotExist\""}},
        {Kind::Asset, "Resources/ComponentAsAsset", {"Resources/ComponentAsAsset.json: /type: ", "not an asset type"}},
        {Kind::Asset, "Resources/WrongKind", {"Resources/WrongKind.json: /inners/1/weight: ", "expected a number, got the string \"heavy\""}},
        {Kind::Asset, "Resources/UnknownField", {"Resources/UnknownField.json: /cuont: ", "unknown field \"cuont\" of AssetsTest.Settings"}},
        {Kind::Asset, "Resources/OutOfRange", {"Resources/OutOfRange.json: /small: ", "256 is out of range for an unsigned 8-bit integer"}},
        {Kind::Asset, "Resources/BadEnum", {"Resources/BadEnum.json: /mode: ", "unknown", "\"Medium\"", "\"Slow\", \"Fast\""}},
        {Kind::Asset, "Resources/MissingAsset", {"Resources/MissingAsset.json: /other/asset: ", "names no asset"}},
        {Kind::Asset, "Resources/ObjectRefInAsset", {"Resources/ObjectRefInAsset.json: /other: ", "\"someone\" names no object"}},
        {Kind::Asset, "Resources/SceneRefToNothing", {"Resources/SceneRefToNothing.json: /scene/scene: ", "names no scene"}},
        {Kind::Asset, "Resources/Escape", {"Resources/Escape.json: /other/asset: ", "leaves the assets folder"}},
        {Kind::Asset, "Resources/Absolute", {"Resources/Absolute.json: /other/asset: ", "is absolute"}},
        {Kind::Asset, "Resources/SelfRef", {"Resources/SelfRef.json: /other/asset: ", "circular"}},
        {Kind::Asset, "../assets/Resources/Settings", {"leaves the assets folder"}},
        {Kind::Scene, "Scenes/Malformed", {"Scenes/Malformed.json", "malformed JSON", "line 3"}},
        {Kind::Scene, "Scenes/UnknownComponent", {"Scenes/UnknownComponent.json: /objects/0/components/1/type: ", "unknown component type \"AssetsTest.Nope\""}},
        {Kind::Scene, "Scenes/WrongKind", {"Scenes/WrongKind.json: /objects/2/components/0/speed: ", "expected a number, got the string \"fast\""}},
        {Kind::Scene, "Scenes/UnknownField", {"Scenes/UnknownField.json: /objects/0/components/1/sped: ", "unknown field \"sped\" of AssetsTest.Mover"}},
        {Kind::Scene, "Scenes/UnknownObjectKey", {"Scenes/UnknownObjectKey.json: /objects/0/children/0/colour: ", "unknown member \"colour\""}},
        {Kind::Scene, "Scenes/RefToNothing", {"Scenes/RefToNothing.json: /objects/0/components/1/target: ", "\"nobody\" names no object"}},
        {Kind::Scene, "Scenes/RefToMissingComponent", {"Scenes/RefToMissingComponent.json: /objects/1/components/0/probe: ", "\"a\" has no AssetsTest.Mover component"}},
        {Kind::Scene, "Scenes/DuplicateId", {"Scenes/DuplicateId.json: /objects/1/id: ", "\"twin\" is used by another object"}},
        {Kind::Scene, "Scenes/AssetOutside", {"Scenes/AssetOutside.json: /objects/0/components/1/settings/asset: ", "leaves the assets folder"}},
        {Kind::Scene, "Scenes/MissingTemplate", {"Scenes/MissingTemplate.json: /objects/1/template: ", "names no asset"}},
        {Kind::Scene, "Scenes/BadTemplateInstance", {"Scenes/BadTemplateInstance.json: /objects/1/template: ", "Templates/Bad.json: /root/components/0/label: ", "expected a string"}},
        {Kind::Scene, "Scenes/InstanceComponents", {"Scenes/InstanceComponents.json: /objects/0/components: ", "unknown member \"components\" in a template instance",
                                                    "\"overrides\": [{\"component\": \"TYPE\", \"FIELD\": VALUE}]"}},
        {Kind::Scene, "Scenes/LoopInstance", {"Templates/Loop.json: /root/children/0/template: ", "circular"}},
        {Kind::Scene, "Scenes/NotAScene", {"Scenes/NotAScene.json", "not a scene"}},
        {Kind::Scene, "Scenes/Nowhere", {"no scene \"Scenes/Nowhere\""}},
        {Kind::Scene, "../assets/Scenes/Main", {"leaves the assets folder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The log outlives a host, so entries from an earlier case would otherwise be taken for
        // moments of this one.
        MomentLog().clear();
        {
            // The host lives in the inner block and is gone before the next row starts, so rows
            // share no database or scenes.
            HeadlessHost host;
            auto& db = host.runtime().Service<AssetDatabase>();
            db.SetRoot(BadDir());
            auto& sm = host.runtime().Service<SceneManager>();
            const std::string message = Message(c.kind, c.path, db, sm);
            ExpectInOrder(message, c.expected);
            ExpectFolderOnce(message, BadDir());
            // Stepping frames before counting gives work put off to a later frame the chance to
            // run, so a scene or moment that turns up late is caught too.
            host.StepFrames(2);
            EXPECT_EQ(sm.sceneCount(), 0) << "a failed scene leaves no scene behind";
            // Constructors add to this count and destructors subtract, so 0 means that a probe
            // built before the fault was found has been freed again.
            EXPECT_EQ(Probe::Alive(), 0) << "a failed load leaves no object behind";
            EXPECT_TRUE(MomentLog().empty()) << "no moment ran for a half-built object";
            // rfind with position 0 can match just at the start, which makes it a prefix test. It
            // leaves out the row starting with "../assets/", whose path does not lie under
            // Resources.
            if (c.kind == Kind::Asset && std::string(c.path).rfind("Resources/", 0) == 0) {
                EXPECT_FALSE(db.IsRegistered(c.path));
            }
        }
    }
}

// A failure undoes the whole load, not just the file that broke. Loading the good asset alone at
// the end shows that its absence came from that undoing and not from a fault of its own.
TEST(BadInputTest, AFailedLoadRemovesTheAssetsItLoadedOnTheWay) {
    HeadlessHost host;
    auto& db = host.runtime().Service<AssetDatabase>();
    db.SetRoot(BadDir());
    auto& sm = host.runtime().Service<SceneManager>();
    EXPECT_THROW(db.Load<Settings>("Resources/Broken"), DataException);
    EXPECT_FALSE(db.IsRegistered("Resources/Broken"));
    EXPECT_FALSE(db.IsRegistered("Resources/Good")) << "the good asset it referenced was loaded for it only";
    // The same rule is checked along the scene route: a failed scene load must not leave the good
    // asset registered either.
    EXPECT_THROW(sm.LoadSceneAsync("Scenes/NewAssetThenFail"), DataException);
    EXPECT_FALSE(db.IsRegistered("Resources/Good"));
    EXPECT_FALSE(db.IsRegistered("Scenes/NewAssetThenFail"));
    // The same asset loads fine on its own afterwards.
    ASSERT_NE(db.Load<Settings>("Resources/Good"), nullptr);
}

TEST(BadInputTest, AMissingSceneInTheBuildListIsReported) {
    HeadlessHost host;
    host.runtime().Service<AssetDatabase>().SetRoot(DataDir() / "badbuild");
    auto& sm = host.runtime().Service<SceneManager>();
    try {
        // Asking for the count is enough to have the list read and checked, so the result is
        // dropped. The line after it is reached just when nothing was thrown.
        sm.sceneCountInBuildSettings();
        ADD_FAILURE() << "the broken build list was accepted";
    } catch (const DataException& e) {
        // /scenes/1 is the second entry of the list, counted from 0.
        ExpectInOrder(e.what(), {"BuildScenes.json: /scenes/1: ", "\"Scenes/Gone\" names no scene"});
        ExpectFolderOnce(e.what(), DataDir() / "badbuild");
    }
}

TEST(BadInputTest, ABadTemplateCopyLeavesNothingBehind) {
    HeadlessHost host;
    auto& sm = host.runtime().Service<SceneManager>();
    // The label is a string field, so the number 1 in the second component is refused. The first
    // component is valid on purpose: its probe must not survive the failure of its neighbour. The
    // second argument stands in for a file name, and the message has to quote it.
    ObjectTemplate code(nlohmann::json::parse(R"({"name": "T", "components": [{"type": "AssetsTest.Probe", "label": "ok"},
                                                   {"type": "AssetsTest.Probe", "label": 1}]})"),
                        "Code.json");
    try {
        sm.Instantiate(code, Vector3{}, Quaternion{});
        ADD_FAILURE() << "the bad template was copied";
    } catch (const DataException& e) {
        ExpectInOrder(e.what(), {"Code.json: /components/1/label: ", "expected a string"});
    }
    host.StepFrame();
    EXPECT_EQ(Probe::Alive(), 0);
    EXPECT_TRUE(MomentLog().empty());
}
