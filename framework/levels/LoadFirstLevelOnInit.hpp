// LoadFirstLevelOnInit: a scene component that asks the active level loader for the run's first level.
#pragma once
#include "framework/utility/InitActionBehaviour.hpp"

namespace Vorland::Tessel::Common::LevelManagement {

// At its action moment (by default its first frame) it calls LoadFirstLevel on the active loader
// once; without a registered loader that raises TesselCommonException.
class LoadFirstLevelOnInit final : public Utility::InitActionBehaviour {
protected:
    void PerformAction() override;
};

}  // namespace Vorland::Tessel::Common::LevelManagement
