// The interface on every screen shape a phone or a tablet has: panels inside the safe area and
// clear of each other, food markers off the panels and off each other, text large enough to read,
// the shop tiles' lines readable on both tile states, and a pause card without keys on a phone.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Screen.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiDrawList.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/food/Food.hpp"
#include "game/hud/Hud.hpp"
#include "game/settings/PauseMenu.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/shop/ShopTile.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;

namespace {

// One screen to lay the interface out on. The name only labels failures; the size goes into the
// host options before the game starts, the insets onto its runtime afterwards.
struct Shape {
    const char* name;
    int width, height;
    float insetTop, insetBottom;  // a notch and a home bar, logical pixels
};
// 9:16, 9:19.5 and 9:22 phones with a notch and a home bar, and a 3:4 tablet without.
const Shape kShapes[] = {
    {"9:16", 1080, 1920, 0, 0},
    {"9:19.5", 1080, 2340, 140, 70},
    {"9:22", 1080, 2640, 150, 80},
    {"3:4", 1080, 1440, 0, 0},
};

// The width and height of the shared area, negative where the rectangles lie apart. Both must
// exceed half a pixel, so edges that touch or differ by rounding don't count: a panel ending at x
// 100 and one starting at 99.6 share 0.4 and pass.
bool Overlap(const Rect& a, const Rect& b) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

// Allows half a pixel past each edge, the same rounding slack as Overlap.
bool Inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

std::string Describe(const Rect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + ", " + std::to_string(static_cast<int>(r.y)) + ", " +
           std::to_string(static_cast<int>(r.width)) + " x " + std::to_string(static_cast<int>(r.height)) + ")";
}

struct ScreenLayout : GameFixture {
    // Brings a new game on this shape to the point where the eat hint shows. A test that calls it
    // again for another shape ends the running game first.
    void StartOn(const Shape& s) {
        hostOptions.screenWidth = s.width;
        hostOptions.screenHeight = s.height;
        StartGame();
        host->runtime().safeInsetTop = s.insetTop;
        // The safe area the checks read depends on these insets, so they are set before any frame
        // is stepped here and the layout has time to follow them.
        host->runtime().safeInsetBottom = s.insetBottom;
        host->Tap({s.width * 0.5f, s.height * 0.5f});
        host->StepFrames(2);
        // A short drag ends the first level's "drag" hint: its banner shows next.
        const Vector2 from{s.width * 0.5f, s.height * 0.4f};
        host->PointerDown(5, from);
        // Ten moves of 12 pixels, one per frame, so the game sees a drag of 120 pixels growing
        // over several frames and not a single jump.
        for (int i = 1; i <= 10; ++i) {
            host->PointerMove(5, from + Vector2{0, 12.0f * i});
            host->StepFrame();
        }
        host->PointerUp(5, from);
        host->StepFrames(20);
    }
    Hud& hud() { return *Find<Hud>(); }
    // The interface's panels on screen now, by name.
    std::vector<std::pair<std::string, Rect>> Panels() {
        // Null entries and panels hidden in the hierarchy are skipped, so a panel that should show
        // but doesn't is simply absent from the result. A caller that needs it there has to check
        // by name.
        std::vector<std::pair<std::string, Rect>> out;
        for (const auto& p : hud().context().panels)
            if (p && p->sceneObject().activeInHierarchy()) out.emplace_back(p->sceneObject().name(), p->GetScreenRect());
        return out;
    }
    std::vector<Rect> Markers() {
        std::vector<Rect> out;
        // Markers are told apart from the canvas's other children by object name, and hidden ones
        // are left out. Renaming the marker object would leave this list empty.
        for (Transform* c : hud().transform().Find("HudCanvas")->children())
            if (c->sceneObject().name() == "FoodMarker" && c->sceneObject().activeInHierarchy())
                out.push_back(c->sceneObject().GetComponent<RectTransform>()->GetScreenRect());
        return out;
    }
    void CheckPanels(const Shape& s, const char* when) {
        const Rect safe = Screen::safeArea();
        const auto panels = Panels();
        for (size_t i = 0; i < panels.size(); ++i) {
            EXPECT_TRUE(Inside(panels[i].second, safe)) << s.name << ", " << when << ": " << panels[i].first << " " << Describe(panels[i].second)
                                                        << " leaves the safe area " << Describe(safe);
            // Starting at i + 1 compares each pair once and never a panel with itself. The checks
            // are EXPECTs, so one run reports every clash on the shape.
            for (size_t j = i + 1; j < panels.size(); ++j)
                EXPECT_FALSE(Overlap(panels[i].second, panels[j].second)) << s.name << ", " << when << ": " << panels[i].first << " "
                                                                           << Describe(panels[i].second) << " covers " << panels[j].first << " "
                                                                           << Describe(panels[j].second);
        }
    }
};

TEST_F(ScreenLayout, PanelsStayInsideTheSafeAreaAndClearOfEachOtherOnEveryShape) {
    for (const Shape& s : kShapes) {
        StartOn(s);
        // The drag in StartOn must have moved the hint on to its eat step, or the banner expected
        // below would not be the one under test.
        ASSERT_EQ(hud().hint().step(), FirstTimeHint::Step::Eat) << s.name;
        std::vector<std::string> names;
        for (const auto& [name, rect] : Panels()) names.push_back(name);
        // CheckPanels says nothing about a panel that is missing, so the ones that must be there
        // are looked up by name first.
        for (const char* expected : {"HintBanner", "FoodLeftBar", "CapacityMeter", "CoinPanel", "SettingsButton"})
            EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << s.name << ": " << expected << " is not on screen";
        CheckPanels(s, "hint showing");

        // The shop open: its panel joins the others (the banner gives way while the shop is open).
        PlayerPrefsEntries::Coin().SetValue(1000);
        // Moving the character onto the upgrade area is what opens the shop; the next line
        // confirms it before the panels are measured again.
        Teleport({Find<UpgradeArea>()->transform().position().x, 0, Find<UpgradeArea>()->transform().position().z});
        ASSERT_TRUE(Find<GameCanvas>()->upgradePanel->activeInHierarchy()) << s.name;
        CheckPanels(s, "shop open");
        EndGame();
    }
}

TEST_F(ScreenLayout, FoodMarkersKeepOffThePanelsAndOffEachOther) {
    for (const Shape& s : kShapes) {
        StartOn(s);
        // All food far off to the sides and ahead, past the far camera's view: every marker is
        // wanted, most toward the top bar.
        Transform& parent = Find<GameplayState>()->foodParent->transform();
        int i = 0;
        // Alternates sides while moving outward and ahead: the first food goes to x 3, z 70, the
        // second to x -4, z 71, the third to x 5, z 72.
        for (Transform* child : parent.children()) {
            child->setPosition({(i % 2 ? -1.0f : 1.0f) * (3.0f + i), 0.3f, 70.0f + i});
            ++i;
        }
        // One more food far out on each side, so both directions need a marker however much food
        // the level has. They are added after the loop above, which must not have its child list
        // change under it.
        for (int side : {-1, 1}) {
            SceneObject* far = SceneObject::Create("Food");
            far->transform().SetParent(&parent, false);
            far->transform().setPosition({side * 60.0f, 0.3f, 74});
            far->AddComponent<Food>()->size = 0.5f;
        }
        host->StepFrames(3);
        const std::vector<Rect> markers = Markers();
        // With no markers the overlap checks below would pass without testing anything.
        EXPECT_GE(markers.size(), 2u) << s.name << ": markers should point at the food out of view";
        const auto panels = Panels();
        for (size_t i = 0; i < markers.size(); ++i) {
            for (const auto& [name, rect] : panels)
                EXPECT_FALSE(Overlap(markers[i], rect)) << s.name << ": a marker " << Describe(markers[i]) << " covers " << name << " " << Describe(rect);
            for (size_t j = i + 1; j < markers.size(); ++j)
                EXPECT_FALSE(Overlap(markers[i], markers[j])) << s.name << ": markers " << Describe(markers[i]) << " and " << Describe(markers[j]) << " overlap";
            EXPECT_TRUE(Inside(markers[i], Screen::safeArea())) << s.name << ": a marker " << Describe(markers[i]) << " leaves the safe area";
        }
        EndGame();
    }
}

// On the narrowest phone (360 CSS pixels for 1080 logical ones) 12 CSS pixels are 36 logical ones.
TEST_F(ScreenLayout, EveryScreenTextIsAtLeastTwelveCssPixelsOnA360PixelPhone) {
    StartOn(kShapes[0]);
    PlayerPrefsEntries::Coin().SetValue(1000);
    Teleport({Find<UpgradeArea>()->transform().position().x, 0, Find<UpgradeArea>()->transform().position().z});
    // Pausing over the open shop puts the bars, the shop and the pause card on screen together, so
    // one pass measures all their texts.
    PauseMenu::Current()->Pause();
    host->StepFrames(30);  // pops and scale tweens at rest
    const float cssPerPixel = 360.0f / 1080.0f;
    int texts = 0;
    for (const UiDrawItem& item : CollectUiDrawItems()) {
        auto* text = dynamic_cast<Text*>(item.graphic);
        // Skips graphics that aren't text, texts with nothing to read, and canvases outside screen
        // space, where the size worked out below would not be in screen pixels.
        if (!text || text->text.empty() || item.canvas->renderMode != CanvasRenderMode::ScreenSpace) continue;
        ++texts;
        const auto placement = ComputeUiPlacement(text->sceneObject());
        // The drawn height is the font size times the canvas scale times the text's own layout
        // scale, made positive so a flipped text still has a size. A font size of 40 at canvas
        // scale 1 and layout scale 0.9 gives 36 pixels, a third of which is 12 CSS pixels; the
        // limit of 11.99 leaves room for float rounding.
        const float px = text->fontSize * item.canvas->scaleFactor() * std::fabs(placement->layout.scale.y);
        EXPECT_GE(px * cssPerPixel, 11.99f) << "'" << text->text << "' (" << text->sceneObject().name() << ") is " << px * cssPerPixel << " CSS px";
    }
    // Guards against the loop passing because most texts were hidden or skipped.
    EXPECT_GE(texts, 15) << "the shop, the bars and the pause card should all be on screen";
}

TEST_F(ScreenLayout, ShopTileLinesReadOnBrightAndDimmedTiles) {
    StartOn(kShapes[0]);
    Teleport({Find<UpgradeArea>()->transform().position().x, 0, Find<UpgradeArea>()->transform().position().z});
    auto* shop = Find<GameCanvas>();
    // A balance of 0 must leave all three tiles tinted and a million must leave them plain white,
    // so both states are measured in one game.
    for (int32_t balance : {0, 1000000}) {
        PlayerPrefsEntries::Coin().SetValue(balance);
        // The tints follow the balance as frames run, so the colours are read only after two of
        // them.
        host->StepFrames(2);
        for (Image* tile : {shop->capacityImage.get(), shop->speedImage.get(), shop->sizeImage.get()}) {
            auto* t = tile->sceneObject().GetComponent<ShopTile>();
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(tile->color == Color(1, 1, 1, 1), balance > 0) << "the shop tints the tile";
            // Contrast is taken against the tile's present tint, so each line must reach 4.5 on
            // the white tile and on the dimmed one, whether or not its own colour changes between
            // them.
            for (Text* line : {t->levelText.get(), t->effectText.get()})
                EXPECT_GE(Color::ContrastRatio(line->color, tile->color), 4.5f)
                    << tile->sceneObject().name() << " " << line->sceneObject().name() << " at balance " << balance;
        }
    }
}

TEST_F(ScreenLayout, ThePauseCardSpeaksOfKeysOnlyWhereThereAreKeys) {
    for (bool touch : {false, true}) {
        StartOn(kShapes[1]);
        // Set before the pause card opens, since the card's text has to suit the kind of screen.
        // The shape is the same in both rounds, so only this flag can make the difference.
        host->runtime().touchScreen = touch;
        PauseMenu::Current()->Pause();
        host->StepFrame();
        bool keysShown = false;
        for (const UiDrawItem& item : CollectUiDrawItems())
            if (auto* text = dynamic_cast<Text*>(item.graphic); text && text->text.find("Esc") != std::string::npos) keysShown = true;
        // Checks both directions: the key must be named on a desktop as well as left out on a
        // touch screen, so a card that never mentions it fails too.
        EXPECT_EQ(keysShown, !touch) << (touch ? "a touch screen" : "a desktop");
        EndGame();
    }
}

}  // namespace
