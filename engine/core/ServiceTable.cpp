// ServiceTable: type indices, teardown and the errors of making a service.
#include "engine/core/ServiceTable.hpp"
#include <cstdlib>
#include <string>
#if __has_include(<cxxabi.h>)
#include <cxxabi.h>
#endif
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

namespace {
std::string Readable(const char* typeName) {
    std::string readable = typeName;
#if __has_include(<cxxabi.h>)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(typeName, nullptr, nullptr, &status), std::free);
    if (status == 0 && d) readable = d.get();
#endif
    return readable;
}
}  // namespace

size_t ServiceTable::NextIndex() {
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
    throw InvalidOperationException("The runtime service " + Readable(typeName) + " asks for itself while it is being created.");
}

void ServiceTable::ThrowTwice(const char* typeName) {
    throw InvalidOperationException("The runtime service " + Readable(typeName) + " exists already.");
}

void ServiceTable::ThrowNotMadeAtStart(const char* typeName) {
    throw InvalidOperationException("The runtime service " + Readable(typeName) +
                                    " is made by the runtime at its start and cannot be made on first use.");
}

}  // namespace Vorland::Engine
