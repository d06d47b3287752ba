// CoinText and Dollar: the balance label and the pickup that reports its value when the character touches it.
#include "game/economy/CoinText.hpp"
#include <cmath>
#include <cstdio>
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/Collider.hpp"
#include "game/core/Bus.hpp"
#include "game/economy/PlayerPrefsEntries.hpp"

namespace Vorland::Game {

using Vorland::Engine::SceneObject;

VORLAND_REGISTER_TYPE(Vorland::Engine::RegisterType<CoinText>("Vorland.Game.CoinText").Field("coinText", &CoinText::coinText));
VORLAND_REGISTER_TYPE(Vorland::Engine::RegisterType<Dollar>("Vorland.Game.Dollar").Field("dollarPrice", &Dollar::dollarPrice, Vorland::Engine::Between(1, 1'000'000)));

std::string CoinText::FormatAmount(float amount) {
    // Shortest text that reads back as the same float, as the general format gives; "C" locale digits.
    char buf[64];
    if (std::isfinite(amount) && std::fabs(amount) < 1e7f && amount == std::trunc(amount)) {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(amount));
        std::string s = buf;
        return s == "-0" ? "0" : s;
    }
    for (int p = 1; p <= 9; ++p) {
        std::snprintf(buf, sizeof buf, "%.*G", p, static_cast<double>(amount));
        if (std::strtof(buf, nullptr) == amount) break;
    }
    return buf;
}

void CoinText::OnFirstFrame() { SetCoinText(static_cast<float>(PlayerPrefsEntries::Coin().Value())); }
void CoinText::OnActivate() { subscriptions_ += Subscribe<&CoinText::OnCoinAmountChanged>(this); }
void CoinText::OnDeactivate() { subscriptions_.Clear(); }

void CoinText::SetCoinText(float amount) { coinText->text = FormatAmount(amount); }

void CoinText::OnCoinAmountChanged(Vorland::Engine::Object*, const CoinAmountChangedEvent&) {
    SetCoinText(static_cast<float>(PlayerPrefsEntries::Coin().Value()));
}

void Dollar::OnCollisionEnter(const Vorland::Engine::Collision& collision) {
    // The other body's scene object: its rigid body's, or a static collider's own.
    SceneObject* other = collision.otherRigidBody ? &collision.otherRigidBody->sceneObject()
                         : collision.otherCollider ? &collision.otherCollider->sceneObject() : nullptr;
    if (!other || !other->CompareTag("Player")) return;
    Publish(this, DollarCollectedEvent(dollarPrice));
    Vorland::Engine::Object::Destroy(&sceneObject());
}

}  // namespace Vorland::Game
