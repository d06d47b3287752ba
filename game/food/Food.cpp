// Food: the edibility test, the eaten announcement and the flight into the character's anchor.
#include "game/food/Food.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/tween/Tweens.hpp"
#include "game/core/Bus.hpp"
#include "game/events/GameEvents.hpp"

namespace Vorland::Game {

using namespace Vorland::Engine;

// The character calls GetFoodTrigger on touch; an edible item announces itself, moves under the
// character's anchor, shrinks and destroys itself. A Cake goes once it has no children left.
VORLAND_REGISTER_TYPE(RegisterType<Food>("Vorland.Game.Food").Field("price", &Food::price, Between(1, 1'000'000)).Field("size", &Food::size, Above(0, 10000)).Field("capacity", &Food::capacity, Between(0, 1'000'000)));
VORLAND_REGISTER_TYPE(RegisterType<Cake>("Vorland.Game.Cake"));

void Food::GetFoodTrigger(Transform& playerFoodTransform, float playerFoodMaxAmount, int32_t playerCapacityMaxAmount, int32_t collectedFood,
                          int32_t /*totalFoodPrice*/) {
    // A size equal to the limit passes, but a capacity equal to the limit does not: with a maximum
    // of 5, capacity 4 can be eaten and 5 cannot.
    bool edible = _isTrigger && size <= playerFoodMaxAmount && collectedFood < playerCapacityMaxAmount && capacity < playerCapacityMaxAmount;
    if (edible) {
        Publish(this, EatenFoodEvent(price, size, capacity));
        // Keeping the world position lets the jump start where the food lay; its local target of
        // zero then follows the moving anchor.
        transform().SetParent(&playerFoodTransform, true);
        PlayFoodAnimation();
        // Stops a second touch during the one-second flight from counting the food twice.
        _isTrigger = false;
    }
    if (collectedFood >= playerCapacityMaxAmount) Publish(this, SellCanvasOpenedEvent{});
}

void Food::PlayFoodAnimation() {
    // The scene may unload during the flight, so the callback checks a handle.
    Ref<SceneObject> self(&sceneObject());
    auto seq = Tweens::NewSequence();
    seq.Append(Tweens::LocalJump(transform(), Vector3::zero(), 1.0f, 1, 1.0f, false));
    seq.Join(Tweens::Scale(transform(), Vector3::zero(), 1.0f));
    seq.AppendCallback([self] {
        if (self) Object::Destroy(self.get());
    });
}

void Cake::OnFrame() {
    if (transform().childCount() == 0) Object::Destroy(&sceneObject());
}

}  // namespace Vorland::Game
