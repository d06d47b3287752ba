// The marks of the layers linked whole, and the engine's own mark.
#include "engine/app/LayerLinks.hpp"
#include <set>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine::LayerLinks {

namespace {
// Holds two sets of layer names, the marked and the expected, and throws for an expected layer
// that has no mark. Both sets are function-local statics, built on first use, because marks arrive
// from static initialisers in other units, whose relative order is not fixed.
std::set<std::string, std::less<>>& Marks() {
    static std::set<std::string, std::less<>> marks;
    return marks;
}
std::set<std::string, std::less<>>& Expected() {
    static std::set<std::string, std::less<>> expected{"engine"};
    return expected;
}
}  // namespace

void MarkLinkedWhole(std::string_view layer) { Marks().emplace(layer); }
// The transparent comparator lets find take the view without building a string.
bool IsLinkedWhole(std::string_view layer) { return Marks().find(layer) != Marks().end(); }
void MarkExpected(std::string_view layer) { Expected().emplace(layer); }

void RequireExpectedLayers() {
    // The engine first: its types are the ones everything else is built from.
    RequireLinkedWhole("engine");
    // The set iterates in name order, so without the call above a missing "audio" would be
    // reported before a missing "engine".
    for (const auto& layer : Expected()) RequireLinkedWhole(layer);
}

std::string NotLinkedWholeMessage(std::string_view layer) {
    std::string l(layer);
    return "The " + l + " library was not linked whole, so the types and modules it registers at start-up were dropped by " +
           "the linker. Link it through the package target Vorland::" + l + " (find_package(Vorland) and " +
           "target_link_libraries(yourgame PRIVATE Vorland::" + l + ")), or wrap the library in " +
           "$<LINK_LIBRARY:WHOLE_ARCHIVE,...> (-Wl,--whole-archive).";
}

void RequireLinkedWhole(std::string_view layer) {
    if (!IsLinkedWhole(layer)) throw InvalidOperationException(NotLinkedWholeMessage(layer));
}

}  // namespace Vorland::Engine::LayerLinks
