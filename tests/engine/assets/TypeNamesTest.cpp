// Type names in designer data: the engine's types under their namespace names, the bare names older
// data used still accepted as aliases, and aliases kept out of suggestions.
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>
#include "TestTypes.hpp"
#include "engine/animation/FollowCameraRig.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/ObjectBuilder.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/Text.hpp"

using namespace Vorland::Engine;
using TestData::DataDir;
using TestData::ScratchDir;
namespace fs = std::filesystem;

namespace {

// Builds the same scene from data with bare type names and from a copy with namespace names, and
// compares the two as text; further tests query and extend the type registry directly.
// CopyWithNewNames rewrites the fixture, BuildAndDescribe loads and builds it, and Describe prints
// the resulting object tree. The registry is one instance for the whole process, so an alias added
// by a test stays for the tests after it.
std::string ReadText(const fs::path& f) {
    // Binary mode keeps line endings as they are, so the copy differs from its source in the names
    // alone.
    std::ifstream in(f, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The old-names fixture copied with every bare engine name written as its namespace name.
void CopyWithNewNames(const fs::path& from, const fs::path& to) {
    // The iterator gives a folder before its contents, so each target folder exists by the time
    // its files are written. The top folder itself is not visited and must exist already.
    for (const auto& e : fs::recursive_directory_iterator(from)) {
        const fs::path target = to / e.path().lexically_relative(from);
        if (e.is_directory()) {
            fs::create_directories(target);
            continue;
        }
        std::string text = ReadText(e.path());
        // Matches the exact spelling with one space after the colon; a name written with other
        // spacing keeps its old form.
        for (const std::string key : {"\"type\": \"", "\"component\": \""})
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
                // For "type": "RigidBody" found at 0 the key is 9 long, so the name runs from 9 to
                // the closing quote at 18.
                const size_t name = at + key.size(), end = text.find('"', name);
                const std::string written = text.substr(name, end - name);
                // A dot means the name already has its namespace. Scene and ObjectTemplate are
                // left bare in both copies. The insertion comes after at and adds no quote, so the
                // search can go on from at + 1.
                if (written.find('.') == std::string::npos && written != "Scene" && written != "ObjectTemplate")
                    text.insert(name, "Vorland.Engine.");
            }
        std::ofstream(target, std::ios::binary) << text;
    }
}

// One line per object and component, in build order, with the values and reference targets that
// show the data was read: the same text for two scenes means the same objects.
void Describe(const SceneObject& o, std::string indent, std::string& out) {
    out += indent + o.name() + " at " + std::to_string(o.transform().localPosition().x) + "\n";
    for (const auto& c : o.components()) {
        // typeid on the dereferenced pointer gives the component's real class and not the base it
        // is stored as. An unregistered class is printed under the compiler's name for it, which
        // is the same for both scenes.
        const TypeInfo* info = TypeRegistry::Instance().Find(std::type_index(typeid(*c)));
        out += indent + "  " + (info ? info->name : std::string(typeid(*c).name()));
        // std::to_string writes six decimals, so a mass of 2 reads "mass 2.000000"; the expected
        // text "mass 2" matches its start.
        if (auto* rb = dynamic_cast<const RigidBody*>(c.get())) out += " mass " + std::to_string(rb->mass);
        if (auto* box = dynamic_cast<const BoxCollider*>(c.get())) out += " size.x " + std::to_string(box->size.x);
        if (auto* text = dynamic_cast<const Text*>(c.get())) out += " text " + text->text;
        // Printing the name of the object referred to shows that the reference was resolved, and
        // to which object. An empty one gives "nothing".
        if (auto* rig = dynamic_cast<const FollowCameraRig*>(c.get()))
            out += " follows " + (rig->follow ? rig->follow->sceneObject().name() : "nothing");
        if (auto* button = dynamic_cast<const Button*>(c.get()))
            out += " graphic of " + (button->targetGraphic ? button->targetGraphic->sceneObject().name() : "nothing");
        if (auto* stick = dynamic_cast<const Joystick*>(c.get()))
            out += " background of " + (stick->background ? stick->background->sceneObject().name() : "nothing");
        out += "\n";
    }
    // Children follow their parent's components, two spaces deeper, so a changed parent or order
    // changes the text.
    for (Transform* child : o.transform().children()) Describe(child->sceneObject(), indent + "  ", out);
}

std::string BuildAndDescribe(const fs::path& assets) {
    // The database is declared before the scene and is therefore destroyed after it, so the built
    // objects do not outlive the assets.
    AssetDatabase db;
    db.SetRoot(assets);
    auto* scene = db.Load<SceneAsset>("Scenes/OldNames");
    // Two failed loads would give equal texts; the test's list of expected lines is what catches
    // that.
    if (!scene) return "(no scene)";
    Scene staging("(names test)", 0);
    ObjectBuilder builder(&db, staging);
    LoadContext ctx(&db, scene->file());
    std::vector<SceneObject*> roots;
    {
        // s and e add "objects" and the index to the context's place while they live. The block
        // ends both before the fixups run.
        auto s = ctx.Enter("objects");
        for (size_t i = 0; i < scene->objects().size(); ++i) {
            auto e = ctx.Enter(i);
            roots.push_back(builder.Build(scene->objects()[i], ctx, nullptr));
        }
    }
    // Run after all roots are built, because a reference may point to an object that comes later
    // in the list. Describe needs the result.
    ctx.RunFixups();
    std::string out;
    for (SceneObject* o : roots) Describe(*o, "", out);
    // The text is complete by now and holds copies of the names, so the objects can go.
    staging.DestroyAllObjects();
    return out;
}

}  // namespace

TEST(TypeNamesTest, DataWithTheOldBareNamesBuildsTheSameObjectsAsWithTheNewNames) {
    const fs::path old = DataDir() / "oldnames";
    ScratchDir renamed;
    CopyWithNewNames(old, renamed.path());
    // Makes sure the copy was really rewritten; otherwise the old data would be compared with
    // itself.
    ASSERT_EQ(ReadText(renamed.path() / "Scenes/OldNames.json").find("\"type\": \"RigidBody\""), std::string::npos);
    const std::string before = BuildAndDescribe(old), after = BuildAndDescribe(renamed.path());
    EXPECT_EQ(before, after);
    // Equal texts could still both lack something, so these lines show that values, references and
    // components were read.
    for (const char* expected : {"Vorland.Engine.RigidBody mass 2", "Vorland.Engine.FollowCameraRig follows Player",
                                 "Vorland.Engine.Button graphic of Button", "Vorland.Engine.Joystick background of Stick",
                                 "Vorland.Engine.Text text Go", "Vorland.Engine.ParticleEffect"})
        EXPECT_NE(before.find(expected), std::string::npos) << expected << " in\n" << before;
}

TEST(TypeNamesTest, AliasesFindTheirTypeButListingsAndSuggestionsGiveTheRegisteredName) {
    const TypeRegistry& types = TypeRegistry::Instance();
    for (const char* bare : {"BoxCollider", "RigidBody", "Text", "Camera", "RectTransform", "AnimationCurve"}) {
        const TypeInfo* byAlias = types.Find(bare);
        ASSERT_NE(byAlias, nullptr) << bare;
        // Compares pointers: an alias leads to the same TypeInfo and not to a copy of it.
        EXPECT_EQ(byAlias, types.Find(std::string("Vorland.Engine.") + bare)) << bare;
        EXPECT_EQ(byAlias->name, std::string("Vorland.Engine.") + bare);
        EXPECT_EQ(types.AliasesOf(byAlias->name), std::vector<std::string>{bare});
    }
    const auto names = types.Names();
    EXPECT_EQ(std::count(names.begin(), names.end(), "BoxCollider"), 0) << "aliases are not listed as types";
    // The misspelling is one letter from the alias BoxCollider but 16 from the full name, whose
    // prefix adds 15. The alias may help the search, yet the answer has to be the registered name.
    EXPECT_EQ(types.NearestNames("BoxColider", TypeKind::Component).at(0), "Vorland.Engine.BoxCollider");
    EXPECT_EQ(types.NearestNames("RigidBdy").at(0), "Vorland.Engine.RigidBody");

    const nlohmann::json schema = types.JsonSchema();
    EXPECT_FALSE(schema["$defs"].contains("BoxCollider"));
    const nlohmann::json& box = schema["$defs"]["Vorland.Engine.BoxCollider"];
    EXPECT_EQ(box["x-aliases"], nlohmann::json::array({"BoxCollider"}));
    // The schema lists both spellings, so files with the old name still validate. A type without
    // aliases has a const in place of the enum.
    EXPECT_EQ(box["properties"]["type"]["enum"], nlohmann::json::array({"Vorland.Engine.BoxCollider", "BoxCollider"}));
    EXPECT_EQ(schema["$defs"]["AssetsTest.Note"]["properties"]["type"]["const"], "AssetsTest.Note") << "no aliases: one name";
}

TEST(TypeNamesTest, AliasesThatWouldMakeANameAmbiguousAreRefused) {
    TypeRegistry& types = TypeRegistry::Instance();
    // Has to come before the table, where two rows rely on this alias being taken.
    types.AddAlias("AssetsTest.OldNote", "AssetsTest.Note");
    types.AddAlias("AssetsTest.OldNote", "AssetsTest.Note");  // the same alias again: no change
    EXPECT_EQ(types.Find("AssetsTest.OldNote"), types.Find("AssetsTest.Note"));

    // A class the registry has not seen, so adding it can be refused for its name and not for its
    // type.
    struct Unregistered {};
    struct Case {
        // Stored as a function so that the call happens inside the try block of the loop.
        std::function<void()> act;
        std::string message;
    };
    const std::vector<Case> cases = {
        {[&] { types.AddAlias("AssetsTest.Gone", "AssetsTest.NoSuchType"); }, "'AssetsTest.NoSuchType', which is not registered"},
        {[&] { types.AddAlias("AssetsTest.Settings", "AssetsTest.Note"); }, "the alias 'AssetsTest.Settings' is the name of a registered type"},
        {[&] { types.AddAlias("AssetsTest.OldNote", "AssetsTest.Settings"); }, "already names 'AssetsTest.Note', not 'AssetsTest.Settings'"},
        {[&] { types.AddAlias("", "AssetsTest.Note"); }, "cannot be empty"},
        {[&] {
             TypeInfo info;
             info.name = "BoxCollider";
             info.type = typeid(Unregistered);
             types.Add(std::move(info));
         },
         "the type name 'BoxCollider' is the former name of 'Vorland.Engine.BoxCollider'"},
        {[&] {
             TypeInfo info;
             info.name = "AssetsTest.OldNote";
             info.type = typeid(Unregistered);
             types.Add(std::move(info));
         },
         "the type name 'AssetsTest.OldNote' is already an alias of 'AssetsTest.Note'"},
        {[&] { types.AddAlias("BoxCollider", "AssetsTest.Note"); }, "already names 'Vorland.Engine.BoxCollider', not 'AssetsTest.Note'"},
    };
    for (const Case& c : cases) {
        try {
            c.act();
            // Reached when nothing was thrown. ADD_FAILURE does not return, so the remaining rows
            // still run.
            ADD_FAILURE() << "accepted; expected: " << c.message;
        } catch (const DataException& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The refused alias must leave no entry behind, not even one without a target.
    EXPECT_EQ(types.Find("AssetsTest.Gone"), nullptr);
    EXPECT_EQ(types.Find("BoxCollider"), types.Find("Vorland.Engine.BoxCollider")) << "a refused alias changes nothing";
}
