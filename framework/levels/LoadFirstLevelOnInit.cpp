// LoadFirstLevelOnInit: its action, and its designer-data type.
#include "framework/levels/LoadFirstLevelOnInit.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/levels/LevelServiceLocator.hpp"

namespace Vorland::Tessel::Common::LevelManagement {

// The loader is looked up when the action runs and is not held by the component, so it has to be
// registered by that moment, not already when the component is created.
void LoadFirstLevelOnInit::PerformAction() { LevelServiceLocator::Instance().ActiveLoader().LoadFirstLevel(); }

VORLAND_REGISTER_TYPE(Engine::RegisterType<LoadFirstLevelOnInit>("Vorland.Tessel.Common.LevelManagement.LoadFirstLevelOnInit")
                          .Field("actionTime", &LoadFirstLevelOnInit::actionTime));

}  // namespace Vorland::Tessel::Common::LevelManagement
