// Food and Cake: edible items that fly into the character, and containers that vanish when emptied.
#pragma once
#include <cstdint>
#include "engine/core/Component.hpp"
#include "engine/core/Transform.hpp"

namespace Vorland::Game {

// Implemented by food; called by the character when it touches the food.
class IFoodInteractable {
public:
    virtual ~IFoodInteractable() = default;
    virtual void GetFoodTrigger(Vorland::Engine::Transform& playerFoodTransform, float playerFoodMaxAmount, int32_t playerCapacityMaxAmount,
                                int32_t collectedFood, int32_t totalFoodPrice) = 0;
};

class Food : public Vorland::Engine::Behaviour, public IFoodInteractable {
public:
    int32_t price = 10;
    float size = 0;
    int32_t capacity = 0;

    void GetFoodTrigger(Vorland::Engine::Transform& playerFoodTransform, float playerFoodMaxAmount, int32_t playerCapacityMaxAmount,
                        int32_t collectedFood, int32_t totalFoodPrice) override;
    // Jump into the anchor while shrinking to nothing over 1 s, then destroy the food.
    void PlayFoodAnimation();
    bool isTrigger() const { return _isTrigger; }

private:
    bool _isTrigger = true;
};

class Cake : public Vorland::Engine::Behaviour {
protected:
    void OnFrame() override;
};

}  // namespace Vorland::Game
