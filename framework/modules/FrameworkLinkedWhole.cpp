// The framework's mark: present only when the framework library is linked whole (nothing refers to this unit).
#include "engine/app/LayerLinks.hpp"

namespace {
[[maybe_unused]] const bool g_frameworkMarked = (Vorland::Engine::LayerLinks::MarkLinkedWhole("framework"), true);
}
