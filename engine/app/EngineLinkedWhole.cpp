// The engine's mark: present only when the engine library is linked whole (nothing refers to this unit).
#include "engine/app/LayerLinks.hpp"

namespace {
[[maybe_unused]] const bool g_engineMarked = (Vorland::Engine::LayerLinks::MarkLinkedWhole("engine"), true);
}
