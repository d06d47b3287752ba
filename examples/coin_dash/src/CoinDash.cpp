// Coin Dash's components, and their registration with the type registry so that scenes can name them.
#include "CoinDash.hpp"
#include <limits>
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/time/Time.hpp"
#include "framework/event_bus/EventBus.hpp"
#include "framework/levels/ILevelLoader.hpp"
#include "framework/levels/LevelServiceLocator.hpp"
#include "framework/levels/ProgressionManager.hpp"

namespace CoinDash {

using namespace Vorland::Engine;
namespace EB = Vorland::Tessel::Common::EventBus;
namespace LM = Vorland::Tessel::Common::LevelManagement;

// ---- DashPlayer ----

Vector3 DashPlayer::Steering() const {
    // Opposite keys cancel out, and two keys give a diagonal such as (1, 0, 1). The length is left
    // as it falls, because OnPhysicsStep normalizes the result.
    Vector3 dir{0, 0, 0};
    if (Input::GetKey(KeyCode::LeftArrow) || Input::GetKey(KeyCode::A)) dir.x -= 1;
    if (Input::GetKey(KeyCode::RightArrow) || Input::GetKey(KeyCode::D)) dir.x += 1;
    if (Input::GetKey(KeyCode::UpArrow) || Input::GetKey(KeyCode::W)) dir.z += 1;
    if (Input::GetKey(KeyCode::DownArrow) || Input::GetKey(KeyCode::S)) dir.z -= 1;
    if (!autopilot) return dir;
    // The autopilot: straight at the nearest coin still out.
    Vector3 here = sceneObject().transform().position();
    // Starting at the largest float lets the first coin found win the comparison; on a tie the
    // earlier one stays. When no coin is found, dir still holds the keys' direction, so steering
    // by hand works even with the autopilot on.
    float best = std::numeric_limits<float>::max();
    for (Coin* coin : Services().Get<SceneManager>().FindObjectsOfType<Coin>()) {
        Vector3 d = coin->sceneObject().transform().position() - here;
        // Height is dropped before measuring, so a coin above or below neither counts as farther
        // away nor pulls the sphere off its plane.
        d.y = 0;
        if (float len = d.magnitude(); len < best) {
            best = len;
            dir = d;
        }
    }
    return dir;
}

void DashPlayer::OnPhysicsStep() {
    auto* body = GetComponent<RigidBody>();
    if (!body) return;
    Vector3 dir = Steering();
    // Only the direction may matter: a diagonal (1, 0, 1) of length 1.41 becomes about (0.71, 0,
    // 0.71), and the autopilot's distance to its coin does not change the speed. Near-zero vectors
    // skip the division.
    if (dir.magnitude() > 1e-4f) dir = dir.normalized();
    body->MovePosition(sceneObject().transform().position() + dir * (speed * Time::fixedDeltaTime()));
}

// ---- Coin ----

void Coin::OnTriggerEnter(Collider& other) {
    if (!other.GetComponentInParent<DashPlayer>()) return;
    sceneObject().SetActive(false);  // taken once: a hidden coin reports no more triggers
    // Emit calls its listeners before it returns, so the coin is already inactive when they run,
    // even when this one completes the level.
    EB::EventBus<CoinCollectedEvent>::Emit(this, CoinCollectedEvent(value));
}

// ---- CoinCounter ----

Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryInt& CoinCounter::TotalCoins() {
    // Built at the first call and shared from then on, so main can ask for its key before any
    // CoinCounter exists.
    static Vorland::Tessel::Common::PlayerPrefsUtils::PlayerPrefsEntryInt entry("CoinDash.TotalCoins");
    return entry;
}

void CoinCounter::OnActivate() { EB::EventBus<CoinCollectedEvent>::AddListener({this, &CoinCounter::OnCoinCollected}); }

// Removal goes by equality, so this must name the same object and method as OnActivate; otherwise
// the bus, which outlives the scene, would keep calling this component.
void CoinCounter::OnDeactivate() { EB::EventBus<CoinCollectedEvent>::RemoveListener({this, &CoinCounter::OnCoinCollected}); }

void CoinCounter::OnCoinCollected(Object*, const CoinCollectedEvent& e) {
    // A negative timer means the level is still being played. From the win until the timer is
    // reset, further coins are neither counted nor added to the total.
    if (winTimer_ >= 0) return;
    ++taken_;
    // The total grows by the coin's value as each coin is taken, while taken_ counts coins: one
    // worth 5 adds 5 here and 1 there.
    TotalCoins().SetValue(TotalCoins().Value() + e.Value());
    if (taken_ < coinsToWin) return;
    // The win: the progression manager records it (and publishes LevelCompletedEvent), the menu shows.
    LM::LevelServiceLocator::Instance().ActiveProgressionManager().HandleLevelComplete(true, taken_);
    WinMenu::Open();
    // Zero starts the wait that OnFrame measures.
    winTimer_ = 0;
}

void CoinCounter::OnFrame() {
    if (winTimer_ < 0) return;
    winTimer_ += Time::deltaTime();
    if (winTimer_ >= nextLevelDelay) {
        // Reset before the load is requested, so the next frame does not request it again.
        winTimer_ = -1;
        LM::LevelServiceLocator::Instance().ActiveLoader().LoadNextLevel();
    }
}

// ---- registration: the names scenes use for these components, and their designer fields ----

VORLAND_REGISTER_TYPE(RegisterType<DashPlayer>("CoinDash.DashPlayer").Field("speed", &DashPlayer::speed));
VORLAND_REGISTER_TYPE(RegisterType<Coin>("CoinDash.Coin").Field("value", &Coin::value));
VORLAND_REGISTER_TYPE(RegisterType<WinMenu>("CoinDash.WinMenu"));
// Scenes refer to the quoted names, not the C++ members, so changing a string breaks the scenes
// that use it.
VORLAND_REGISTER_TYPE(RegisterType<CoinCounter>("CoinDash.CoinCounter")
                          .Field("coinsToWin", &CoinCounter::coinsToWin)
                          .Field("nextLevelDelay", &CoinCounter::nextLevelDelay));

}  // namespace CoinDash
