// Sound, vibration, the settings switches and the pause, on the headless host: what the
// --audio-out recording holds around the game's events, what the store keeps, and what a
// paused game does and does not do.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include "engine/audio/AudioSystem.hpp"
#include "engine/haptics/Haptics.hpp"
#include "engine/input/Input.hpp"
#include "engine/time/Time.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "game/flow/LevelStates.hpp"
#include "game/flow/WinCanvas.hpp"
#include "game/food/Food.hpp"
#include "game/shop/GameCanvas.hpp"
#include "game/settings/GameAudio.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/settings/PauseMenu.hpp"
#include "game/zones/SellArea.hpp"
#include "tests/game/GameFixture.hpp"

using namespace Vorland::Engine;
using namespace Vorland::Game;
using Vorland::Game::Testing::GameFixture;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace fs = std::filesystem;

namespace {

// Notes the run's time of every event of one type.
template <class E>
struct When {
    std::vector<double> times;
    Runtime* rt;
    // Registers this object's address, so the listener must outlive its registration at a fixed
    // place. The runtime is kept by pointer and has to be alive whenever an event arrives.
    explicit When(Runtime& r) : rt(&r) { EB::EventBus<E>::AddListener({this, &When::On}); }
    ~When() {
        // A destructor is noexcept by default, so an exception leaving RemoveListener would end
        // the whole test program. It is swallowed here instead.
        try {
            EB::EventBus<E>::RemoveListener({this, &When::On});
        } catch (...) {
        }
    }
    // Takes real time rather than game time, because positions in the recording are looked up on
    // that clock.
    void On(Object*, const E&) { times.push_back(rt->time().realtime); }
};

// A recorded WAV file's samples (16-bit mono at the audio system's rate).
struct Recording {
    std::vector<int16_t> s;
    explicit Recording(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Samples start after a 44-byte WAV header, low byte first. The casts to unsigned char
        // stop a byte above 127 from spreading its sign: 0x34, 0x12 gives 4660, and 0xFF, 0xFF
        // gives -1. A file that cannot be read, or holds just a header, leaves no samples.
        for (size_t i = 44; i + 1 < bytes.size(); i += 2)
            s.push_back(static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    double seconds() const { return static_cast<double>(s.size()) / AudioSystem::kSampleRate; }
    // Peak and RMS of [from, to) seconds, as fractions of full scale.
    std::pair<double, double> Level(double from, double to) const {
        // The window is cut to the recording: a start before 0 becomes 0 and an end past the last
        // sample becomes the end. An empty window returns 0 for both values and so looks like
        // silence, which is why a test of silence should check the length as well.
        const auto a = static_cast<size_t>(std::max(0.0, from) * AudioSystem::kSampleRate);
        const auto b = std::min(s.size(), static_cast<size_t>(to * AudioSystem::kSampleRate));
        double peak = 0, sum = 0;
        for (size_t i = a; i < b; ++i) {
            peak = std::max(peak, std::abs(s[i] / 32767.0));
            sum += (s[i] / 32767.0) * (s[i] / 32767.0);
        }
        // Peak comes first, RMS second. Samples of 0 and 32767 give a peak of 1 and an RMS of
        // about 0.707.
        return {peak, b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0};
    }
};

struct SoundFixture : GameFixture {
    // Process id and test name together give each test its own directory, even when several test
    // processes run at once. `wav` is built from `dir`, so it must stay declared after it.
    fs::path dir = fs::temp_directory_path() / ("vorland_sound_" + std::to_string(::getpid()) + "_" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path wav = dir / "out.wav";
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The game is torn down first, while the directory with its recording and data still
        // exists.
        GameFixture::TearDown();
        fs::remove_all(dir);
    }
    // Starts the game and runs until the gear shows (the frame after the level loaded).
    void Start(GameOptions o) {
        StartGame(std::move(o));
        host->StepFrames(2);
    }
    GameOptions Recorded() {
        GameOptions o;
        o.audioOut = wav.string();
        return o;
    }
    Vector3 Ground(Vector3 p) { return {p.x, 0, p.z}; }
    // A food that is still a trigger counts as not yet eaten; the pause test relies on the same
    // flag turning false after a bite. Returns null when none is left.
    Food* WaitingFood() {
        for (Food* f : host->runtime().Service<SceneManager>().FindObjectsOfType<Food>(false))
            if (f->isTrigger()) return f;
        return nullptr;
    }
    void Press(KeyCode k) {
        host->PressKey(k);
        // The key is taken up by the frame that follows, so callers can check its effect as soon
        // as this returns.
        host->StepFrame();
    }
};

TEST_F(SoundFixture, TheRecordingSoundsWithinATenthOfASecondOfAnEatAndOfASale) {
    Start(Recorded());
    // Music off through the menu, so that only the effects sound.
    Click("SettingsButton");
    Click("MusicSwitch");
    Click("ResumeButton");
    EXPECT_FALSE(GameSettings::Music());
    TapToPlay();
    // Declared outside the block so that the times outlive the listeners and the run, and can be
    // compared with the finished recording.
    std::vector<double> eatTimes, saleTimes;
    {
        // The listeners go before the run's bus does.
        When<EatenFoodEvent> eats(host->runtime());
        When<SellAreaTriggeredEvent> sales(host->runtime());
        // Half a second of play without an eat leaves room for the silent stretch checked later,
        // from 0.4 s to 0.05 s before the bite.
        StepSeconds(0.5);
        Teleport(Ground(WaitingFood()->transform().position()));
        StepSeconds(0.5);
        Teleport(Ground(Find<SellArea>()->transform().position()));
        StepSeconds(0.5);
        eatTimes = eats.times;
        saleTimes = sales.times;
    }
    ASSERT_EQ(eatTimes.size(), 1u);
    ASSERT_GE(saleTimes.size(), 1u);
    // The run is ended before the file is read, so that the recording is complete.
    EndGame();

    Recording r(wav);
    ASSERT_GT(r.seconds(), saleTimes[0] + 0.4) << "the recording runs on the game's clock";
    EXPECT_EQ(r.Level(eatTimes[0] - 0.4, eatTimes[0] - 0.05).first, 0.0) << "silence before the eat, with the music off";
    for (double t : {eatTimes[0], saleTimes[0]}) {
        // The window opens one frame at 60 frames per second before the event and closes 0.1 s
        // after it: for an event at 2 s, from about 1.983 s to 2.1 s. A sound that starts later
        // than that leaves the RMS too low.
        auto [peak, rms] = r.Level(t - 1.0 / 60, t + 0.1);
        EXPECT_GT(rms, 0.02) << "sound at " << t << " s";
        EXPECT_LT(peak, 0.99) << "no clipping";
    }
}

TEST_F(SoundFixture, SoundSwitchedOffIsStoredAndTheNextRunIsSilent) {
    GameOptions first;
    first.dataDir = (dir / "data").string();
    Start(first);
    EXPECT_TRUE(GameSettings::Sound() && GameSettings::Music() && GameSettings::Vibration()) << "a new player has everything on";
    Click("SettingsButton");
    Click("SoundSwitch");
    // The default of -1 tells a missing key from a stored 0, so this passes only if the switch was
    // really written.
    EXPECT_EQ(PlayerPrefsStore::Get().GetInt(GameSettings::Key(GameSettings::Switch::Sound), -1), 0);
    EndGame();

    GameOptions second = Recorded();
    second.dataDir = first.dataDir;
    Start(second);
    EXPECT_FALSE(GameSettings::Sound());
    EXPECT_TRUE(GameSettings::Music()) << "the other switches keep their own values";
    TapToPlay();
    Teleport(Ground(WaitingFood()->transform().position()));
    StepSeconds(0.5);
    // Effects are still counted while the sound is off. This shows that the silence below comes
    // from the switch and not from an eat that triggered nothing.
    EXPECT_GT(Find<GameAudio>()->effectsPlayed(), 0u);
    EndGame();
    Recording r(wav);
    // Checked first because an empty recording would also have a peak of 0. Music is still
    // switched on in this run, so the sound switch has to silence it too.
    ASSERT_GT(r.seconds(), 1.0);
    EXPECT_EQ(r.Level(0, r.seconds()).first, 0.0) << "silence from start to end";
}

TEST_F(SoundFixture, PauseStopsTheClockAndTheSoundAndEveryWayInAndOutWorks) {
    Start(Recorded());
    auto* menu = PauseMenu::Current();
    ASSERT_NE(menu, nullptr);
    // The gear on the start screen pauses without starting the level, and so does resuming.
    Click("SettingsButton");
    EXPECT_TRUE(menu->paused());
    Click("ResumeButton");
    EXPECT_FALSE(menu->paused());
    EXPECT_NE(Find<MainCanvas>(), nullptr) << "the level has not started";
    TapToPlay();
    EXPECT_EQ(Find<MainCanvas>(), nullptr);
    StepSeconds(0.5);

    // Esc pauses: the clock stands, food under the character is not eaten, the music holds.
    Press(KeyCode::Escape);
    ASSERT_TRUE(menu->paused());
    ASSERT_NE(UiElementLocator::Find("PausePanel"), nullptr);
    // Two clocks are noted: real time runs on through the pause and marks places in the recording,
    // while game time must stand still.
    const double paused = host->runtime().time().realtime, gameTime = Time::time();
    Food* food = WaitingFood();
    // Puts the character on the food during the pause and leaves it there, so the bite can happen
    // without another move once play resumes.
    player()->transform().setPosition(Ground(food->transform().position()));
    StepSeconds(1.0);
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_TRUE(food->isTrigger()) << "nothing is eaten while paused";
    const double resumed = host->runtime().time().realtime;  // the key goes down in the next frame
    // P closes a pause that Escape opened, so either key works on a pause begun by the other.
    Press(KeyCode::P);
    EXPECT_FALSE(menu->paused());
    StepSeconds(0.2);
    EXPECT_FALSE(food->isTrigger()) << "play goes on where it stood";

    // Losing focus pauses; coming back leaves the menu open until the player resumes.
    host->runtime().Service<InputState>().focused = false;
    host->StepFrame();
    EXPECT_TRUE(menu->paused());
    host->runtime().Service<InputState>().focused = true;
    StepSeconds(0.2);
    EXPECT_TRUE(menu->paused());
    Press(KeyCode::Escape);
    EXPECT_FALSE(menu->paused());
    StepSeconds(0.3);
    EndGame();

    Recording r(wav);
    EXPECT_GT(r.Level(paused - 0.4, paused - 0.05).second, 0.005) << "the music plays before the pause";
    // The margins leave out the frames in which the sound stops and starts. With the pause at 3 s
    // and the resume at 4 s, the stretch from 3.02 s to 3.93 s must be exactly zero.
    EXPECT_EQ(r.Level(paused + 0.02, resumed - 0.07).first, 0.0) << "and is silent while paused";
    EXPECT_GT(r.Level(resumed + 0.05, resumed + 0.2).second, 0.005) << "and plays again after";
}

TEST_F(SoundFixture, EatsAndPurchasesVibrateUnlessSwitchedOffAndARefusedPurchaseIsHeard) {
    Start(Recorded());
    TapToPlay();
    // The request counter is shared and not tied to this test's game, so the checks compare
    // against a count taken just before each action.
    uint64_t before = Haptics::requests();
    Teleport(Ground(WaitingFood()->transform().position()));
    EXPECT_EQ(Haptics::requests(), before + 1) << "an eat vibrates";

    Teleport(Ground(Find<UpgradeArea>()->transform().position()));
    When<PurchaseRefusedEvent> refused(host->runtime());
    auto* audio = Find<GameAudio>();
    uint64_t effects = audio->effectsPlayed();
    before = Haptics::requests();
    Click("CapacityButton");  // 0 coins
    EXPECT_EQ(refused.times.size(), 1u);
    EXPECT_EQ(audio->effectsPlayed(), effects + 1) << "the refusal has its sound";
    // A refusal is heard but not felt: the effect count went up by one while the vibration count
    // stays put.
    EXPECT_EQ(Haptics::requests(), before);
    PlayerPrefsEntries::Coin().SetValue(1000);
    Click("CapacityButton");
    EXPECT_EQ(refused.times.size(), 1u);
    EXPECT_EQ(Haptics::requests(), before + 1) << "a purchase vibrates";

    Click("SettingsButton");
    Click("VibrationSwitch");
    Click("ResumeButton");
    // Taken again after the menu is closed, so requests made by the clicks there do not count. A
    // shop click and an eat follow, the two kinds of action tested above.
    before = Haptics::requests();
    Click("SpeedButton");
    Teleport(Ground(WaitingFood()->transform().position()));
    EXPECT_EQ(Haptics::requests(), before) << "no vibration once switched off";
}

}  // namespace
