// ChimePhrase: turns a stream of coin pickups into one rising phrase. The first pickup sounds at
// once on the lowest step; pickups close together step the pitch up, at most 8 notes a second
// (the ones in between are folded into the next note). At the top a long sale goes on as a
// slower shimmer between the two highest steps, and a pause closes the phrase, with a flourish
// when it was long enough to be a phrase at all. Pure timing: the caller plays the notes.
#pragma once
#include <algorithm>
#include <optional>

namespace Vorland::Game {

class ChimePhrase {
public:
    static constexpr double kMinGap = 0.125;      // seconds between two notes: at most 8 a second
    static constexpr double kTopGap = 0.25;       // once the top is reached: 4 a second
    static constexpr double kPhraseEnd = 0.45;    // a pause this long after the last pickup ends it
    static constexpr int kFlourishAfter = 4;      // notes a phrase needs for its closing flourish

    struct Note {
        int step = 0;          // 0 is the lowest pitch
        bool flourish = false; // the phrase's closing flourish instead of a chime
    };

    explicit ChimePhrase(int steps) : steps_(std::max(1, steps)) {}

    // A pickup at `now` (seconds, not decreasing): the note to play now, if any.
    std::optional<Note> OnPickup(double now) {
        lastPickup_ = now;
        if (!active_) {
            active_ = true;
            step_ = 0;
            notes_ = 1;
            atTop_ = false;
            lastNote_ = now;
            pending_ = false;
            return Note{0, false};
        }
        pending_ = true;
        return TryNote(now);
    }

    // Called every frame: a folded pickup whose turn has come, or the closing flourish.
    std::optional<Note> Update(double now) {
        if (!active_) return std::nullopt;
        if (pending_) return TryNote(now);
        if (now - lastPickup_ >= kPhraseEnd) {
            active_ = false;
            if (notes_ >= kFlourishAfter) return Note{step_, true};
        }
        return std::nullopt;
    }

    bool active() const { return active_; }

private:
    std::optional<Note> TryNote(double now) {
        if (now - lastNote_ < (atTop_ ? kTopGap : kMinGap)) return std::nullopt;
        pending_ = false;
        lastNote_ = now;
        ++notes_;
        if (!atTop_) {
            step_ = std::min(step_ + 1, steps_ - 1);
            atTop_ = step_ == steps_ - 1;
        } else {
            step_ = step_ == steps_ - 1 ? std::max(0, steps_ - 2) : steps_ - 1;
        }
        return Note{step_, false};
    }

    int steps_;
    bool active_ = false, pending_ = false, atTop_ = false;
    int step_ = 0, notes_ = 0;
    double lastPickup_ = 0, lastNote_ = 0;
};

}  // namespace Vorland::Game
