// PageRun: one frame per animation frame of the page, the hook the page and its tests read, and
// the saved progress that the browser could not give back.
#ifdef __EMSCRIPTEN__
#include "framework/host/PageRun.hpp"
#include <emscripten/emscripten.h>
#include <sqlite3.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include "engine/app/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace Vorland::Tessel::Common::Host {

namespace {

// A frame longer than this (the tab was hidden, the phone slept) counts as this long: the game
// clock does not run while nobody sees the game.
constexpr double LongestFrame = 0.1;

struct WebRunState {
    std::unique_ptr<HostSession> session;
    std::unique_ptr<IFrameHost> host;
    double last = 0;
    int framesSinceLevel = -1;  // frames drawn since the first level finished loading
    bool stopped = false;
    std::string stateJson;
};

WebRunState* Run() {
    static WebRunState state;
    return &state;
}

void TellPage(const char* hook, const std::string& text) {
    EM_ASM({
        var f = Module[UTF8ToString($0)];
        if (f) f(UTF8ToString($1));
    }, hook, text.c_str());
}

// True when SQLite can read the whole file as a database (any content error, a wrong header, a
// truncated page fails here before the store would meet it in play).
bool ReadableStore(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_stmt* s = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW &&
             sqlite3_column_text(s, 0) && std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    if (!ok) return false;
    try {
        SqliteKeyValueStore probe(file);  // also refuses another program's database
        return true;
    } catch (const KeyValueStoreException& e) {
        if (e.GetCause() == KeyValueStoreException::Cause::NotADatabase) return false;
        throw;
    }
}

// Saved progress the browser gave back damaged is kept as it is, under another name beside it,
// and the game starts fresh; the page tells the player.
void SetAsideUnreadableStore(const HostSession& session) {
    const HostOptions& o = session.hostOptions();
    if (o.memoryStore) return;
    const std::filesystem::path dir = o.dataDir.empty() ? SqliteKeyValueStore::DefaultDataDir(session.game().dataFolder) : std::filesystem::path(o.dataDir);
    const std::filesystem::path file = SqliteKeyValueStore::FileIn(dir);
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || ReadableStore(file)) return;
    std::filesystem::path aside;
    for (int n = 1;; ++n) {
        aside = file;
        aside += ".unreadable-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec)) break;
    }
    std::error_code renamed;
    std::filesystem::rename(file, aside, renamed);
    if (renamed) throw std::runtime_error("The saved progress " + file.string() + " cannot be read and cannot be set aside: " + renamed.message());
    // Its journal belongs to it: a fresh store must not roll it into itself.
    for (const char* extra : {"-journal", "-wal", "-shm"}) {
        std::filesystem::path side = file;
        side += extra;
        if (!std::filesystem::exists(side, ec)) continue;
        std::filesystem::path sideAside = aside;
        sideAside += extra;
        std::filesystem::rename(side, sideAside, renamed);
        if (renamed) std::filesystem::remove(side, ec);
    }
    Log::Warning("The saved progress " + file.string() + " could not be read; it is kept as " + aside.string() + " and play starts fresh");
    TellPage("vorlandStoreUnreadable", aside.string());
}

bool LevelShown() {
    auto* l = LM::LevelServiceLocator::Instance().TryActiveLoader();
    return l && !l->IsLoading() && l->CurrentLevelIndex() >= 0;
}

void Stop(WebRunState& r) {
    if (r.stopped) return;
    r.stopped = true;
    emscripten_cancel_main_loop();
    r.session->Finish();
}

void Frame(void*) {
    WebRunState& r = *Run();
    if (r.stopped) return;
    // Without its graphics context the game waits (the page offers a reload); nothing is lost.
    // The browser reports the loss by an event that may come a frame late, so the context is asked too.
    const bool lost = EM_ASM_INT({
        if (!Module.vorlandGraphicsLost && typeof GLctx !== 'undefined' && GLctx && GLctx.isContextLost()) {
            if (Module.vorlandContextLost) Module.vorlandContextLost();
        }
        return Module.vorlandGraphicsLost ? 1 : 0;
    }) != 0;
    if (lost) return;
    try {
        const double now = emscripten_get_now() / 1000.0;
        const double delta = std::clamp(now - r.last, 0.0, LongestFrame);
        r.last = now;
        r.session->BeforeFrame();
        r.host->StepFrame(static_cast<float>(delta));
        r.session->AfterFrame();
        if (r.framesSinceLevel < 0 && LevelShown()) r.framesSinceLevel = 0;
        if (r.framesSinceLevel >= 0 && ++r.framesSinceLevel == 2) {
            // The level's first frame is on the canvas and its start menu takes the tap.
            EM_ASM({
                if (Module.vorlandReady) Module.vorlandReady();
            });
        }
        if (r.session->Finished() || r.host->runtime().quitRequested) {
            Stop(r);
            EM_ASM({
                if (Module.vorlandFinished) Module.vorlandFinished();
            });
        }
    } catch (const std::exception& e) {
        Log::Error(r.session->game().name + ": " + e.what());
        Stop(r);
        TellPage("vorlandFailed", e.what());
    }
}

}  // namespace

int RunInPage(std::unique_ptr<HostSession> session, const Presentation& presentation) {
    WebRunState& r = *Run();
    r.session = std::move(session);
    HostSession& s = *r.session;
    try {
        SetAsideUnreadableStore(s);
        r.host = presentation.openWindow(s.hostOptions().screenWidth, s.hostOptions().screenHeight);
        s.Prepare(r.host->runtime());
        r.host->Boot();
        s.Start();
    } catch (const std::exception& e) {
        Log::Error(s.game().name + ": " + e.what());
        TellPage("vorlandFailed", e.what());
        return 1;
    }
    r.last = emscripten_get_now() / 1000.0;
    // 0: one frame per animation frame of the page (the display's rate; none while it is hidden).
    emscripten_set_main_loop_arg(Frame, nullptr, 0, 1);
    return 0;
}

}  // namespace Vorland::Tessel::Common::Host

// The page's hook: the run's report (the same JSON as --report) with what the game adds for the page.
extern "C" EMSCRIPTEN_KEEPALIVE const char* vorland_state() {
    using namespace Vorland::Tessel::Common::Host;
    WebRunState& r = *Run();
    if (!r.session) return "null";
    try {
        r.stateJson = r.session->PageStateJson();
    } catch (const std::exception& e) {
        r.stateJson = nlohmann::json({{"error", e.what()}}).dump();
    }
    return r.stateJson.c_str();
}
#endif
