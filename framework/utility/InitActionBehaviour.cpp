// InitActionBehaviour: the three moments, each matched against actionTime.
#include "framework/utility/InitActionBehaviour.hpp"

namespace Vorland::Tessel::Common::Utility {

// The three handlers test different values, so a fixed actionTime fires from just one of them;
// changing it between moments can run the action twice or not at all.
void InitActionBehaviour::OnCreate() {
    if (actionTime == ComponentInitEventType::Creation) PerformAction();
}
void InitActionBehaviour::OnActivate() {
    if (actionTime == ComponentInitEventType::Activation) PerformAction();
}
void InitActionBehaviour::OnFirstFrame() {
    if (actionTime == ComponentInitEventType::FirstFrame) PerformAction();
}

}  // namespace Vorland::Tessel::Common::Utility
