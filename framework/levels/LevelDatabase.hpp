// LevelDatabase<TDatabase, TLevel>: the ordered level list of a game, a singleton module per concrete database.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>
#include <fmt/format.h>
#include "engine/app/Log.hpp"
#include "framework/levels/ILevelDatabase.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/modules/SingletonModule.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::LevelManagement::Databases {

// A level is identified everywhere by its zero-based index into `Levels`. The first pass checks
// that levels are listed (an error line, nothing raised); the second pass registers the database
// with the LevelServiceLocator.
template <class TDatabase, class TLevel>
class LevelDatabase : public ModuleManagement::SingletonModule<TDatabase>, public ILevelDatabase {
public:
    // The level entries in play order; index 0 is the first level.
    virtual const std::vector<TLevel>& Levels() const = 0;

    int32_t LevelCount() const override { return static_cast<int32_t>(Levels().size()); }

    // `Levels[currentLevelIndex]`; an index outside 0 to LevelCount - 1 raises std::out_of_range.
    const TLevel& GetLevelWithIndex(int32_t currentLevelIndex) const {
        const auto& levels = Levels();
        if (currentLevelIndex < 0 || static_cast<size_t>(currentLevelIndex) >= levels.size())
            throw std::out_of_range(fmt::format("{0}: Level index {1} is out of range; the database has {2} levels.",
                                                FormattedDatabaseTypeName(), currentLevelIndex, levels.size()));
        return levels[static_cast<size_t>(currentLevelIndex)];
    }

protected:
    virtual void SetLevels(std::vector<TLevel> levels) = 0;

    // The concrete database's readable name ("SceneLevelDatabase"), computed once.
    static const std::string& FormattedDatabaseTypeName() { return Utility::Utils::GetFormattedName<TDatabase>(); }

    void Init() override {
        ModuleManagement::SingletonModule<TDatabase>::Init();
        if (LevelCount() > 0) return;
        Engine::Log::Error(fmt::format("{0}: Level count is {1}. Did you forget to register your levels on the level database?",
                                       FormattedBaseLogPrefix(), LevelCount()));
    }

    void InitSecondPass() override {
        ModuleManagement::SingletonModule<TDatabase>::InitSecondPass();
        LevelServiceLocator::Instance().RegisterActiveDatabase(this);
    }

private:
    static const std::string& FormattedBaseLogPrefix() {
        static const std::string prefix = FormattedDatabaseTypeName() + " (base)";
        return prefix;
    }
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Databases
