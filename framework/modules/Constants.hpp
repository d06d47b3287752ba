// Constants: the framework's name, its standard error text and the keys of its persistent progress values.
#pragma once

namespace Vorland::Tessel::Common::Core {

struct Constants {
    static constexpr const char* Vorland = "Vorland";
    static constexpr const char* FrameworkName = "Vorland.Tessel.Common";

    struct Errors {
        static constexpr const char* InternalFramework =
            "This is an internal error in the Vorland.Tessel.Common framework. Please report it as soon as possible.";

    private:
        static constexpr const char* PleaseReport = "Please report it as soon as possible.";
    };

    // Each key is "Vorland.Tessel.Common__" followed by the value's name.
    struct PlayerPrefsKeys {
        static constexpr const char* LastSuccessfulLevelIndex = "Vorland.Tessel.Common__LastSuccessfulLevelIndex";
        static constexpr const char* DidCompleteAtLeastOnce = "Vorland.Tessel.Common__DidCompleteAtLeastOnce";
        static constexpr const char* LastSuccessfulVirtualLevelIndex = "Vorland.Tessel.Common__LastSuccessfulVirtualLevelIndex";

    private:
        static constexpr const char* PrefsKeyPrefix = "Vorland.Tessel.Common__";
    };
};

}  // namespace Vorland::Tessel::Common::Core
