// ServiceTable: type indices, teardown and the errors of making a service.
#include "engine/core/ServiceTable.hpp"
#include <string>
#include "engine/core/Exceptions.hpp"
#include "engine/core/TypeNameText.hpp"

namespace Vorland::Engine {

size_t ServiceTable::NextIndex() {
    // Shared by all tables of the process, so a table may have gaps: if only the type with index 2
    // is made, byType_ holds two nullptr entries before it.
    static size_t next = 0;
    return next++;
}

void ServiceTable::Clear() {
    clearing_ = true;
    while (!order_.empty()) {
        // Unlisted before it goes, so its destructor (and what it calls) cannot reach it half gone.
        std::unique_ptr<HolderBase> last = std::move(order_.back());
        order_.pop_back();
        if (last->index < byType_.size()) byType_[last->index] = nullptr;
        MarkContextChanged();
        last.reset();
    }
    byType_.clear();
    clearing_ = false;
}

void ServiceTable::ThrowCycle(const char* typeName) {
    throw InvalidOperationException("The runtime service " + DemangledName(typeName) + " asks for itself while it is being created.");
}

void ServiceTable::ThrowTwice(const char* typeName) {
    throw InvalidOperationException("The runtime service " + DemangledName(typeName) + " exists already.");
}

void ServiceTable::ThrowNotMadeAtStart(const char* typeName) {
    throw InvalidOperationException("The runtime service " + DemangledName(typeName) +
                                    " is made by the runtime at its start and cannot be made on first use.");
}

}  // namespace Vorland::Engine
