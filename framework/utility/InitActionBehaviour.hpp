// InitActionBehaviour: a component that runs one action at a lifecycle moment the designer chooses.
#pragma once
#include "engine/assets/EnumNames.hpp"
#include "engine/core/Component.hpp"

namespace Vorland::Tessel::Common::Utility {

enum class ComponentInitEventType : int32_t { Creation = 0, Activation = 1, FirstFrame = 2 };
VORLAND_ENUM_NAMES(ComponentInitEventType, {"Creation", ComponentInitEventType::Creation},
                   {"Activation", ComponentInitEventType::Activation}, {"FirstFrame", ComponentInitEventType::FirstFrame})

// PerformAction runs at creation (once), at every activation, or at the first frame (once),
// as actionTime says. Nothing remembers whether it ran. A derived component that also reacts to
// one of these moments calls this class's version of it.
class InitActionBehaviour : public Engine::Behaviour {
public:
    // Designer-set.
    ComponentInitEventType actionTime = ComponentInitEventType::FirstFrame;

protected:
    virtual void PerformAction() = 0;

    void OnCreate() override;
    void OnActivate() override;
    void OnFirstFrame() override;
};

}  // namespace Vorland::Tessel::Common::Utility
