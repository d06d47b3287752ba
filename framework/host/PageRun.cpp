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
#include "engine/core/Application.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/input/Input.hpp"
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace Vorland::Tessel::Common::Host {

namespace {

// A frame longer than this (the phone stalled) counts as this long.
constexpr double LongestFrame = 0.1;
// After the player touches the page, every frame runs and is drawn for this long, whatever the
// game needs: a press's tint, a menu that opens or closes, a switch that flips.
constexpr double AwakeAfterInput = 0.5;
// The rate at which a game that asks for a slow animation is drawn.
constexpr double AnimationDrawInterval = 1.0 / 15.0;

// What the page tells the loop (Module.vorlandPageEvents, cleared by each animation frame).
constexpr int PageWasHidden = 1;  // hidden, frozen or put away since the last frame
constexpr int PageInput = 2;      // a touch, a pointer, a key or a resize since the last frame

struct WebRunState {
    std::unique_ptr<HostSession> session;
    std::unique_ptr<IFrameHost> host;
    double last = 0;
    double awakeUntil = 0;
    double lastDrawn = 0;
    int framesSinceLevel = -1;  // frames drawn since the first level finished loading
    int levelsWon = 0;          // as of the last frame
    bool stopped = false;
    bool graphicsUp = false;  // the page has said its graphics are up (asked until then)
    bool drawn = false;       // a frame has been drawn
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
        // The page brings the browser's graphics up beside the run's start (a worker makes the
        // page's first context, which takes a while); the first frame waits for that, so that the
        // game's own context is then made at once instead of holding this thread for all of it.
        if (!r.graphicsUp) {
            if (EM_ASM_INT({ return Module.vorlandGraphicsPending ? 1 : 0; }) != 0) {
                r.last = now;
                return;
            }
            r.graphicsUp = true;
        }
        const int page = EM_ASM_INT({
            var e = Module.vorlandPageEvents | 0;
            Module.vorlandPageEvents = 0;
            return e;
        });
        const bool wasHidden = (page & PageWasHidden) != 0;
        if (page != 0) r.awakeUntil = now + AwakeAfterInput;
        // A game at rest runs and draws only what it needs (a phone left on the pause menu must not
        // drain its battery); the frames after the player's touch always run in full.
        Runtime& rt = r.host->runtime();
        const Runtime::Scope current(rt);
        bool run = true, draw = true;
        if (now >= r.awakeUntil) {
            switch (rt.frameNeed) {
                case FrameNeed::Every: break;
                case FrameNeed::Animation: draw = now - r.lastDrawn >= AnimationDrawInterval; break;
                case FrameNeed::OnChange: draw = false; break;
                case FrameNeed::Still: run = draw = false; break;
            }
        }
        // The time the page was hidden is no game time: the first frame back takes none, and it
        // tells the game that the player looked away (the game pauses).
        const double delta = wasHidden ? 0.0 : std::clamp(now - r.last, 0.0, LongestFrame);
        r.last = now;
        if (!run) {
            // Nothing to run until the page hears from the player: the animation frames stop too,
            // and the page's next event starts them again.
            emscripten_pause_main_loop();
            EM_ASM({ Module.vorlandSleeping = true; });
            return;
        }
        if (draw) r.lastDrawn = now;
        Services().Get<InputState>().focused = !wasHidden;
        // At a speed above 1 the game runs that many frames of this length, and only the last is drawn.
        const int frames = std::max(1, r.session->hostOptions().pageSpeed);
        for (int i = 0; i < frames; ++i) {
            rt.drawFrame = draw && i == frames - 1;
            r.session->BeforeFrame();
            r.host->StepFrame(static_cast<float>(delta));
            r.session->AfterFrame();
            if (r.session->Finished() || rt.quitRequested) break;
        }
        if (draw && !r.drawn) {
            // The game's first frame is on the canvas: the page takes its loading screen away.
            r.drawn = true;
            EM_ASM({ Module.vorlandDrawn = true; });
        }
        if (r.session->levelsWon() != r.levelsWon) {
            // The page gathers the store's writes into a copy to IndexedDB every so often; a win
            // goes there at once, so a tab closed on the win screen keeps it.
            r.levelsWon = r.session->levelsWon();
            EM_ASM({ Module.vorlandSaveNow = true; });
        }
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

// The page's hook when another tab takes the game over: the frames stop here, for good.
extern "C" EMSCRIPTEN_KEEPALIVE void vorland_stop() {
    using namespace Vorland::Tessel::Common::Host;
    WebRunState& r = *Run();
    if (r.session) Stop(r);
}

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
