// HostSession: start-up of a run, input scripts, stop conditions, level records, the report.
#include "framework/host/HostSession.hpp"
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include "engine/app/LayerLinks.hpp"
#include "engine/app/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Random.hpp"
#include "engine/prefs/DataFolderLock.hpp"
#include "engine/prefs/MemoryKeyValueStore.hpp"
#include "engine/prefs/PlayerPrefsStore.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Joystick.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiElementLocator.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/host/AssetWatch.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelCompletedEvent.hpp"
#include "framework/levels/LevelLoadCompletedEvent.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/levels/StartLevelChoice.hpp"
#include "framework/modules/TesselException.hpp"
#include "framework/host/SetupCheck.hpp"
#include "framework/prefs/PlayerPrefsGateway.hpp"

namespace Vorland::Tessel::Common::Host {

using namespace Vorland::Engine;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace LM = Vorland::Tessel::Common::LevelManagement;
using Gateway = Vorland::Tessel::Common::Core::PlayerPrefsGateway::LevelManagement;

// The level database module of the designer data (its "levels" list names each level's scene).
constexpr const char* kLevelDatabaseAsset = "Modules/LevelDatabase";

namespace {
#ifndef __EMSCRIPTEN__
// Builds every scene the build list and the level database name, once per process while the
// designer data stays unchanged (the same files with the same sizes and times of last change), so a
// run that starts many sessions does not build every level again; a failed check is never kept.
void CheckDesignerDataOnce(AssetDatabase& db) {
    static std::set<std::string> checked;
    std::string stamp = db.root().string();
    std::error_code walkError;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(db.root(), walkError);
         !walkError && it != std::filesystem::recursive_directory_iterator(); it.increment(walkError)) {
        std::error_code e1, e2;
        if (!it->is_regular_file(e1)) continue;
        const auto size = it->file_size(e1);
        const auto time = it->last_write_time(e2);
        if (e1 || e2) {
            walkError = e1 ? e1 : e2;
            break;
        }
        files.push_back(it->path().string() + "|" + std::to_string(static_cast<unsigned long long>(size)) + "|" +
                        std::to_string(static_cast<long long>(time.time_since_epoch().count())));
    }
    std::sort(files.begin(), files.end());
    for (const std::string& f : files) stamp += "\n" + f;
    const bool known = !walkError;
    if (known && checked.count(stamp)) return;
    DataCheckResult check = CheckDesignerData(db, false);
    // What the start-up would refuse later (a registry without a level loader, a database without
    // levels) is bad data too, named by its file now rather than raised at boot.
    for (std::string& e : CheckGameSetup(db)) check.errors.push_back(std::move(e));
    if (!check.ok()) {
        std::string all = "the designer data has " + std::to_string(check.errors.size()) + " error" + (check.errors.size() == 1 ? "" : "s") + ":";
        for (const auto& e : check.errors) all += "\n  " + e;
        throw DataException(all);
    }
    if (known) checked.insert(std::move(stamp));
}
#endif

// The three level-progress keys under the prefix the game chose.
std::vector<std::string> ProgressKeys() {
    // Prepare sets the prefix before it comes here through ReportedKeys.
    return {Gateway::LastSuccessfulLevelIndex().Key(), Gateway::DidCompleteAtLeastOnce().Key(), Gateway::LastSuccessfulVirtualLevelIndex().Key()};
}
}  // namespace

// Counts the error lines of the run.
class ErrorCounter final : public ILogSink {
public:
    // The text is ignored; only the level matters. The count is what lets Finished end a headless
    // run after an error.
    void Write(LogLevel level, std::string_view) override {
        if (level == LogLevel::Error) ++count;
    }
    size_t count = 0;
};

// The error counter joins the log here rather than in Prepare, so errors logged before or during
// preparation count too.
HostSession::HostSession(HostOptions options, GameInfo game)
    : options_(std::move(options)), game_(std::move(game)), errors_(std::make_shared<ErrorCounter>()) {
    if (game_.name.empty()) game_.name = "game";
    Log::AddSink(errors_);
    // Until the store is open the report must not read the in-memory default as the player's values.
    if (!options_.memoryStore) storeError_ = "the preferences store was not opened";
}

size_t HostSession::errorsLogged() const { return errors_->count; }

