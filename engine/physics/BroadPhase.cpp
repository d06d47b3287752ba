// Broad phase: candidate pairs of body colliders with each other (a sweep along X) and with static
// colliders (the solid and trigger grids, through each body collider's neighbourhood kept between steps).
#include <cmath>
#include "engine/physics/PhysicsStep.hpp"

namespace Vorland::Engine {

void PhysicsStep::GatherPairs(StepContext& s, bool solid) {
    auto& im = s.im;
    im.candidates.clear();
    auto& boxes = im.sweepBoxes;
    boxes.clear();
    for (uint32_t i : im.bodyProxies) {
        Bounds b = im.proxies[i].box;
        if (solid) {
            float grow = im.SpeedOf(i) * s.dt + kSpeculativeExtra;
            b.extents += Vector3(grow, grow, grow);
        }
        boxes.push_back(b);
    }
    // A static collider whose trigger flag changed since it was binned sits in the other grid: it
    // is re-binned at the next step, and left out of this one's pairs of the wrong kind.
    auto pairWith = [&](uint32_t i, bool iTrigger, UniformGrid& grid, const Bounds& box) {
        if (grid.size() == 0) return;
        auto& proxy = im.proxies[i];
        grid.Query(&grid == &s.solids ? proxy.keptSolids : proxy.keptTriggers, box, [&](uint32_t j) {
            const bool jTrigger = im.proxies[j].collider->isTrigger;
            if (jTrigger != im.proxies[j].trigger) {
                im.MarkDirty(j);
                if (solid ? jTrigger : !(iTrigger || jTrigger)) return;
            }
            im.candidates.push_back({im.KeyOf(i, j), im.Ordered(i, j)});
        });
    };
    for (size_t k = 0; k < im.bodyProxies.size(); ++k) {
        uint32_t i = im.bodyProxies[k];
        bool trigger = im.proxies[i].collider->isTrigger;
        if (solid) {
            if (!trigger) pairWith(i, trigger, s.solids, boxes[k]);
        } else {
            // A body trigger meets every static collider; a solid body collider only static triggers.
            if (trigger) pairWith(i, trigger, s.solids, boxes[k]);
            pairWith(i, trigger, s.triggers, boxes[k]);
        }
    }
    auto& sweep = im.sweep;
    sweep.clear();
    for (size_t k = 0; k < boxes.size(); ++k) {
        float x = boxes[k].min().x;
        sweep.push_back({std::isnan(x) ? -INFINITY : x, static_cast<uint32_t>(k)});  // NaN would break the sort's ordering
    }
    // Ties broken by registration order (bodyProxies is in it), so the pairs come out the same way every run.
    if (sweep.size() > 1)
        std::sort(sweep.begin(), sweep.end(), [](auto& x, auto& y) { return x.first != y.first ? x.first < y.first : x.second < y.second; });
    for (size_t a = 0; a < sweep.size(); ++a) {
        const uint32_t ki = sweep[a].second;
        const uint32_t i = im.bodyProxies[ki];
        const Bounds& bi = boxes[ki];
        const float maxX = bi.max().x;
        for (size_t b = a + 1; b < sweep.size() && sweep[b].first <= maxX; ++b) {
            const uint32_t kj = sweep[b].second;
            const uint32_t j = im.bodyProxies[kj];
            if (im.proxies[i].body == im.proxies[j].body) continue;
            bool anyTrigger = im.proxies[i].collider->isTrigger || im.proxies[j].collider->isTrigger;
            if (solid == anyTrigger) continue;
            if (!bi.Intersects(boxes[kj])) continue;
            im.candidates.push_back({im.KeyOf(i, j), im.Ordered(i, j)});
        }
    }
    if (im.candidates.size() > 1) {
        std::sort(im.candidates.begin(), im.candidates.end(), [](auto& x, auto& y) { return x.first < y.first; });
        im.candidates.erase(std::unique(im.candidates.begin(), im.candidates.end(), [](auto& x, auto& y) { return x.first == y.first; }),
                            im.candidates.end());
    }
    s.stats.candidatePairs += im.candidates.size();
}

}  // namespace Vorland::Engine
