// TypeRegistry: the process-wide table of designer-nameable types, filled by static initialisers.
#include "engine/assets/TypeRegistry.hpp"
#include <algorithm>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

TypeRegistry& TypeRegistry::Instance() {
    // Function-local so that registrations from other translation units' initialisers find it built.
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::Add(TypeInfo info) {
    if (info.name.empty()) throw DataException("TypeRegistry: a type cannot be registered without a name.");
    if (byName_.count(info.name)) throw DataException("TypeRegistry: the type name '" + info.name + "' is registered twice.");
    if (byType_.count(info.type))
        throw DataException("TypeRegistry: the type registered as '" + byType_.at(info.type)->name + "' is registered again as '" + info.name + "'.");
    for (size_t i = 0; i < info.fields.size(); ++i)
        for (size_t k = 0; k < i; ++k)
            if (info.fields[i].name == info.fields[k].name)
                throw DataException("TypeRegistry: the type '" + info.name + "' declares the field '" + info.fields[i].name + "' twice.");
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* raw = owned.get();
    types_.push_back(std::move(owned));
    byName_[raw->name] = raw;
    byType_.emplace(raw->type, raw);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> out;
    out.reserve(types_.size());
    for (auto& t : types_) out.push_back(t->name);
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace Vorland::Engine
