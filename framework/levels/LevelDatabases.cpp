// Designer-data registration of the two level databases.
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/levels/SceneLevelDatabase.hpp"
#include "framework/levels/TemplateLevelDatabase.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Databases {

VORLAND_REGISTER_TYPE(Engine::RegisterType<TemplateLevelDatabase>("Vorland.Tessel.Common.LevelManagement.Databases.TemplateLevelDatabase")
                          .Field("levels", &TemplateLevelDatabase::levels));
VORLAND_REGISTER_TYPE(Engine::RegisterType<SceneLevelDatabase>("Vorland.Tessel.Common.LevelManagement.Databases.SceneLevelDatabase")
                          .Field("levels", &SceneLevelDatabase::levels));

}  // namespace Vorland::Tessel::Common::LevelManagement::Databases
