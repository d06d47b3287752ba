// TriggerEventAdapter: its designer-data type.
#include "framework/utility/TriggerEventAdapter.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"

namespace Vorland::Tessel::Common::Utility {

// Registers the component under its full type name and ties three field names to its event lists.
// The strings are the keys for designer data, so renaming a member must leave them unchanged.
VORLAND_REGISTER_TYPE(Engine::RegisterType<TriggerEventAdapter>("Vorland.Tessel.Common.Utility.TriggerEventAdapter")
                          .Field("triggerEntered", &TriggerEventAdapter::triggerEntered)
                          .Field("triggerStayed", &TriggerEventAdapter::triggerStayed)
                          .Field("triggerExited", &TriggerEventAdapter::triggerExited));

}  // namespace Vorland::Tessel::Common::Utility
