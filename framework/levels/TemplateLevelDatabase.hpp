// TemplateLevelDatabase: levels as object templates, instantiated by the template level loader.
#pragma once
#include <string_view>
#include <vector>
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/core/Ref.hpp"
#include "framework/levels/LevelDatabase.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Databases {

class TemplateLevelDatabase final : public LevelDatabase<TemplateLevelDatabase, Engine::Ref<Engine::ObjectTemplate>> {
public:
    static constexpr std::string_view TypeName = "TemplateLevelDatabase";
    static constexpr std::string_view MenuName = "Vorland/TemplateLevelDatabase";

    const std::vector<Engine::Ref<Engine::ObjectTemplate>>& Levels() const override { return levels; }

    // Designer-set ("levels": [{"asset": "Templates/Level1"}, ...]); empty in a new asset.
    std::vector<Engine::Ref<Engine::ObjectTemplate>> levels;

protected:
    void SetLevels(std::vector<Engine::Ref<Engine::ObjectTemplate>> newLevels) override { levels = std::move(newLevels); }
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Databases
