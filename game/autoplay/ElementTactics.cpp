// ElementTactics: the autoplayer's per-element rules.
#include "game/autoplay/ElementTactics.hpp"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/core/KeptSearch.hpp"
#include "game/elements/Elements.hpp"
#include "game/food/Food.hpp"
#include "game/player/Player.hpp"

namespace Vorland::Game::ElementTactics {

using namespace Vorland::Engine;

namespace {
// The active T in scene order; asked several times a frame, searched again only when the scene
// changed for T. Valid until the next All<T>().
template <class T>
const std::vector<T*>& All() {
    static KeptSearch<T> kept;
    return kept.Active(Services().Get<SceneManager>());
}
float FlatDistance(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
}  // namespace

void DropLocked(std::vector<Food*>& foods) {
    const std::vector<Gate*>& gates = All<Gate>();
    if (gates.empty()) return;
    std::erase_if(foods, [&](Food* f) { return std::any_of(gates.begin(), gates.end(), [f](Gate* g) { return g->Holds(*f); }); });
}

int OpenGates() {
    int n = 0;
    for (Gate* g : All<Gate>()) n += g->isOpen() ? 1 : 0;
    return n;
}

Food* Choose(const std::vector<Food*>& edible, Vector3 me, int previous) {
    Food* best = edible.front();
    float bestScore = std::numeric_limits<float>::max();
    for (Food* f : edible) {
        if (previous != 0 && f->GetInstanceID() == previous) return f;
        float score = FlatDistance(f->transform().position(), me);
        if (auto* golden = f->GetComponent<GoldenFood>()) score /= static_cast<float>(std::max(1, golden->multiplier));
        if (score < bestScore) bestScore = score, best = f;
    }
    return best;
}

std::optional<Vector3> Detour(const Player& player, Vector3 me, Vector3 to, bool eating) {
    if (eating) {
        for (FeastBell* bell : All<FeastBell>())
            if (!bell->rung()) return bell->transform().position();
        for (Magnet* magnet : All<Magnet>())
            if (!magnet->used()) return magnet->transform().position();
    }
    const float way = FlatDistance(me, to);
    if (player.speedFactor() > 1.0f || way < 8.0f) return std::nullopt;
    std::optional<Vector3> best;
    float bestDistance = 4.0f;
    for (SpeedPad* pad : All<SpeedPad>()) {
        const Vector3 p = pad->transform().position();
        const float d = FlatDistance(me, p);
        // Close, and ahead: passing it shortens what is left of the way.
        if (d < bestDistance && d > 0.3f && FlatDistance(p, to) < way - 1.0f) bestDistance = d, best = p;
    }
    return best;
}

Vector2 Dodge(Vector3 me, Vector2 dir) {
    for (Blocker* b : All<Blocker>()) {
        const Vector3 p = b->transform().position();
        const Vector2 off{p.x - me.x, p.z - me.z};
        const float d = off.magnitude();
        if (d > 2.8f || d < 1e-3f) continue;
        const Vector2 towards = off / d;
        // Only a roller ahead matters; one behind or beside is walked away from anyway.
        if (towards.x * dir.x + towards.y * dir.y < 0.2f) continue;
        // Step to the side that leads away from the roller, keeping some of the way forward.
        Vector2 side{-towards.y, towards.x};
        if (side.x * dir.x + side.y * dir.y < 0) side = side * -1.0f;
        Vector2 bent = side * 0.85f + dir * 0.15f - towards * 0.3f;
        const float len = bent.magnitude();
        return len > 1e-3f ? bent / len : dir;
    }
    return dir;
}

}  // namespace Vorland::Game::ElementTactics
