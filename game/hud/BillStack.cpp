// BillStack: places each new pickup in the lowest free slot of the stack at its spawn point.
#include "game/hud/BillStack.hpp"
#include <algorithm>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/RunLocal.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/physics/RigidBody.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

VORLAND_REGISTER_TYPE(RegisterType<BillStack>("Vorland.Game.BillStack")
                          .Field("columns", &BillStack::columns, Between(1, 100))
                          .Field("columnSpacing", &BillStack::columnSpacing, Between(0, 100))
                          .Field("layerHeight", &BillStack::layerHeight, Between(0, 100))
                          .Field("groundHeight", &BillStack::groundHeight, Between(-1e5, 1e5)));

namespace {
// The stacks of the run being hosted (one list per run, so that two runs' stacks never meet).
struct LiveBillStacks {
    std::vector<Ref<BillStack>> stacks;
};
}  // namespace

std::vector<Ref<BillStack>>& BillStack::Live() { return RunLocal<LiveBillStacks>::Get().stacks; }

void BillStack::OnCreate() {
    origin_ = transform().position();
    // Stacks are told apart by their spawn point.
    // Handles, not pointers: a pickup gone with its scene (or its host) counts as absent.
    std::erase_if(Live(), [](const Ref<BillStack>& b) { return !b; });
    std::vector<int> taken;
    for (const Ref<BillStack>& other : Live())
        if (Vector3::SqrDistance(other->origin_, origin_) < 0.25f) taken.push_back(other->slot_);
    std::sort(taken.begin(), taken.end());
    int slot = 0;
    for (int s : taken) {
        if (s != slot) break;
        ++slot;
    }
    slot_ = slot;
    Live().emplace_back(this);
    const int cols = std::max(1, columns);
    const int layer = slot / cols, column = slot % cols;
    const float across = (static_cast<float>(column) - static_cast<float>(cols - 1) * 0.5f) * columnSpacing;
    // Each layer turns a little, as a hand-made pile would.
    const float turn = (layer % 2 == 0 ? 1.0f : -1.0f) * 4.0f + static_cast<float>((slot * 7) % 5) - 2.0f;
    transform().SetPositionAndRotation({origin_.x + across, groundHeight + layerHeight * (0.5f + static_cast<float>(layer)), origin_.z},
                                       Quaternion::Euler(0, turn, 0));
    if (auto* body = sceneObject().GetComponent<RigidBody>()) {
        body->isKinematic = true;
        body->useGravity = false;
        body->velocity = {0, 0, 0};
    }
}

void BillStack::OnDestroyed() {
    std::erase_if(Live(), [this](const Ref<BillStack>& b) { return !b || b.get() == this; });
}

}  // namespace Vorland::Game
