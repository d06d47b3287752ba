// MultiInstanceModule<T>: a module that registers nothing; it may be listed several times and is reached through references.
#pragma once
#include <concepts>
#include <string>
#include "framework/modules/Module.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

// T is the concrete module itself; every listed copy gets both passes.
template <class T>
class MultiInstanceModule : public Module {
public:
    static const std::string& FormattedTypeName() { return Utility::TypeName<T>::Get(); }

protected:
    MultiInstanceModule() {
        static_assert(std::derived_from<T, MultiInstanceModule<T>>, "a multi-instance module X derives from MultiInstanceModule<X>");
    }
};

}  // namespace Vorland::Tessel::Common::ModuleManagement
