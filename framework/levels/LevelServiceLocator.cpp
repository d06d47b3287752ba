// LevelServiceLocator: the three registrations and their guarded accessors.
#include "framework/levels/LevelServiceLocator.hpp"
#include <string>
#include "engine/app/Log.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "framework/levels/ProgressionManager.hpp"
#include "framework/levels/RuntimeTypeName.hpp"

namespace Vorland::Tessel::Common::LevelManagement {

using Core::TesselCommonException;
using Engine::Log;
using Engine::Object;
using Engine::Ref;

namespace {
// Keeps one active loader, database and progression manager, and lets other code look them up.
// Loaders and databases share one registration template that differs only in these messages, while
// the manager has its own version built on an engine reference. A repeated registration is ignored
// with a warning, and a second, different service raises an exception and leaves the first in
// place. Lookups come in pairs: the Try form may return null, and the other form turns that null
// into an exception. Services must therefore register before anyone uses the throwing form.
struct Texts {
    const char* same;
    const char* multiple;
    // Left with an open parenthesis because the runtime type name and the closing one are appended
    // when logging.
    const char* registering;
};
constexpr Texts kLoaderTexts{
    "LevelServiceLocator: The same level loader is trying to register itself again. Ignoring.",
    "LevelServiceLocator: Multiple level loaders detected! Check the module registry and make sure there is only one level loader registered.",
    "LevelServiceLocator: Registering level loader ("};
constexpr Texts kDatabaseTexts{
    "LevelServiceLocator: The same level database is trying to register itself again. Ignoring.",
    "LevelServiceLocator: Multiple level databases detected! Check the module registry and make sure there is only one level database registered.",
    "LevelServiceLocator: Registering level database ("};
constexpr Texts kManagerTexts{
    "LevelServiceLocator: The same progression manager is trying to register itself again. Ignoring.",
    "LevelServiceLocator: Multiple progression managers detected! Check the module registry and make sure there is only one progression manager registered.",
    "LevelServiceLocator: Registering progression manager ("};

// Identity of a service: the engine object it is (dead or alive), else its address.
template <class I, class HeldT>
bool SameIdentity(const HeldT& held, I* offered) {
    // The interface pointer may address a different part of the object than its Object base, so
    // the cast finds that base, or gives null for a service that is not an engine object.
    auto* object = dynamic_cast<Object*>(offered);
    // One engine object on either side is enough to compare by reference; plain addresses decide
    // only when neither side has one.
    if (object || !held.object.IsEmpty()) return held.object == Ref<Object>(object);
    return held.service == offered;
}

template <class I, class HeldT>
void Register(HeldT& held, I* offered, const Texts& texts) {
    // This must come before the check for a second service, or a harmless repeat would raise.
    // Offering null to an empty slot also counts as the same and ends here, so the type name below
    // is not asked of a null pointer.
    if (SameIdentity(held, offered)) {
        Log::Warning(texts.same);
        return;
    }
    // Thrown before either field is written, so the earlier registration stays intact.
    if (held.service) throw TesselCommonException(texts.multiple);
    Log::Info(std::string(texts.registering) + RuntimeTypeName(offered) + ")");
    held.service = offered;
    // Both fields are set together because SameIdentity reads both; for a service that is not an
    // engine object this one stays empty and the address identifies it.
    held.object = Ref<Object>(dynamic_cast<Object*>(offered));
}
}  // namespace

void LevelServiceLocator::RegisterActiveLoader(Loaders::ILevelLoader* levelLoader) { Register(activeLoader_, levelLoader, kLoaderTexts); }

// LevelDatabase calls this in its second initialization pass, whereas LevelLoader registers in the
// first, so a lookup made during the first pass can find a loader but no database.
void LevelServiceLocator::RegisterActiveDatabase(Databases::ILevelDatabase* levelDatabase) {
    Register(activeDatabase_, levelDatabase, kDatabaseTexts);
}

void LevelServiceLocator::RegisterActiveProgressionManager(ProgressionManager* progressionManager) {
    // Engine equality: a destroyed manager equals none, so it counts as not held.
    const Ref<ProgressionManager> offered(progressionManager);
    // Two empty references match explicitly, so null offered to an empty slot only logs a warning.
    const bool same = (!offered && !activeProgressionManager_) || (offered && offered == activeProgressionManager_);
    if (same) {
        Log::Warning(kManagerTexts.same);
        return;
    }
    // A destroyed manager tests as false here, so its successor can take the slot without an
    // error.
    if (activeProgressionManager_) throw TesselCommonException(kManagerTexts.multiple);
    Log::Info(std::string(kManagerTexts.registering) + RuntimeTypeName(progressionManager) + ")");
    activeProgressionManager_ = offered;
}

Loaders::ILevelLoader* LevelServiceLocator::TryActiveLoader() const { return activeLoader_.Get(); }
Databases::ILevelDatabase* LevelServiceLocator::TryActiveDatabase() const { return activeDatabase_.Get(); }
ProgressionManager* LevelServiceLocator::TryActiveProgressionManager() const { return activeProgressionManager_.get(); }

// The reference returned is not owned by the caller.
Loaders::ILevelLoader& LevelServiceLocator::ActiveLoader() const {
    if (auto* loader = TryActiveLoader()) return *loader;
    throw TesselCommonException(
        "LevelServiceLocator: No level loader is registered. Make sure a level loader is listed on the ModuleRegistry after the LevelServiceLocator.");
}

Databases::ILevelDatabase& LevelServiceLocator::ActiveDatabase() const {
    if (auto* database = TryActiveDatabase()) return *database;
    throw TesselCommonException("LevelServiceLocator: No level database is registered. Make sure a level database is listed on the ModuleRegistry.");
}

// LevelLoader's SmartLoad relies on this raising before it starts a load, so a missing manager
// leaves the loader unchanged.
ProgressionManager& LevelServiceLocator::ActiveProgressionManager() const {
    if (auto* manager = TryActiveProgressionManager()) return *manager;
    throw TesselCommonException(
        "LevelServiceLocator: No progression manager is registered. Make sure a ProgressionManager is listed on the ModuleRegistry after the LevelServiceLocator.");
}

// No field readers are attached: the three slots are filled through the Register calls at run
// time.
VORLAND_REGISTER_TYPE(Engine::RegisterType<LevelServiceLocator>("Vorland.Tessel.Common.LevelManagement.LevelServiceLocator"));

}  // namespace Vorland::Tessel::Common::LevelManagement
