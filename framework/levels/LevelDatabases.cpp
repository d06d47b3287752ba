// Designer-data registration of the two level databases.
#include <type_traits>
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/levels/SceneLevelDatabase.hpp"
#include "framework/levels/TemplateLevelDatabase.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Databases {

namespace {
// Every level names what to load: an empty entry would fail only when play reaches it.
template <class Db, class Entry>
void ReadLevels(std::vector<Entry>& levels, const nlohmann::json& j, Engine::LoadContext& ctx, const char* example) {
    // The whole list is read before any entry is checked, so the loop below sees only entries that
    // this reader produced. An empty list passes here, since the loop then has nothing to test.
    Engine::FieldReader<std::vector<Entry>>::Read(levels, j, ctx);
    for (size_t i = 0; i < levels.size(); ++i) {
        bool empty = false;
        // A scene reference is a value that counts as empty when its path is blank, while the
        // template entry is tested through its own boolean conversion.
        if constexpr (std::is_same_v<Entry, Engine::SceneReference>) empty = levels[i].scenePath.empty();
        else empty = !levels[i];
        if (empty) {
            // The scope object must stay alive across Fail, so that the context is inside entry i
            // when the failure is raised: with three levels and a blank second one, i is 1.
            auto s = ctx.Enter(i);
            ctx.Fail(std::string("a level must name ") + example + ", got null");
        }
    }
}
}  // namespace

VORLAND_REGISTER_TYPE(Engine::RegisterType<TemplateLevelDatabase>("Vorland.Tessel.Common.LevelManagement.Databases.TemplateLevelDatabase")
                          .Custom("levels", [](TemplateLevelDatabase& d, const nlohmann::json& j, Engine::LoadContext& ctx) {
                              // The example text ends up in the failure message, between "a level
                              // must name" and "got null".
                              ReadLevels<TemplateLevelDatabase>(d.levels, j, ctx, "an object template ({\"asset\": \"Templates/Level1\"})");
                          }));
VORLAND_REGISTER_TYPE(Engine::RegisterType<SceneLevelDatabase>("Vorland.Tessel.Common.LevelManagement.Databases.SceneLevelDatabase")
                          .Custom("levels", [](SceneLevelDatabase& d, const nlohmann::json& j, Engine::LoadContext& ctx) {
                              ReadLevels<SceneLevelDatabase>(d.levels, j, ctx, "a scene ({\"scene\": \"Scenes/Level1\"})");
                          }));

}  // namespace Vorland::Tessel::Common::LevelManagement::Databases
