// UI components from designer data: fields by name and event lists bound to methods by name.
#include <gtest/gtest.h>
#include <filesystem>
#include "engine/app/HeadlessHost.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/prefs/TempDir.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiElementLocator.hpp"

using namespace Vorland::Engine;

namespace {
// Loads small JSON scenes from a temporary directory and checks that a button's onClick entries
// reach C++ methods through registered names. Scene() writes the file and points the asset
// database at it, after which a test loads it by path without the extension. One test taps the
// button and counts the calls in ScoreMenu; the other expects loading itself to fail on malformed
// entries.
class ScoreMenu final : public Behaviour {
public:
    int presses = 0;
    void OnNextButton() { ++presses; }
};
// This string is what the scene's "type" and the target's "component" must spell.
VORLAND_REGISTER_TYPE(RegisterType<ScoreMenu>("Testing.ScoreMenu"));
// The constant exists only so that the registration runs during static initialisation, before a
// test loads a scene.
[[maybe_unused]] const bool kMethods = RegisterMethod<ScoreMenu>("OnNextButton", &ScoreMenu::OnNextButton);

struct UiDesignerDataTest : ::testing::Test {
    HeadlessHost host;
    Testing::TempDir dir;
    // buttonExtra is spliced in right after the Button's "type" value, so it has to start with a
    // comma and hold complete JSON members; an empty string leaves a button without bindings.
    void Scene(const std::string& name, const std::string& buttonExtra) {
        std::filesystem::create_directories(dir.path / "Scenes");
        Testing::WriteBytes(dir.path / "Scenes" / (name + ".json"), R"({"type": "Scene", "objects": [
  {"id": "menu", "name": "Menu", "components": [{"type": "Testing.ScoreMenu"}]},
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 1, "sortingOrder": 2}],
   "children": [
     {"id": "next", "name": "NextButton",
      "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0], "anchoredPosition": [0, 100], "sizeDelta": [400, 120]},
        {"type": "Image", "color": "#3080FF", "shape": "Rounded", "cornerRadius": 30},
        {"type": "Button")" + buttonExtra + R"(}],
      "children": [
        {"id": "label", "name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Next", "fontSize": 60, "alignment": "MiddleCenter", "color": [1, 1, 1]}]}]}]}]})");
        auto& db = host.runtime().Service<AssetDatabase>();
        db.SetRoot(dir.path);
    }
    SceneManager& scenes() { return host.runtime().Service<SceneManager>(); }
};

TEST_F(UiDesignerDataTest, AButtonBoundByMethodNameCallsItOnClick) {
    // The first entry names the component on the target; the second gives only the object, so the
    // component has to be found from the method.
    Scene("Menu", R"(, "onClick": [{"target": {"ref": "menu", "component": "Testing.ScoreMenu"}, "method": "OnNextButton"},
                                   {"target": {"ref": "menu"}, "method": "OnNextButton"}])");
    scenes().LoadScene("Scenes/Menu");
    auto* next = UiElementLocator::Find("NextButton");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetComponent<Image>()->shape, ImageShape::Rounded);
    EXPECT_EQ(next->GetComponentInChildren<Text>()->text, "Next");
    // The bottom-centre anchor is at x = 540, and half the width of 400 to its left gives 340; the
    // bottom pivot sits 100 above the edge.
    EXPECT_EQ(next->GetComponent<RectTransform>()->GetScreenRect(), Rect(340, 100, 400, 120));

    ASSERT_TRUE(UiElementLocator::Tap(host, "NextButton"));
    host.StepFrame();
    auto* menu = scenes().FindObjectOfType<ScoreMenu>();
    ASSERT_NE(menu, nullptr);
    // One tap runs both entries on the same component, so a count of 1 would mean that one form of
    // target was not resolved.
    EXPECT_EQ(menu->presses, 2) << "both entries, the second finding the component by its method";
}

TEST_F(UiDesignerDataTest, BadBindingsAreDataErrorsNamingThePlace) {
    struct Case { const char* name; const char* extra; const char* expected; };
    // The first two rows differ in what is blamed: NoSuchMethod is registered nowhere, so the
    // method is at fault, whereas OnNextButton exists but the label has no ScoreMenu, so the
    // target is. The 0 in the path is the entry's index in the list.
    const Case cases[] = {
        {"UnknownMethod", R"(, "onClick": [{"target": {"ref": "menu"}, "method": "NoSuchMethod"}])", "/onClick/0/method"},
        {"NoSuchMethodOnTarget", R"(, "onClick": [{"target": {"ref": "label"}, "method": "OnNextButton"}])", "/onClick/0/target"},
        {"MissingTarget", R"(, "onClick": [{"method": "OnNextButton"}])", "needs both"},
        {"NotAList", R"(, "onClick": "OnNextButton")", "expected an event list"},
    };
    for (const auto& c : cases) {
        // Each case writes its own scene file, so the path checked below can only come from the
        // scene being loaded.
        Scene(c.name, c.extra);
        try {
            scenes().LoadScene(std::string("Scenes/") + c.name);
            // Reached only if loading accepts the bad data; the failure is non-fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.name << ": expected a DataException";
        } catch (const DataException& e) {
            // Only a fragment is compared, which leaves the rest of the message free to change.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(std::string("Scenes/") + c.name), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

}  // namespace
