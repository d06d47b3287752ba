// --watch: a designer's change to the assets folder reaches the level being played, bad data is
// refused with the error shown while the last good level keeps running, and fixed data reloads.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include "engine/ui/Text.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/host/AssetWatch.hpp"
#include "game/economy/CoinText.hpp"
#include "game/events/GameEvents.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace fs = std::filesystem;

namespace {
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
// Every `"price": 5` of the text given the new price.
std::string WithPrice(std::string s, int price) {
    const std::string from = "\"price\": 5", to = "\"price\": " + std::to_string(price);
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}
// Writes the file as an editor saving it would, then lets the watch's interval pass.
void Save(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    std::this_thread::sleep_for(Vorland::Tessel::Common::Host::AssetWatch::kInterval + std::chrono::milliseconds(50));
}

struct WatchTest : GameFixture {
    fs::path assets = fs::temp_directory_path() / ("vorland-watch-" + std::to_string(::getpid()));
    fs::path level1 = assets / "Scenes" / "Level1.json";
    std::string original;
    std::vector<int32_t> eaten;  // the prices of the food eaten, in order
    int32_t collected = 0;       // the value of the dollars picked up
    EB::Subscription eats, pickups;
    void OnEaten(Object*, const EatenFoodEvent& e) { eaten.push_back(e.Price); }
    void OnCollected(Object*, const DollarCollectedEvent& e) { collected += e.DollarPrice; }
    void SetUp() override {
        fs::remove_all(assets);
        fs::copy(VORLAND_ASSETS_DIR, assets, fs::copy_options::recursive);
        original = Read(level1);
        ASSERT_NE(original.find("\"price\": 5"), std::string::npos) << "the first level's food is expected to cost 5";
        GameOptions o;
        o.autoplay = true;
        o.watch = true;
        o.assetsDir = assets.string();
        StartGame(o);
        eats = EB::EventBus<EatenFoodEvent>::Subscribe({this, &WatchTest::OnEaten});
        pickups = EB::EventBus<DollarCollectedEvent>::Subscribe({this, &WatchTest::OnCollected});
    }
    void TearDown() override {
        eats.Reset();
        pickups.Reset();
        GameFixture::TearDown();
        fs::remove_all(assets);
    }
    const Vorland::Tessel::Common::Host::AssetWatch& watch() { return *session->assetWatch(); }
    // A frame for the watch to look, then until the rebuilt level is loaded again.
    void LetTheWatchLook() {
        StepSeconds(1.0 / 60);
        ASSERT_TRUE(Step([&] { return player() != nullptr && LevelLoaded(); }, 10.0));
    }
    // Plays until a load was eaten, sold and every dollar of it collected; false when that took too long.
    bool EatSellAndCollect() {
        eaten.clear();
        collected = 0;
        return Step([&] {
            int32_t owed = 0;
            for (int32_t p : eaten) owed += p;
            return !eaten.empty() && player()->totalFoodPrice == 0 && collected == owed;
        }, 90.0);
    }
};

TEST_F(WatchTest, AChangedPriceIsPaidByTheNextSaleAndBadDataKeepsTheLastGoodLevel) {
    StepSeconds(3);  // the autoplayer walks off
    const Vector3 stood = player()->transform().position();
    Save(level1, WithPrice(original, 7));
    LetTheWatchLook();
    EXPECT_EQ(watch().reloads(), 1);
    EXPECT_TRUE(Vector3::Approx(player()->transform().position(), stood)) << "the character is put back where it stood";
    ASSERT_TRUE(EatSellAndCollect());
    for (int32_t p : eaten) EXPECT_EQ(p, 7);
    EXPECT_EQ(collected, 7 * static_cast<int32_t>(eaten.size())) << "the sale pays the new price";

    // Broken JSON: reported (a warning and a banner), the run and its level go on.
    Player* playing = player();
    Save(level1, "{ \"type\": \"Scene\", \"objects\": [");
    StepSeconds(0.5);
    EXPECT_EQ(watch().refusals(), 1);
    EXPECT_NE(watch().lastError().find("Scenes/Level1.json"), std::string::npos) << watch().lastError();
    EXPECT_FALSE(session->Finished());
    EXPECT_EQ(session->errorsLogged(), 0u);
    EXPECT_EQ(player(), playing) << "the last good level keeps running";
    bool shown = false;
    for (const auto& o : host->runtime().persistentScene().objects())
        if (o->name() == "WatchDataError" && o->activeInHierarchy())
            if (auto* t = o->GetComponentInChildren<Text>(); t && t->text.find("Level1.json") != std::string::npos) shown = true;
    EXPECT_TRUE(shown) << "the error is on the screen";

    // Fixed: the level reloads with the data as it is now, and the banner goes.
    Save(level1, WithPrice(original, 9));
    LetTheWatchLook();
    EXPECT_EQ(watch().reloads(), 2);
    EXPECT_TRUE(watch().lastError().empty());
    ASSERT_TRUE(EatSellAndCollect());
    for (int32_t p : eaten) EXPECT_EQ(p, 9);
    EXPECT_EQ(collected, 9 * static_cast<int32_t>(eaten.size()));
    for (const auto& o : host->runtime().persistentScene().objects())
        if (o->name() == "WatchDataError") {
            EXPECT_FALSE(o->activeInHierarchy());
        }
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
}
}  // namespace
