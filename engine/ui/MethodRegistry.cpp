// MethodRegistry: storage and lookup of callable operations.
#include "engine/ui/MethodRegistry.hpp"

namespace Vorland::Engine {

// Keeps the entries under each method name in one table, built on first use so that static
// initialisers in any order find it ready. Add refuses a repeated owner and signature under a
// name, so at most one entry matches a target's exact type.
MethodRegistry& MethodRegistry::Instance() {
    static MethodRegistry registry;
    return registry;
}

void MethodRegistry::Add(const std::string& name, Entry e) {
    if (name.empty()) throw ArgumentException("MethodRegistry: a method needs a name");
    auto& list = byName_[name];
    for (const Entry& x : list)
        if (x.owner == e.owner && x.signature == e.signature)
            throw ArgumentException("MethodRegistry: method '" + name + "' is already registered for this type and argument list");
    list.push_back(std::move(e));
}

const MethodRegistry::Entry* MethodRegistry::FindEntry(const Component& target, const std::string& name, std::type_index signature) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return nullptr;
    // The registration for the exact type wins over one made for a base.
    const Entry* viaBase = nullptr;
    for (const Entry& e : it->second) {
        if (e.signature != signature || !e.accepts(target)) continue;
        if (e.owner == std::type_index(typeid(target))) return &e;
        // Among several matching bases the earliest registration wins, but the loop goes on in
        // case the exact type follows.
        if (!viaBase) viaBase = &e;
    }
    return viaBase;
}

}  // namespace Vorland::Engine
