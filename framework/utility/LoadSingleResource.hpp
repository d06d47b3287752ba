// Utils::LoadSingleResource<T>: the one asset of type T that the resources-folder lookup finds at a path.
#pragma once
#include <string>
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/assets/AssetDatabase.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::Utility::Utils {

// `path` names one asset or a folder of assets, relative to the root of any Resources folder (the
// run's AssetDatabase). Raises TesselCommonException when none or several are found.
template <class T>
T& LoadSingleResource(const std::string& path) {
    const auto found = Engine::Services().Get<Engine::AssetDatabase>().LoadAll<T>(path);
    if (found.empty())
        throw Core::TesselCommonException("No instances of " + GetFormattedName<T>() +
                                          " found! Make sure an instance exists under the root of a Resources folder.");
    if (found.size() > 1)
        throw Core::TesselCommonException("Multiple instances of " + GetFormattedName<T>() +
                                          " found! Make sure there is only one instance under the roots of all Resources folders combined.");
    return *found.front();
}

}  // namespace Vorland::Tessel::Common::Utility::Utils
