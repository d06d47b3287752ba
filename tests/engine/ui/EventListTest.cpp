// Event lists: designer-bound entries called by method name, and code listeners.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/EventList.hpp"

using namespace Vorland::Engine;

namespace {
// Records calls in one global list so that their order can be compared across methods and lambdas.
// Methods are registered by name once at start-up; event lists then find them by the target's type
// and the stored name, while code listeners are called directly. The fixture empties the list
// before each test because it outlives them.
std::vector<std::string> g_calls;

// Its method is registered for this class alone, so calling it on a WinMenu shows that the lookup
// also covers base classes.
class MenuBase : public Behaviour {
public:
    void OnShown() { g_calls.push_back("base:shown"); }
};
// Member is left unregistered: it can be added as a code listener but not found by name.
class WinMenu final : public MenuBase {
public:
    void OnNextButton() { g_calls.push_back("next"); }
    void OnScore(int s) { g_calls.push_back("score:" + std::to_string(s)); }
    void Member() { g_calls.push_back("member"); }
};
class Unrelated final : public Behaviour {};

// The initialiser does the work before any test runs; the value itself is not needed. It must run
// once, because registering the same method again throws.
[[maybe_unused]] const bool kRegistered = RegisterMethod<WinMenu>("OnNextButton", &WinMenu::OnNextButton) &&
                                          RegisterMethod<WinMenu>("OnScore", &WinMenu::OnScore) &&
                                          RegisterMethod<MenuBase>("OnShown", &MenuBase::OnShown);

struct EventListTest : ::testing::Test {
    HeadlessHost host;
    // The host is declared above, so it already exists when this initialiser creates the object.
    WinMenu* menu = SceneObject::Create("win")->AddComponent<WinMenu>();
    void SetUp() override { g_calls.clear(); }
};

TEST_F(EventListTest, DesignerEntriesCallTheNamedMethodsBeforeCodeListeners) {
    EventList list;
    list.persistentCalls = {{Ref<Component>(menu), "OnNextButton"}, {Ref<Component>(menu), "OnShown"}};
    list.AddListener([] { g_calls.push_back("code"); });
    list.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"next", "base:shown", "code"})) << "a base's registration serves derived types";
}

TEST_F(EventListTest, EntriesWithArgumentsTakeThemOrNone) {
    EventListT<int> scored;
    // The int list passes 7 to OnScore but also accepts a method without parameters, which is
    // called with the argument dropped.
    scored.persistentCalls = {{Ref<Component>(menu), "OnScore"}, {Ref<Component>(menu), "OnNextButton"}};
    scored.Invoke(7);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"score:7", "next"}));
}

TEST_F(EventListTest, AMissingMethodIsAClearErrorAndADestroyedTargetIsSkipped) {
    auto* other = SceneObject::Create("other")->AddComponent<Unrelated>();
    EventList wrongType;
    // The name is registered, but for WinMenu; the target's type has no such method, so the lookup
    // fails.
    wrongType.persistentCalls = {{Ref<Component>(other), "OnNextButton"}};
    try {
        wrongType.Invoke();
        FAIL() << "expected an error";
    } catch (const InvalidOperationException& e) {
        // The error has to name both the method and the object, so that a wrong entry can be found
        // in the scene.
        EXPECT_NE(std::string(e.what()).find("'OnNextButton'"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("'other'"), std::string::npos) << e.what();
    }
    EventList wrongArgs;  // OnScore needs an int that a plain list cannot give
    wrongArgs.persistentCalls = {{Ref<Component>(menu), "OnScore"}};
    EXPECT_THROW(wrongArgs.Invoke(), InvalidOperationException);

    EventList gone;
    gone.persistentCalls = {{Ref<Component>(menu), "OnNextButton"}};
    // This destroys the menu too, so the raw pointer must not be used afterwards. The entry in the
    // list notices the loss and is skipped without an error.
    Object::DestroyImmediate(&menu->sceneObject());
    EXPECT_NO_THROW(gone.Invoke());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(EventListTest, MemberListenersCompareByObjectAndOperation) {
    EventList list;
    list.AddListener(menu, &WinMenu::Member);
    // Adding the same pair twice keeps two entries, and one removal takes away one of them, so a
    // single "member" is left.
    list.AddListener(menu, &WinMenu::Member);
    list.AddListener(menu, &WinMenu::OnNextButton);
    EXPECT_TRUE(list.RemoveListener(menu, &WinMenu::Member));
    list.Invoke();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"member", "next"}));
    EXPECT_TRUE(list.RemoveListener(menu, &WinMenu::Member));
    // Both copies are gone by now, so the removal reports false and does not throw.
    EXPECT_FALSE(list.RemoveListener(menu, &WinMenu::Member));
    EXPECT_THROW(list.AddListener(EventList::Callback{}), ArgumentException);
}

TEST(MethodRegistry, RefusesASecondRegistrationOfTheSameMethod) {
    // The start-up registration above already holds this name for WinMenu.
    EXPECT_THROW(RegisterMethod<WinMenu>("OnNextButton", &WinMenu::OnNextButton), ArgumentException);
    EXPECT_TRUE(MethodRegistry::Instance().HasName("OnScore"));
    EXPECT_FALSE(MethodRegistry::Instance().HasName("NoSuchMethod"));
}

}  // namespace
