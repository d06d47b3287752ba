// FoodGuide: where to go next — the "food left" bar under the coins, the flat arrow at the
// character's feet (to the sell spot when full, else to the nearest food), and markers at the
// screen edge for the nearest food out of view.
#pragma once
#include <array>
#include <vector>
#include "engine/math/Color.hpp"
#include "engine/scene3d/MeshRenderer.hpp"
#include "game/hud/HudContext.hpp"
#include "game/hud/HudWidgets.hpp"

namespace Vorland::Game {

class Gate;

class Food;

class FoodGuide {
public:
    void Build(HudContext& ctx);
    // Once per frame, after the frame's movement.
    void Update(HudContext& ctx, const HudWidgets::Projector& projector, float dt);
    // Food eaten or the food parent changed: the list of waiting food is read again.
    void MarkDirty() { dirty_ = true; }
    void SetVisible(bool visible);

    // Food items still waiting to be eaten, and the most there were in this level.
    int foodLeft() const { return static_cast<int>(spots_.size()); }
    int foodTotal() const { return total_; }
    // What the arrow points at (empty while it is hidden), and markers showing.
    const Vorland::Engine::Transform* arrowTarget() const;
    int markersShowing() const { return markersShowing_; }
    bool arrowShowing() const;

private:
    struct Spot {
        Vorland::Engine::Ref<Food> food;
        Vorland::Engine::Vector3 position;
        Vorland::Engine::Color color;
        bool locked = false;  // behind a gate still closed: counted, not pointed at
    };
    void Rebuild(const HudContext& ctx);
    void AddSpot(Vorland::Engine::Transform& t);
    void UpdateBar();
    void FindNearest(Vorland::Engine::Vector3 at);
    // `at`: the character's position this frame.
    void UpdateArrow(HudContext& ctx, Vorland::Engine::Vector3 at);
    void UpdateMarkers(const HudContext& ctx, const HudWidgets::Projector& projector, Vorland::Engine::Vector3 at);

    std::vector<Spot> spots_;
    // The spots' ground positions side by side for the nearest-food pass (locked ones infinitely far).
    std::vector<float> spotX_, spotZ_;
    std::vector<Gate*> gates_;  // the level's gates, while a rebuild runs
    // Indices into spots_ of the nearest few, nearest first (the arrow and the markers use them).
    static constexpr int kNearest = 6;
    std::array<int, kNearest> near_{};
    int nearCount_ = 0;
    bool dirty_ = true;
    int parentChildren_ = -1;
    int total_ = 0;
    int shownLeft_ = -1;
    float time_ = 0;

    Vorland::Engine::Ref<Vorland::Engine::SceneObject> bar_;
    Vorland::Engine::Ref<Vorland::Engine::RectTransform> barFill_;
    Vorland::Engine::Ref<Vorland::Engine::Text> barLabel_;
    float barWidth_ = 0;

    Vorland::Engine::Ref<Vorland::Engine::SceneObject> arrowPivot_;
    Vorland::Engine::Ref<Vorland::Engine::MeshRenderer> shaft_, head_;
    Vorland::Engine::Ref<Vorland::Engine::Transform> target_;
    // Where the pivot was last placed, and its transform's version once that frame's writes were done
    // (0: never; a transform's version is 1 or more once it has been placed).
    Vorland::Engine::Vector3 pivotPlace_;
    uint64_t pivotPlacedAt_ = 0;
    bool visible_ = true;

    struct Marker {
        Vorland::Engine::Ref<Vorland::Engine::SceneObject> root;
        Vorland::Engine::Ref<Vorland::Engine::RectTransform> rect;
        Vorland::Engine::Ref<Vorland::Engine::Image> fill;
        Vorland::Engine::Ref<Vorland::Engine::RectTransform> tip;
    };
    std::array<Marker, 3> markers_;
    int markersShowing_ = 0;
    // The panels' rectangles of the frame being placed (kept to reuse its storage).
    std::vector<Vorland::Engine::Rect> keepOff_;
};

}  // namespace Vorland::Game
