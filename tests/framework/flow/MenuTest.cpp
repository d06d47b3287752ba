// Tests of menu management: initial menu, the open/close protocol, per-type registration and its errors.
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "framework/flow/Menu.hpp"
#include "framework/flow/MenuManager.hpp"
#include "framework/modules/TesselCommonException.hpp"

namespace {

using namespace Vorland::Engine;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Vorland::Tessel::Common::MenuManagement::Menu;
using Vorland::Tessel::Common::MenuManagement::MenuManager;

// Builds small menu scenes on a headless host and checks which objects show and in what order
// callbacks arrive. Menu overrides and event listeners write lines through Note into a journal
// that the fixture owns and publishes through this pointer for one test at a time. Menus assembles
// the scene and activates the manager last, because that activation hides the menus and opens the
// initial one. Tests then drain the setup lines with Take, open or close a menu, and compare only
// the new lines.
std::vector<std::string>* g_menuJournal = nullptr;
void Note(std::string line) {
    // Lines are dropped while no journal is published, so menus may still change state outside a
    // test body.
    if (g_menuJournal) g_menuJournal->push_back(std::move(line));
}

// Journals its own activation moments, so the order against OnOpen/OnClose shows.
template <class T>
class JournalMenu : public Menu<T> {
protected:
    void OnActivate() override { Note("activate " + std::string(T::TypeName)); }
    void OnDeactivate() override { Note("deactivate " + std::string(T::TypeName)); }
};
class MenuA final : public JournalMenu<MenuA> {
public:
    static constexpr std::string_view TypeName = "MenuA";
};
class MenuB final : public JournalMenu<MenuB> {
public:
    static constexpr std::string_view TypeName = "MenuB";
};
class MenuC final : public JournalMenu<MenuC> {
public:
    static constexpr std::string_view TypeName = "MenuC";
};
// No test adds this type to an object, so opening it exercises the lookup failure while a manager
// exists.
class NeverPlaced final : public Menu<NeverPlaced> {
public:
    static constexpr std::string_view TypeName = "NeverPlaced";
};

// Derives from Menu directly and records OnOpen in a flag, so this menu adds nothing to the
// journal.
class Hidden final : public Menu<Hidden> {
public:
    static constexpr std::string_view TypeName = "Hidden";
    bool opened = false;
    void OnOpen() override { opened = true; }
};

// Parenting everything under one root lets a test remove a whole level by destroying that root
// alone.
SceneObject* Child(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    o->transform().SetParent(&parent->transform(), false);
    return o;
}

template <class M>
M* AddMenu(SceneObject* root, const std::string& name) {
    M* m = Child(root, name)->AddComponent<M>();
    // The suffix appears only if the event passes a null menu, so an expected "open MenuB" also
    // proves that the argument was set.
    m->OpenEvent.AddListener([](M* menu) { Note("open " + std::string(M::TypeName) + (menu ? "" : " (no menu)")); });
    m->CloseEvent.AddListener([](M* menu) { Note("close " + std::string(M::TypeName) + (menu ? "" : " (no menu)")); });
    return m;
}

// A level's menus: A, B and C under one root, then the manager, added last as designer data would
// build it (the menus reach creation first, register, and are then hidden by the manager).
struct Menus {
    SceneObject* root = nullptr;
    MenuA* a = nullptr;
    MenuB* b = nullptr;
    MenuC* c = nullptr;
    MenuManager* manager = nullptr;

