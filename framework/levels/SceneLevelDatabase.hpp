// SceneLevelDatabase: levels as scene references, loaded by the scene level loader.
#pragma once
#include <string_view>
#include <vector>
#include "engine/assets/SceneReference.hpp"
#include "framework/levels/LevelDatabase.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Databases {

class SceneLevelDatabase final : public LevelDatabase<SceneLevelDatabase, Engine::SceneReference> {
public:
    static constexpr std::string_view TypeName = "SceneLevelDatabase";
    static constexpr std::string_view MenuName = "Vorland/SceneLevelDatabase";

    const std::vector<Engine::SceneReference>& Levels() const override { return levels; }

    // Designer-set ("levels": [{"scene": "Scenes/Level1"}, ...]); empty in a new asset.
    std::vector<Engine::SceneReference> levels;

protected:
    void SetLevels(std::vector<Engine::SceneReference> newLevels) override { levels = std::move(newLevels); }
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Databases
