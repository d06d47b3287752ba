// LayerLinks: which libraries reached the program whole, so that a layer linked plainly (its
// self-registrations silently dropped by the linker) is named at boot instead of failing later.
#pragma once
#include <string>
#include <string_view>

namespace Vorland::Engine::LayerLinks {

// Called from the static initialiser of a layer's marker unit. Nothing refers to that unit, so the
// linker keeps it (and the mark) only when the whole library is linked.
void MarkLinkedWhole(std::string_view layer);
bool IsLinkedWhole(std::string_view layer);

// Called from an inline variable in a header of the layer: every program that includes it expects
// the layer's registrations, whether or not anything of the layer is linked at all.
void MarkExpected(std::string_view layer);

// Throws InvalidOperationException naming the first layer that is expected (or is the engine) and
// not marked as linked whole. The runtime calls it at boot, before the start-up hooks.
void RequireExpectedLayers();

// The explanation for a layer that is missing its registrations: names the layer and how to link it.
std::string NotLinkedWholeMessage(std::string_view layer);

// Throws InvalidOperationException(NotLinkedWholeMessage(layer)) unless the layer is marked.
void RequireLinkedWhole(std::string_view layer);

}  // namespace Vorland::Engine::LayerLinks
