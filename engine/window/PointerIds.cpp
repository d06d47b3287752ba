// PointerIds: allocation of the smallest free id.
#include "engine/window/PointerIds.hpp"

namespace Vorland::Engine {

// Counts up from 0 to the first gap: with 0 and 2 in use it gives 1.
int PointerIds::Smallest() const {
    int id = 0;
    while (used_.count(id)) ++id;
    return id;
}

// A refused press leaves mouseHeld_ false, so the moves and the release that follow it get no id
// either.
std::optional<int> PointerIds::MouseDown() {
    if (mouseHeld_) return 0;
    if (used_.count(0)) return std::nullopt;
    used_.insert(0);
    mouseHeld_ = true;
    return 0;
}

std::optional<int> PointerIds::Mouse() const { return mouseHeld_ ? std::optional<int>(0) : std::nullopt; }

std::optional<int> PointerIds::MouseUp() {
    if (!mouseHeld_) return std::nullopt;
    mouseHeld_ = false;
    used_.erase(0);
    return 0;
}

int PointerIds::FingerDown(int64_t finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    const int id = Smallest();
    used_.insert(id);
    fingers_[finger] = id;
    return id;
}

std::optional<int> PointerIds::Finger(int64_t finger) const {
    auto it = fingers_.find(finger);
    return it == fingers_.end() ? std::nullopt : std::optional<int>(it->second);
}

// The id is copied before the erase invalidates the iterator. Other fingers keep theirs: when 0
// lifts while 1 stays down, the next finger gets 0.
std::optional<int> PointerIds::FingerUp(int64_t finger) {
    auto it = fingers_.find(finger);
    if (it == fingers_.end()) return std::nullopt;
    const int id = it->second;
    fingers_.erase(it);
    used_.erase(id);
    return id;
}

}  // namespace Vorland::Engine
