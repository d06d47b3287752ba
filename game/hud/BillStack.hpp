// BillStack: lays a new dollar pickup on a neat stack where it appears instead of letting it
// tumble away, so a sale reads as a pile of cash on the floor. Designer data on the pickup's
// template: pickups made at one spot fill `columns` side by side, then the next layer up; a slot
// freed by a pickup collected is the next one filled. The pickup is held still (kinematic) and is
// still collected by the character's touch, as any pickup is.
#pragma once
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace Vorland::Game {

class BillStack : public Vorland::Engine::Behaviour {
public:
    int columns = 3;
    float columnSpacing = 0.62f;  // world units between columns, along x
    float layerHeight = 0.13f;    // world units per layer
    float groundHeight = 0.0f;    // height of the floor the stack stands on

    // The slot this pickup holds (0 is the first on the floor).
    int slot() const { return slot_; }

protected:
    void OnCreate() override;
    void OnDestroyed() override;

private:
    int slot_ = -1;
    Vorland::Engine::Vector3 origin_;
    static std::vector<Vorland::Engine::Ref<BillStack>>& Live();
};

}  // namespace Vorland::Game
