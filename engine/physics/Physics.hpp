// Physics: the static façade over the running physics world: ray casts, overlap queries, gravity, layer matrix.
#pragma once
#include <cstdint>
#include <limits>
#include <vector>
#include "engine/math/Vector3.hpp"
#include "engine/physics/RaycastHit.hpp"

namespace Vorland::Engine {

class Collider;

// Every call goes to the running host's physics world (so it throws InvalidOperationException when no
// runtime runs). A layer mask has bit n set to include layer n (0..31); a collider's layer is its scene
// object's. Queries see colliders as they are posed now (transforms moved since the last step included).
class Physics {
public:
    static constexpr int32_t AllLayers = -1;
    static constexpr int32_t DefaultRaycastLayers = AllLayers;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within maxDistance. The direction need not be unit length; a zero or
    // non-finite direction, or a negative or NaN maxDistance, finds nothing. Triggers are hit unless
    // hitTriggers is false. A ray that starts inside a collider hits it at distance 0.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                        int32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity, int32_t layerMask = DefaultRaycastLayers,
                        bool hitTriggers = true);
    // Every hit, nearest first (ties in the order the colliders registered).
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                                              int32_t layerMask = DefaultRaycastLayers, bool hitTriggers = true);
    // Colliders overlapping the sphere (touching counts), in the order they registered.
    static std::vector<Collider*> OverlapSphere(Vector3 center, float radius, int32_t layerMask = AllLayers, bool hitTriggers = true);

    // Metres per second squared; (0, -9.81, 0) by default.
    static Vector3 gravity();
    static void setGravity(Vector3 g);

    // The layer collision matrix: colliders on ignored layer pairs neither collide nor report triggers.
    // Layers outside 0..31 throw ArgumentOutOfRangeException.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace Vorland::Engine
