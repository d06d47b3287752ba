// AssetWatch: looking at the assets folder, checking a changed folder, rebuilding the level.
#include "framework/host/AssetWatch.hpp"
#include <algorithm>
#include <filesystem>
#include <vector>
#include "engine/app/Log.hpp"
#include "engine/app/Runtime.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/DataCheck.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/modules/TesselCommonException.hpp"

namespace Vorland::Tessel::Common::Host {

using namespace Vorland::Engine;
namespace LM = Vorland::Tessel::Common::LevelManagement;

namespace {
constexpr const char* kPlayerTag = "Player";
constexpr size_t kBannerChars = 150;

SceneObject* FindPlayer(Runtime& runtime) {
    for (const auto& scene : runtime.scenes()) {
        if (!scene->isLoaded()) continue;
        for (const auto& o : scene->objects())
            if (o->IsAlive() && o->activeInHierarchy() && o->CompareTag(kPlayerTag)) return o.get();
    }
    return nullptr;
}

// A loader that has a level in play and is not loading another, or null.
// (A game without the level service locator has no level to rebuild.)
LM::Loaders::ILevelLoader* PlayingLoader() {
    LM::Loaders::ILevelLoader* loader = nullptr;
    try {
        loader = LM::LevelServiceLocator::Instance().TryActiveLoader();
    } catch (const Core::TesselCommonException&) {
        return nullptr;
    }
    if (!loader || loader->IsLoading() || !loader->HasFirstLevelOfTheSessionLoaded()) return nullptr;
    return loader;
}
}  // namespace

AssetWatch::AssetWatch(Runtime& runtime) : runtime_(runtime), stamp_(Stamp()), next_(std::chrono::steady_clock::now() + kInterval) {}

// Every file under the folder with its size and time of last change; a file that cannot be read
// counts as changed (its entry says so), so a half-written file is looked at again.
std::string AssetWatch::Stamp() const {
    const std::filesystem::path& root = runtime_.Service<AssetDatabase>().root();
    std::vector<std::string> files;
    std::error_code walk;
    for (auto it = std::filesystem::recursive_directory_iterator(root, walk); !walk && it != std::filesystem::recursive_directory_iterator();
         it.increment(walk)) {
        std::error_code e1, e2;
        if (!it->is_regular_file(e1)) continue;
        const auto size = it->file_size(e1);
        const auto time = it->last_write_time(e2);
        files.push_back(it->path().string() + "|" + (e1 || e2 ? std::string("?") :
                        std::to_string(static_cast<unsigned long long>(size)) + "|" + std::to_string(static_cast<long long>(time.time_since_epoch().count()))));
    }
    if (walk) files.push_back("?" + walk.message());
    std::sort(files.begin(), files.end());
    std::string stamp;
    for (const std::string& f : files) stamp += f + "\n";
    return stamp;
}

void AssetWatch::Poll() {
    const auto now = std::chrono::steady_clock::now();
    if (now < next_) return;
    next_ = now + kInterval;
    std::string stamp = Stamp();
    if (stamp == stamp_) return;
    stamp_ = std::move(stamp);
    Apply();
}

void AssetWatch::Apply() {
    AssetDatabase& live = runtime_.Service<AssetDatabase>();
    // The new data on its own first: the running level and its assets stay as they are until it passes.
    std::vector<std::string> errors;
    try {
        AssetDatabase probe;
        probe.SetRoot(live.root());
        errors = CheckDesignerData(probe, false).errors;
    } catch (const std::exception& e) {
        errors.push_back(e.what());
    }
    if (!errors.empty()) {
        ++refusals_;
        lastError_ = errors.front();
        Log::Warning("--watch: the changed designer data has " + std::to_string(errors.size()) + " error" + (errors.size() == 1 ? "" : "s") +
                     "; the last good level keeps running:");
        for (const std::string& e : errors) Log::Warning("  " + e);
        ShowError(errors.front());
        return;
    }
    lastError_.clear();
    HideError();
    ++reloads_;
    live.SetRoot(live.root());  // forget what was read; what is loaded next comes from the new files
    if (LM::Loaders::ILevelLoader* loader = PlayingLoader()) {
        if (SceneObject* player = FindPlayer(runtime_)) placeBack_ = player->transform().position();
        Log::Info("--watch: the designer data changed; rebuilding the level being played");
        loader->ReloadCurrentLevel();
    } else {
        Log::Info("--watch: the designer data changed; the next level loaded reads it");
    }
}

void AssetWatch::OnLevelLoaded() {
    if (!placeBack_) return;
    if (SceneObject* player = FindPlayer(runtime_)) player->transform().setPosition(*placeBack_);
    placeBack_.reset();
}

void AssetWatch::ShowError(const std::string& text) {
    std::string shown = text.size() > kBannerChars ? text.substr(0, kBannerChars) + "..." : text;
    if (!banner_) {
        SceneObject* root = SceneObject::Create("WatchDataError");
        root->KeepAcrossScenes();
        auto* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = 10000;  // above every canvas of the game
        SceneObject* panel = SceneObject::Create("WatchDataErrorPanel");
        panel->transform().SetParent(&root->transform(), false);
        auto* rt = panel->AddComponent<RectTransform>();
        rt->anchorMin = {0, 1};
        rt->anchorMax = {1, 1};
        rt->pivot = {0.5f, 1};
        rt->sizeDelta = {-40, 260};
        rt->anchoredPosition = {0, -20};
        panel->AddComponent<Image>()->color = Color(0.55f, 0.08f, 0.08f, 0.92f);
        SceneObject* label = SceneObject::Create("WatchDataErrorText");
        label->transform().SetParent(&panel->transform(), false);
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->Stretch();
        lrt->sizeDelta = {-40, -30};
        auto* t = label->AddComponent<Text>();
        t->fontSize = 30;
        t->color = Color(1, 1, 1, 1);
        banner_ = root;
    }
    banner_->SetActive(true);
    if (Text* t = banner_->GetComponentInChildren<Text>(true)) t->text = "Designer data error (the last good level keeps running): " + shown;
}

void AssetWatch::HideError() {
    if (banner_) banner_->SetActive(false);
}

}  // namespace Vorland::Tessel::Common::Host
