// TriggerEventAdapter: forwards its scene object's trigger contacts to three designer-bound event lists.
#pragma once
#include "engine/core/Component.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/ui/EventList.hpp"

namespace Vorland::Tessel::Common::Utility {

// Each list is raised with the other collider; a list with no entries does nothing.
class TriggerEventAdapter : public Engine::Behaviour {
public:
    using ColliderEvent = Engine::EventListT<Engine::Collider&>;

    // Designer-bound.
    ColliderEvent triggerEntered;
    // Raised once per physics step while the other collider stays inside.
    ColliderEvent triggerStayed;
    ColliderEvent triggerExited;

protected:
    void OnTriggerEnter(Engine::Collider& other) override { triggerEntered.Invoke(other); }
    void OnTriggerStay(Engine::Collider& other) override { triggerStayed.Invoke(other); }
    void OnTriggerExit(Engine::Collider& other) override { triggerExited.Invoke(other); }
};

}  // namespace Vorland::Tessel::Common::Utility
