// PointerIds: small pointer ids for the engine's input — the mouse is 0 while its button is held,
// and each finger takes the smallest id free when it goes down (the first finger is 0 unless the
// mouse holds it) and gives it back when it lifts.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>

namespace Vorland::Engine {

class PointerIds {
public:
    // The mouse button went down: id 0, or nothing when a finger holds 0.
    std::optional<int> MouseDown();
    std::optional<int> Mouse() const;
    std::optional<int> MouseUp();
    // A finger went down; a finger already down keeps its id.
    int FingerDown(int64_t finger);
    std::optional<int> Finger(int64_t finger) const;
    std::optional<int> FingerUp(int64_t finger);

private:
    int Smallest() const;
    std::set<int> used_;
    std::map<int64_t, int> fingers_;
    bool mouseHeld_ = false;
};

}  // namespace Vorland::Engine