    // The name prefixes the object names, which keeps two levels apart when a test builds both.
    explicit Menus(bool hasInitialMenu, int initialMenuIndex = 0, const std::string& name = "Menus") {
        root = SceneObject::Create(name);
        a = AddMenu<MenuA>(root, name + "/A");
        b = AddMenu<MenuB>(root, name + "/B");
        c = AddMenu<MenuC>(root, name + "/C");
        // The manager's object starts inactive so its fields are set before its creation.
        SceneObject* holder = Child(root, name + "/Manager");
        holder->SetActive(false);
        manager = holder->AddComponent<MenuManager>();
        manager->menus = {Ref<Menu<>>(a), Ref<Menu<>>(b), Ref<Menu<>>(c)};
        manager->hasInitialMenu = hasInitialMenu;
        manager->initialMenuIndex = initialMenuIndex;
        // The manager is created during this call, so hiding and the initial opening are finished,
        // and already journaled, when the constructor returns.
        holder->SetActive(true);
    }
    // Order is A, B, C: {false, true, false} means that only B shows.
    std::vector<bool> Active() const {
        return {a->sceneObject().activeSelf(), b->sceneObject().activeSelf(), c->sceneObject().activeSelf()};
    }
};

struct MenuTest : ::testing::Test {
    HeadlessHost host;
    std::vector<std::string> journal;
    void SetUp() override { g_menuJournal = &journal; }
    // Members are destroyed in reverse order, the journal before the host. Clearing the pointer
    // here keeps menus that the host tears down later from writing to a dead vector.
    void TearDown() override { g_menuJournal = nullptr; }
    // The exchange leaves the journal empty, so each call returns just the lines written since the
    // previous one.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

TEST_F(MenuTest, InitialMenuIsTheOnlyOneShowingAndOpenedOnce) {
    Menus m(true, 1);
    EXPECT_EQ(m.Active(), (std::vector<bool>{false, true, false}));
    std::vector<std::string> opens;
    // Adding and hiding the menus also journals activate and deactivate lines; rfind at position 0
    // is a prefix test that keeps only open and close. Hiding A and C must therefore not count as
    // closing them.
    for (auto& line : Take())
        if (line.rfind("open", 0) == 0 || line.rfind("close", 0) == 0) opens.push_back(line);
    EXPECT_EQ(opens, (std::vector<std::string>{"open MenuB"}));
    EXPECT_EQ(m.manager->activeMenu().get(), m.b);
    EXPECT_EQ(MenuManager::Instance().get(), m.manager);
}

TEST_F(MenuTest, WithoutInitialMenuEveryMenuIsHiddenAndNothingIsRaised) {
    Menus m(false);
    EXPECT_EQ(m.Active(), (std::vector<bool>{false, false, false}));
    // Menus hidden by the manager at its creation were never opened, so they must not raise a
    // close event either.
    for (auto& line : Take()) EXPECT_TRUE(line.rfind("open", 0) != 0 && line.rfind("close", 0) != 0) << line;
    EXPECT_FALSE(m.manager->activeMenu());
}

TEST_F(MenuTest, OpeningAnotherMenuClosesTheShowingOneFirst) {
    Menus m(true, 0);
    Take();
    Menu<MenuB>::Open();
    // Each object is switched before its event is raised, and the old menu is completely finished
    // before the new one is activated.
    EXPECT_EQ(Take(), (std::vector<std::string>{"deactivate MenuA", "close MenuA", "activate MenuB", "open MenuB"}));
    EXPECT_EQ(m.Active(), (std::vector<bool>{false, true, false}));
    // The showing menu again: neither closed nor reopened.
    Menu<MenuB>::Open();
    m.manager->OpenMenu(Ref<Menu<>>(m.b));
    EXPECT_TRUE(Take().empty());
}

TEST_F(MenuTest, CloseClosesWhateverIsShowingAndRaisesWhenNothingIs) {
    Menus m(true, 2);
    Take();
    m.manager->CloseMenu(Ref<Menu<>>(m.a));  // the argument is not consulted
    EXPECT_EQ(Take(), (std::vector<std::string>{"deactivate MenuC", "close MenuC"}));
    EXPECT_FALSE(m.manager->activeMenu());
    // A manager exists here but shows nothing, which raises; with no manager at all the same call
    // is silent, as the next test checks.
    EXPECT_THROW(Menu<MenuA>::Close(), TesselCommonException);
    EXPECT_THROW(m.manager->CloseMenu(Ref<Menu<>>(m.c)), TesselCommonException);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(m.Active(), (std::vector<bool>{false, false, false}));
}

TEST_F(MenuTest, OpenFailsWithoutDamageWhenTheManagerOrTheMenuIsMissing) {
    {
        // No manager at all: Open raises, Close does nothing.
        SceneObject* lone = SceneObject::Create("Lone");
        // The menu itself is present and active, so only the absent manager can make Open fail.
        lone->AddComponent<MenuA>();
        EXPECT_THROW(Menu<MenuA>::Open(), TesselCommonException);
        EXPECT_NO_THROW(Menu<MenuA>::Close());
        // Destroyed at once because a live MenuA would make the one in the scene below a
        // duplicate, which destroys its own component.
        Object::DestroyImmediate(lone);
    }
    Menus m(true, 0);
    Take();
    try {
        Menu<NeverPlaced>::Open();
        FAIL() << "expected an exception";
    } catch (const TesselCommonException& e) {
        // A missing manager raises the same exception type, so the message is what tells the two
        // causes apart.
        EXPECT_NE(std::string(e.what()).find("no NeverPlaced in the loaded scenes"), std::string::npos) << e.what();
    }
    EXPECT_THROW(m.manager->OpenMenu(Ref<Menu<>>()), TesselCommonException);
    EXPECT_TRUE(Take().empty());
    // Both failures come before the showing menu is touched: A stays open and no line is
    // journaled.
    EXPECT_EQ(m.manager->activeMenu().get(), m.a);
    EXPECT_EQ(m.Active(), (std::vector<bool>{true, false, false}));
}

TEST_F(MenuTest, MenuOnAnObjectThatWasNeverActiveIsFoundAndOpened) {
    Menus m(false);
    // A fourth menu type whose object starts inactive: it never reached its creation.
    SceneObject* holder = Child(m.root, "Hidden");
    holder->SetActive(false);
    auto* hidden = holder->AddComponent<Hidden>();
    // The lookup finds the component although its object is inactive and it has not registered
    // itself.
    EXPECT_EQ(Menu<Hidden>::Instance().get(), hidden);
    Menu<Hidden>::Open();
    EXPECT_TRUE(holder->activeSelf());
    EXPECT_TRUE(hidden->opened);
    // Hidden is not in the manager's menus list, yet it can be opened and becomes the active menu.
    EXPECT_EQ(m.manager->activeMenu().get(), hidden);
    // Creation on activation gave it its canvas.
    EXPECT_NE(holder->GetComponent<Canvas>(), nullptr);
}

TEST_F(MenuTest, SecondMenuOfATypeAndSecondManagerDestroyTheirOwnComponent) {
    Menus m(false);
    SceneObject* dupObject = SceneObject::Create("DuplicateA");
    // The object is active, so creation runs at once and meets the registered A, which counts even
    // though the manager has hidden it.
    dupObject->AddComponent<MenuA>();
    SceneObject* dupManagerObject = SceneObject::Create("DuplicateManager");
    dupManagerObject->AddComponent<MenuManager>();
    // A deferred destroy completes at the end of a frame, so the removals are checked after one.
    host.StepFrame();
    EXPECT_TRUE(dupObject->IsAlive());
    EXPECT_EQ(dupObject->GetComponent<MenuA>(), nullptr);
    // Only the menu component goes; its object and the canvas it received stay.
    EXPECT_NE(dupObject->GetComponent<Canvas>(), nullptr);
    EXPECT_EQ(dupManagerObject->GetComponent<MenuManager>(), nullptr);
    EXPECT_EQ(Menu<MenuA>::Instance().get(), m.a);
    EXPECT_EQ(MenuManager::Instance().get(), m.manager);
}

TEST_F(MenuTest, DestroyedRegistrationsCountAsAbsent) {
    {
        Menus first(true, 0, "First");
        Object::DestroyImmediate(first.root);
    }
    // Destroying the root leaves registrations that read as empty references, not dangling ones,
    // so the second level can register normally.
    EXPECT_FALSE(Menu<MenuA>::Instance());
    EXPECT_FALSE(MenuManager::Instance());
    EXPECT_THROW(Menu<MenuA>::Open(), TesselCommonException);
    Menus second(true, 0, "Second");
    EXPECT_EQ(Menu<MenuA>::Instance().get(), second.a);
    EXPECT_EQ(MenuManager::Instance().get(), second.manager);
}

// A level replaced within one frame: the old menus are destroyed at the end of the frame, the new
// ones are created at once. The new ones must take over, not yield to the old ones.
TEST_F(MenuTest, ALevelReplacedWithinOneFrameHandsOverToTheNewMenus) {
    Menus first(true, 0, "First");
    Object::Destroy(first.root);  // deferred: still live until the end of the frame
    ASSERT_TRUE(first.root->IsAlive());
    Menus second(true, 0, "Second");
    // Checked before any frame passes, while the first level's objects are still alive.
    EXPECT_EQ(MenuManager::Instance().get(), second.manager);
    EXPECT_EQ(Menu<MenuA>::Instance().get(), second.a);
    EXPECT_TRUE(second.a->sceneObject().activeSelf());
    host.StepFrame();
    // The frame above ends the first level; whatever its teardown journaled is discarded so that
    // the comparison below sees only the second level.
    Take();
    Menu<MenuB>::Open();
    EXPECT_EQ(Take(), (std::vector<std::string>{"deactivate MenuA", "close MenuA", "activate MenuB", "open MenuB"}));
    EXPECT_EQ(second.manager->activeMenu().get(), second.b);
}

}  // namespace