Runtime* HostSession::liveRuntime() const { return Runtime::IsLive(runtime_) ? runtime_ : nullptr; }

// Undoes the AddSink of the constructor, so a process that runs several sessions does not collect
// their counters in the log.
HostSession::~HostSession() {
    Log::RemoveSink(errors_);
}

void HostSession::Prepare(Runtime& runtime) {
    // A layer linked plainly has lost its registrations: say so before anything reads designer data,
    // which would otherwise fail on the first type the missing layer registers.
    LayerLinks::RequireExpectedLayers();
    runtime_ = &runtime;
    runtime.screenWidth = options_.screenWidth;
    runtime.screenHeight = options_.screenHeight;
    // The keys are fixed before anything reads the progress (the level loader does so at boot).
    if (!game_.progressKeyPrefix.empty()) Gateway::UseKeyPrefix(game_.progressKeyPrefix);
    if (options_.memoryStore) {
        PlayerPrefsStore::Set(std::make_shared<MemoryKeyValueStore>());
    } else {
        try {
            std::filesystem::path dir = options_.dataDir.empty() ? SqliteKeyValueStore::DefaultDataDir(game_.dataFolder) : std::filesystem::path(options_.dataDir);
            std::error_code ec;
            std::filesystem::create_directories(dir, ec);
            if (ec) throw std::runtime_error("Cannot create the data folder " + dir.string() + ": " + ec.message());
            // One process per data folder: the lock is taken before the store is opened, so a
            // second copy leaves the first one's progress as it is. A store of an earlier run of
            // this process is closed first (it holds its folder's lock while open).
            PlayerPrefsStore::Set(nullptr);
            DataFolderLock lock(dir);
            auto store = std::make_shared<SqliteKeyValueStore>(SqliteKeyValueStore::FileIn(dir));
            store->HoldLock(std::move(lock));
            PlayerPrefsStore::Set(std::move(store));
        } catch (const std::exception& e) {
            storeError_ = e.what();
            throw;
        }
        storeError_.clear();
    }
    if (options_.resetProgress) {
        auto& store = PlayerPrefsStore::Get();
        IKeyValueStore::Batch batch(store);
        for (const std::string& key : ReportedKeys()) store.DeleteKey(key);
        batch.Commit();
    }
    auto& db = runtime.Service<AssetDatabase>();
    const std::filesystem::path root = options_.assetsDir.empty() ? std::filesystem::path(game_.assetsRoot) : std::filesystem::path(options_.assetsDir);
    if (root.empty()) throw DataException("no assets folder: the game names none (GameInfo::assetsRoot) and no --assets DIR was given");
    db.SetRoot(root);
    if (db.BuildScenes().empty()) throw DataException((std::filesystem::absolute(db.root()).lexically_normal() / "BuildScenes.json").string() + ": the build's scene list is missing or empty");
    if (options_.seed) Random::InitState(*options_.seed);
#ifndef __EMSCRIPTEN__
    // (The page takes no input script, recording or watch: its options have none, and their code stays out of it.)
    if (!options_.inputScript.empty()) {
        std::error_code ec;
        const auto status = std::filesystem::status(options_.inputScript, ec);
        if (!ec && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
            throw DataException(options_.inputScript + ": the input script is not a regular file");
        std::ifstream in(options_.inputScript, std::ios::binary);
        if (!in) throw std::runtime_error("Cannot read the input script " + options_.inputScript);
        // Read with a bound: the file may grow, or be replaced, after the look above.
        std::string text;
        char chunk[65536];
        while (text.size() <= kMaxInputScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0) text.append(chunk, static_cast<size_t>(in.gcount()));
        if (in.bad()) throw std::runtime_error("Cannot read the input script " + options_.inputScript);
        if (text.size() > kMaxInputScriptBytes)
            throw DataException(options_.inputScript + ": the input script is larger than " + std::to_string(kMaxInputScriptBytes) +
                                " bytes (16 MiB); a script is a list of timed steps");
        script_ = ParseInputScript(text, options_.inputScript);
    }
#endif
#ifndef __EMSCRIPTEN__
    // Every scene the build list and the level database name is built once before the run starts, so
    // an error in the last level shows now rather than after all the others were played. The page
    // skips it: its data was packed from the assets folder that the test suite checks, cannot change
    // on the player's device, and building every level again would hold back each start.
    CheckDesignerDataOnce(db);
#endif
    if (!options_.firstScene.empty() && !db.FileExists(options_.firstScene))
        throw DataException("--scene: no scene " + options_.firstScene + " under " + std::filesystem::absolute(db.root()).lexically_normal().string());
    // Sound: the device in a window, a recording when asked for; a headless run without one is silent.
    auto& audio = runtime.Service<AudioSystem>();
#ifndef __EMSCRIPTEN__
    if (!options_.audioOut.empty()) audio.RecordTo(options_.audioOut);
#endif
    if (!options_.headless) audio.OpenDevice();
    // A level's scene is started through the level database, like --level, so that the level is
    // loaded by the loader and its win is recorded.
    if (!options_.firstScene.empty() && db.FileExists(kLevelDatabaseAsset)) {
        const nlohmann::json levels = db.ReadJsonDocument(std::string(kLevelDatabaseAsset) + ".json")->value("levels", nlohmann::json::array());
        for (size_t i = 0; levels.is_array() && i < levels.size(); ++i) {
            if (levels[i].is_object() && levels[i].value("scene", std::string()) == options_.firstScene) {
                if (options_.startLevel == 0) options_.startLevel = static_cast<int>(i) + 1;
                options_.firstScene.clear();
                break;
            }
        }
    }
    LM::StartLevelChoice::Set(options_.startLevel > 0 ? std::optional<int32_t>(options_.startLevel - 1) : std::nullopt);
    OnPrepare(runtime);
}

void HostSession::Start() {
    subscriptions_ += EB::EventBus<LM::Events::LevelLoadCompletedEvent>::Subscribe({this, &HostSession::OnLevelLoadCompleted});
    subscriptions_ += EB::EventBus<LM::Events::LevelCompletedEvent>::Subscribe({this, &HostSession::OnLevelCompleted});
#ifndef __EMSCRIPTEN__
    if (options_.watch) watch_ = std::make_unique<AssetWatch>(*runtime_);
#endif
    OnStart();
    auto& db = runtime_->Service<AssetDatabase>();
    runtime_->Service<SceneManager>().LoadScene(options_.firstScene.empty() ? db.BuildScenes().front() : options_.firstScene);
}

double HostSession::simulatedSeconds() const { return runtime_ ? runtime_->time().realtime : 0.0; }

void HostSession::RunScript() {
    InputState& input = runtime_->Service<InputState>();
    double now = runtime_->time().realtime;
    while (scriptPos_ < script_.size() && script_[scriptPos_].at <= now + 1e-9) {
        const InputStep& s = script_[scriptPos_++];
        switch (s.kind) {
            case InputStep::Kind::Tap:
                input.InjectPointer({0, PointerPhase::Down, {s.x, s.y}});
                input.InjectPointer({0, PointerPhase::Up, {s.x, s.y}});
                break;
            case InputStep::Kind::Pointer:
                input.InjectPointer({s.pointerId, s.phase == "down" ? PointerPhase::Down : s.phase == "up" ? PointerPhase::Up : PointerPhase::Move, {s.x, s.y}});
                break;
            case InputStep::Kind::Key: {
                KeyCode k = KeyCodeFromName(s.text);
                if (k == KeyCode::None) {
                    Log::Warning("Input script: unknown key \"" + ShownName(s.text) + "\" ignored");
                    break;
                }
                input.InjectKey(k, true);
                input.InjectKey(k, false);
                break;
            }
            case InputStep::Kind::Click: {
                auto centre = UiElementLocator::ScreenCenter(s.text);
                if (!centre) {
                    Log::Warning("Input script: no UI element named \"" + ShownName(s.text) + "\" to click");
                    break;
                }
                input.InjectPointer({0, PointerPhase::Down, *centre});
                input.InjectPointer({0, PointerPhase::Up, *centre});
                break;
            }
            case InputStep::Kind::Joystick: {
                auto* stick = runtime_->Service<SceneManager>().FindObjectOfType<Joystick>(false);
                auto* rt = stick ? stick->sceneObject().GetComponent<RectTransform>() : nullptr;
                if (!rt) {
                    Log::Warning("Input script: no on-screen joystick to steer");
                    break;
                }
                Vector2 centre = rt->GetScreenRect().center();
                float reach = stick->ScreenHandleRange();
                bool release = s.x == 0 && s.y == 0;
                if (stickDown_ && release) {
                    input.InjectPointer({stickPointer_, PointerPhase::Up, centre});
                    stickDown_ = false;
                } else if (!release) {
                    if (!stickDown_) input.InjectPointer({stickPointer_, PointerPhase::Down, centre});
                    input.InjectPointer({stickPointer_, PointerPhase::Move, centre + Vector2{s.x, s.y} * reach});
                    stickDown_ = true;
                }
                break;
            }
        }
    }
}

void HostSession::BeforeFrame() {
#ifndef __EMSCRIPTEN__
    if (watch_) watch_->Poll();
#endif
    if (!script_.empty()) RunScript();
    OnBeforeFrame();
}

// Counts first, so OnAfterFrame sees a total that includes the frame just run.
void HostSession::AfterFrame() {
    ++frames_;
    OnAfterFrame();
}

// A limit of 0 for levels or seconds means no limit. An error ends only headless runs; with a
// window the run goes on.
bool HostSession::Finished() const {
    if (options_.levels > 0 && levelsWon_ >= options_.levels) return true;
    if (options_.seconds > 0 && simulatedSeconds() + 1e-9 >= options_.seconds) return true;
    if (options_.headless && errorsLogged() > 0) return true;
    return runtime_ && runtime_->quitRequested;
}

void HostSession::OnLevelLoadCompleted(Object*, const LM::Events::LevelLoadCompletedEvent& e) {
#ifndef __EMSCRIPTEN__
    if (watch_) watch_->OnLevelLoaded();
#endif
    LevelResult r;
    r.index = e.CurrentLevelIndexAfterLoad();
    r.virtualIndex = e.VirtualLevelIndexAfterLoad();
    levels_.push_back(r);
    levelStart_ = simulatedSeconds();
    OnLevelLoaded(levels_.back());
}

void HostSession::OnLevelCompleted(Object*, const LM::Events::LevelCompletedEvent& e) {
    if (levels_.empty()) return;
    LevelResult& r = levels_.back();
    r.won = e.IsSuccess();
    r.seconds = simulatedSeconds() - levelStart_;
    if (r.won) ++levelsWon_;
    // A level's end is a quiet moment to give back the space of the store's log.
    if (PlayerPrefsStore::IsConfigured()) PlayerPrefsStore::Get().Compact();
    OnLevelEnded(r);
}

// The game's keys come first in their own order, then the level keys not already among them, so no
// level key is added twice. Reset and report share this list.
std::vector<std::string> HostSession::ReportedKeys() const {
    std::vector<std::string> keys = game_.progressKeys;
    for (std::string& k : ProgressKeys())
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(std::move(k));
    return keys;
}

// Tells three cases apart: a readable integer is returned as it is, a key that is absent gives 0,
// and one that is present but does not read as an integer gives "unreadable".
nlohmann::json HostSession::StoredValue(const std::string& key) const {
    auto& store = PlayerPrefsStore::Get();
    if (auto v = store.TryGetInt(key)) return *v;
    return store.HasKey(key) ? nlohmann::json("unreadable") : nlohmann::json(0);
}

std::string HostSession::ReportJson() const {
    nlohmann::json j;
    j["frames"] = frames_;
    j["simulatedSeconds"] = simulatedSeconds();
    j["levelsWon"] = levelsWon_;
    nlohmann::json levels = nlohmann::json::array();
    for (const LevelResult& r : levels_) levels.push_back({{"index", r.index}, {"virtualIndex", r.virtualIndex}, {"won", r.won}, {"seconds", r.seconds}});
    j["levels"] = levels;
    // A store that could not be opened has no values to report: the report says so instead of
    // showing the in-memory default's zeros as the player's values.
    std::string storeError = storeError_;
    nlohmann::json prefs = nullptr;
    if (storeError.empty()) {
        try {
            prefs = nlohmann::json::object();
            for (const std::string& key : ReportedKeys()) prefs[key] = StoredValue(key);
        } catch (const std::exception& e) {
            storeError = e.what();
            prefs = nullptr;
        }
    }
    j["prefs"] = prefs;
    if (!storeError.empty())
        j["store"] = {{"readable", false}, {"error", "The preferences store could not be read: " + storeError}};
    else if (!storeWriteError_.empty())  // the values above are those on disk; the failed write is not among them
        j["store"] = {{"readable", true}, {"error", "A write to the preferences store failed: " + storeWriteError_}};
    else
        j["store"] = {{"readable", true}};
    nlohmann::json loader = {{"currentLevelIndex", -1}, {"virtualCurrentLevelIndex", -1}, {"isLoading", false}};
    try {
        if (Runtime* rt = liveRuntime()) {
            const Runtime::Scope current(*rt);  // the locator of this session's run, whichever run is current
            if (auto* l = LM::LevelServiceLocator::Instance().TryActiveLoader()) {
                loader = {{"currentLevelIndex", l->CurrentLevelIndex()}, {"virtualCurrentLevelIndex", l->VirtualCurrentLevelIndex()}, {"isLoading", l->IsLoading()}};
            }
        }
    } catch (const std::exception&) {
        // No locator registered (the run failed before the bootstrap): the defaults stand.
    }
    j["loader"] = loader;
    j["log"] = {{"info", Log::Count(LogLevel::Info)}, {"warning", Log::Count(LogLevel::Warning)}, {"error", Log::Count(LogLevel::Error)}};
    AddReportFields(j);
    return j.dump(2);
}

// Starts from the report's own text, so the page state carries every report field, the game's
// included, and is written as one line without indentation.
std::string HostSession::PageStateJson() const {
    nlohmann::json j = nlohmann::json::parse(ReportJson());
    AddPageState(j);
    return j.dump();
}

namespace {
// The kind of a failure under the error policy: misuse, bad data, or the store and other I/O.
const char* FailureKind(const std::exception& e) {
    // The first match decides. A std::out_of_range is a std::logic_error and counts as a
    // programming error, while the plain std::runtime_error for an unreadable input script falls
    // through to the last line.
    if (dynamic_cast<const DataException*>(&e)) return "bad data";
    if (dynamic_cast<const KeyValueStoreException*>(&e)) return "store failure";
    if (dynamic_cast<const std::logic_error*>(&e) || dynamic_cast<const Core::TesselException*>(&e) ||
        dynamic_cast<const NullReferenceException*>(&e))
        return "programming error";
    return "I/O failure";
}
}  // namespace

// Builds lines such as "mygame: boot: bad data: ...", leaving out the stage when it is empty.
// Logging the line also raises this session's error count.
void HostSession::ReportFailure(const std::exception& e, std::string_view stage) {
    std::string line = game_.name + ": ";
    if (!stage.empty()) line.append(stage).append(": ");
    Log::Error(line + FailureKind(e) + ": " + e.what());
    // Only the first store failure is kept, and only if the store had been opened; otherwise
    // storeError_ already explains the missing values.
    if (dynamic_cast<const KeyValueStoreException*>(&e) && storeError_.empty() && storeWriteError_.empty()) storeWriteError_ = e.what();
}

bool HostSession::Finish() {
    if (finished_) return reportWritten_;
    finished_ = true;
    if (storeError_.empty() && PlayerPrefsStore::IsConfigured()) PlayerPrefsStore::Get().Compact();
    if (Runtime* rt = liveRuntime())
        if (auto* audio = rt->TryService<AudioSystem>()) audio->FinishRecording();
    if (options_.reportPath.empty()) return true;
    std::string text;
    try {
        text = ReportJson();
    } catch (const std::exception& e) {
        Log::Error("Cannot write the report " + options_.reportPath + ": " + e.what());
        reportWritten_ = false;
        return false;
    }
    // Written with the C library's streams: the C++ ones would bring every locale facet into the page.
    std::FILE* out = std::fopen(options_.reportPath.c_str(), "wb");
    text += '\n';
    bool written = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = written && std::fflush(out) == 0;
    const int writeError = errno;
    if (out && std::fclose(out) != 0) written = false;
    if (!written) {
        Log::Error("Cannot write the report " + options_.reportPath + ": " + std::strerror(writeError ? writeError : errno));
        reportWritten_ = false;
    }
    return reportWritten_;
}

}  // namespace Vorland::Tessel::Common::Host
