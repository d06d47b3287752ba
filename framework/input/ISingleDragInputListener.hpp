// ISingleDragInputListener: receives the start, the cumulative drag and the end of one tracked press.
#pragma once
#include "engine/math/Vector2.hpp"

namespace Vorland::Common::Input {

class ISingleDragInputListener {
public:
    virtual ~ISingleDragInputListener() = default;
    virtual void OnInputStart() = 0;
    // Total finger travel since the press, in inches, positive to the right and up.
    virtual void OnDrag(Vorland::Engine::Vector2 cumulativeDrag) = 0;
    virtual void OnInputEnd() = 0;
};

}  // namespace Vorland::Common::Input
