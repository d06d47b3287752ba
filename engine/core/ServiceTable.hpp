// ServiceTable: the services of one run, at most one of each type, destroyed in reverse order of
// creation (so a service outlives every service made after it, which may use it).
//
// The runtime owns the table and makes the engine's own services in it explicitly at start-up,
// handing each what it uses. A service that a host or the game asks for by type (Get) is made on
// that first use: from the ServiceContext when its constructor takes one, else by its default
// constructor; a service whose constructor needs anything else must have been made at start-up.
// A constructor may ask for other services (they are made first and so destroyed after it); asking
// for itself throws InvalidOperationException.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Vorland::Engine {

class ServiceTable;
class StageHost;

// What a service made on first use is handed: the frame stages it may plug into, and the table for
// the other services it relies on.
struct ServiceContext {
    StageHost& stages;
    ServiceTable& services;
};

class ServiceTable {
public:
    explicit ServiceTable(StageHost& stages) : context_{stages, *this} {}
    ~ServiceTable() { Clear(); }
    ServiceTable(const ServiceTable&) = delete;
    ServiceTable& operator=(const ServiceTable&) = delete;

    // The service of type T, made now if there is none yet.
    template <class T>
    T& Get() {
        if (T* t = TryGet<T>()) return *t;
        if constexpr (std::is_constructible_v<T, const ServiceContext&>) return Make<T>(context_);
        else if constexpr (std::is_default_constructible_v<T>) return Make<T>();
        else ThrowNotMadeAtStart(typeid(T).name());
    }
    // The service of type T, or nullptr when it has not been made (or is gone).
    template <class T>
    T* TryGet() const {
        const size_t index = Index<T>();
        return index < byType_.size() && byType_[index] ? &static_cast<Holder<T>*>(byType_[index])->value : nullptr;
    }
    // Makes the service of type T from these arguments; throws InvalidOperationException when it
    // exists already or asks for itself while it is being made.
    template <class T, class... Args>
    T& Make(Args&&... args) {
        const size_t index = Index<T>();
        if (TryGet<T>()) ThrowTwice(typeid(T).name());
        if (std::find(building_.begin(), building_.end(), index) != building_.end()) ThrowCycle(typeid(T).name());
        building_.push_back(index);
        std::unique_ptr<Holder<T>> holder;
        try {
            holder = std::make_unique<Holder<T>>(index, std::forward<Args>(args)...);
        } catch (...) {
            building_.pop_back();
            throw;
        }
        building_.pop_back();
        // Sized now: services made inside T's constructor may have grown the table.
        if (index >= byType_.size()) byType_.resize(index + 1, nullptr);
        byType_[index] = holder.get();
        MarkContextChanged();
        T& made = holder->value;
        order_.push_back(std::move(holder));
        return made;
    }
    // Destroys every service, the last made first; a service being destroyed no longer finds itself
    // or the services made after it.
    void Clear();
    const ServiceContext& context() const { return context_; }
    // True while Clear runs: nothing is made then (RunLocal answers with its outside value).
    bool clearing() const { return clearing_; }

    // Bumped whenever what a run-local lookup answers may change: a service made or destroyed in
    // any table, a different run made current. A cache of such a lookup stays good while it stays
    // the same. Starts at 1.
    static uint64_t contextVersion() { return contextVersion_; }
    static void MarkContextChanged() { ++contextVersion_; }

private:
    struct HolderBase {
        explicit HolderBase(size_t i) : index(i) {}
        virtual ~HolderBase() = default;
        size_t index;
    };
    template <class T>
    struct Holder final : HolderBase {
        template <class... Args>
        explicit Holder(size_t i, Args&&... args) : HolderBase(i), value(std::forward<Args>(args)...) {}
        T value;
    };
    static size_t NextIndex();
    template <class T>
    static size_t Index() {
        static const size_t i = NextIndex();
        return i;
    }
    [[noreturn]] static void ThrowCycle(const char* typeName);
    [[noreturn]] static void ThrowTwice(const char* typeName);
    [[noreturn]] static void ThrowNotMadeAtStart(const char* typeName);

    ServiceContext context_;
    std::vector<HolderBase*> byType_;                 // by type index; nullptr when not made
    std::vector<std::unique_ptr<HolderBase>> order_;  // in order of creation
    std::vector<size_t> building_;                    // types whose constructors are running
    bool clearing_ = false;
    static inline uint64_t contextVersion_ = 1;
};

}  // namespace Vorland::Engine
