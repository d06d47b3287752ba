// The shipped levels: each one is won by the autoplayer (which only uses a person's inputs), the
// level label counts levels as played, and the end of the designed levels is marked.
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include "framework/prefs/PlayerPrefsGateway.hpp"
#include "game/flow/LevelLabels.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/food/Food.hpp"
#include "game/shop/GameCanvas.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
namespace LM = Vorland::Tessel::Common::LevelManagement;
using Gateway = Vorland::Tessel::Common::Core::PlayerPrefsGateway::LevelManagement;

namespace {

int ShippedLevelCount() {
    std::ifstream in(std::string(VORLAND_ASSETS_DIR) + "/Modules/LevelDatabase.json");
    return static_cast<int>(nlohmann::json::parse(in).at("levels").size());
}

struct ShippedLevels : Vorland::Game::Testing::GameFixture, ::testing::WithParamInterface<int> {
    // Boots the game as a player would find it who has won every level before `index`.
    void StartAt(int index, GameOptions o) {
        Log::AddSink(log);
        o.headless = o.quiet = o.memoryStore = true;
        host = std::make_unique<HeadlessHost>();
        session = std::make_unique<GameSession>(o);
        session->Prepare(host->runtime());
        if (index > 0) {
            Gateway::LastSuccessfulLevelIndex().SetValue(index - 1);
            Gateway::LastSuccessfulVirtualLevelIndex().SetValue(index - 1);
        }
        host->Boot();
        session->Start();
        ASSERT_TRUE(Step([&] { return player() != nullptr && LevelLoaded(); }, 10.0)) << "level " << index << " never loaded";
        host->StepFrame();
    }
    std::string LevelLabel() {
        auto* label = Find<LevelNumberLabel>(true);
        return label && label->levelText ? label->levelText->text : "";
    }
    std::string WinTitle() {
        auto* title = Find<LevelCompleteTitle>(true);
        return title && title->title ? title->title->text : "";
    }
};

TEST_P(ShippedLevels, AutoplayWinsTheLevel) {
    const int index = GetParam();
    GameOptions o;
    o.autoplay = true;
    o.levels = 1;
    StartAt(index, o);
    ASSERT_EQ(LM::LevelServiceLocator::Instance().ActiveLoader().CurrentLevelIndex(), index);
    EXPECT_EQ(LevelLabel(), "LEVEL " + std::to_string(index + 1));
    // The longest level takes about three minutes of play; twice that means the autoplayer is stuck.
    ASSERT_TRUE(Step([&] { return session->Finished(); }, 360.0)) << session->ReportJson();
    ASSERT_EQ(session->levelsWon(), 1) << session->ReportJson();
    const LevelRecord& r = session->levels().front();
    EXPECT_EQ(r.index, index);
    EXPECT_GT(r.coinsEarned, 0);
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    // Past the first two levels every level needs at least one upgrade, bought through the shop.
    if (index >= 2) {
        EXPECT_GT(r.capacity + r.speed + r.size, 0) << session->ReportJson();
    }
}

INSTANTIATE_TEST_SUITE_P(Database, ShippedLevels, ::testing::Range(0, ShippedLevelCount()),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param + 1); });

// The first shop visit can buy something: the load a first bag holds in level 1 sells for at
// least the cheapest tile's price.
TEST_F(ShippedLevels, TheFirstLevelsFullBagPaysForATile) {
    StartAt(0, {});
    TapToPlay();
    auto* shop = Find<GameCanvas>();
    ASSERT_NE(shop, nullptr);
    const int32_t cheapest = std::min({shop->capacityButtonPrice, shop->speedButtonPrice, shop->sizeButtonPrice});
    auto foods = host->runtime().Service<SceneManager>().FindObjectsOfType<Food>(false);
    for (Food* f : foods) {
        if (player()->collectedFood() >= player()->playerCapacityMaxAmount) break;
        const Vector3 p = f->transform().position();
        Teleport({p.x, 0, p.z});
    }
    ASSERT_GE(player()->collectedFood(), player()->playerCapacityMaxAmount) << "the bag is full";
    EXPECT_GE(player()->totalFoodPrice, cheapest);
}

TEST_F(ShippedLevels, AfterTheLastLevelAllClearedThenTheCountGoesOn) {
    const int count = ShippedLevelCount();
    ASSERT_GE(count, 20);
    StartAt(count - 1, {});
    ASSERT_EQ(LM::LevelServiceLocator::Instance().ActiveDatabase().LevelCount(), count);
    EXPECT_EQ(LevelLabel(), "LEVEL " + std::to_string(count));
    TapToPlay();
    host->PressKey(KeyCode::W);
    host->StepFrame();
    ASSERT_NE(Find<WinCanvas>(), nullptr);
    EXPECT_EQ(WinTitle(), "All levels cleared!");
    Click("NextLevelButton");
    // The loader's after-completion order (linear in the shipped data) goes back to the first
    // design, while the label keeps counting.
    auto& loader = LM::LevelServiceLocator::Instance().ActiveLoader();
    ASSERT_TRUE(Step([&] { return LevelLoaded() && loader.VirtualCurrentLevelIndex() == count && player() != nullptr; }, 10.0));
    host->StepFrame();
    EXPECT_EQ(loader.CurrentLevelIndex(), 0);
    EXPECT_EQ(LevelLabel(), "LEVEL " + std::to_string(count + 1));
    TapToPlay();
    host->PressKey(KeyCode::W);
    host->StepFrame();
    EXPECT_EQ(WinTitle(), "LEVEL COMPLETE!");
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}

}  // namespace
