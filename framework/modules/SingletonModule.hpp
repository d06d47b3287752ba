// SingletonModule<T>: a module that registers itself for its type in the first pass and is reached through T::Instance().
#pragma once
#include <concepts>
#include <string>
#include "engine/core/RunLocal.hpp"
#include "engine/core/Ref.hpp"
#include "framework/modules/Module.hpp"
#include "framework/modules/ModuleRegistry.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::ModuleManagement {

// T is the concrete module itself: `class X final : public SingletonModule<X>`. Each T has its own
// registration, a Ref so that a destroyed module asset counts as absent. Nothing unregisters a
// module; a second registration while the first is live is refused.
template <class T>
class SingletonModule : public Module {
public:
    // The registered module; raises TesselCommonException(NoInstanceExceptionMessage()) when none
    // is live. One static read and the liveness test: no lookup, no allocation.
    static T& Instance() {
        if (T* instance = InstanceSlot().get()) [[likely]]
            return *instance;
        ThrowNoInstance();
    }

    // The texts of T, each computed once, on first use.
    static const std::string& FormattedTypeName() { return Utility::TypeName<T>::Get(); }
    static const std::string& NoInstanceExceptionMessage() {
        static const std::string text = "No instances of " + FormattedTypeName() +
                                        " is registered! Make sure you have an instance registered on the ModuleRegistry.";
        return text;
    }
    static const std::string& MultipleInstanceExceptionMessage() {
        static const std::string text = "An instance of " + FormattedTypeName() +
                                        " was already registered! Make sure you have only one of it registered on the ModuleRegistry.";
        return text;
    }
    // Texts for editor tooling that resolves modules without the bootstrap (not built in this program).
    static const std::string& EditorNoInstanceExceptionMessage() {
        static const std::string text =
            "No instances of " + FormattedTypeName() +
            " is registered! Make sure you have an instance registered on the ModuleRegistry. If you do, you can use the toolbox "
            "on the module to resolve that module only in editor-time. You can also use the toolbox of the ModuleRegistry and "
            "resolve all the modules registered on it in editor-time.";
        return text;
    }
    static const std::string& EditorUsageWarningMessage() {
        static const std::string text =
            FormattedTypeName() + ": Returning the already-resolved instance in the Editor. Be aware that this may have unintended side-effects.";
        return text;
    }

protected:
    SingletonModule() { static_assert(std::derived_from<T, SingletonModule<T>>, "a singleton module X derives from SingletonModule<X>"); }

    // Registration: refused (the first module stays, this one's Init does not run) when a live
    // module of T is registered already.
    void Bootstrap() final {
        if (InstanceSlot()) throw Core::TesselCommonException(MultipleInstanceExceptionMessage());
        InstanceSlot() = Engine::Ref<T>(static_cast<T*>(this));
        this->Init();
    }

private:
    static bool IsInstance(const Module* m) { return dynamic_cast<const T*>(m) != nullptr; }
    // Out of line, so that Instance() stays a load and a test where it is inlined.
    [[noreturn, gnu::noinline, gnu::cold]] static void ThrowNoInstance() {
        throw Core::TesselCommonException(ModuleRegistry::MissingInstanceMessage(NoInstanceExceptionMessage(), FormattedTypeName(), &IsInstance));
    }

    // The registration, one per run (RunLocal): a run never sees the modules of another.
    struct Registration {
        Engine::Ref<T> instance;
    };
    static Engine::Ref<T>& InstanceSlot() { return Engine::RunLocal<Registration>::Get().instance; }
};

}  // namespace Vorland::Tessel::Common::ModuleManagement
