// DestroyOnInit: removes its own scene object at its init moment, with a warning in the log first.
#pragma once
#include "framework/utility/InitActionBehaviour.hpp"

namespace Vorland::Tessel::Common::Utility {

class DestroyOnInit : public InitActionBehaviour {
public:
    DestroyOnInit() { actionTime = ComponentInitEventType::FirstFrame; }

    // Designer-set: true = immediate destruction, false = the ordinary one at the end of the frame.
    bool immediate = false;

protected:
    void PerformAction() override;
};

}  // namespace Vorland::Tessel::Common::Utility
