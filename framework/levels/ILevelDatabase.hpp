// ILevelDatabase: a level database seen without its entry type.
#pragma once
#include <cstdint>

namespace Vorland::Tessel::Common::LevelManagement::Databases {

class ILevelDatabase {
public:
    virtual ~ILevelDatabase() = default;
    // Number of levels in the database.
    virtual int32_t LevelCount() const = 0;
};

}  // namespace Vorland::Tessel::Common::LevelManagement::Databases
