// EventBus<TEvent>: the process-wide, synchronous publish/subscribe hub of one event type.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/Object.hpp"
#include "framework/event_bus/EventBusConfigModule.hpp"
#include "framework/event_bus/EventListener.hpp"
#include "framework/event_bus/Subscription.hpp"
#include "framework/modules/ObjectSummary.hpp"
#include "framework/modules/TypeName.hpp"

namespace Vorland::Tessel::Common::EventBus {

// The bus's log lines, written out of line so that every event type shares one copy (EventBus.cpp).
namespace BusLog {
[[gnu::cold]] void ListenerChange(const std::string& typeName, bool adding);
[[gnu::cold]] void Emission(const std::string& typeName, size_t listeners, const std::string* arguments);
}  // namespace BusLog

// One listener list per event type, created at the type's first use and never cleared: it outlives
// scenes, so subscribers remove their listeners at deactivation. Every operation first reads
// EventBusConfigModule::Instance() and raises its no-instance error, before changing anything,
// when the module is not registered. Main thread only.
//
// Emission and re-entrancy. Emit calls the listeners from the most recently registered down to the
// first, looking each position up in the live list (nothing is copied or allocated):
//  - a listener added during an emission is first called by the next emission;
//  - a listener may remove itself or any listener (the earliest equal registration is removed);
//    every registration still present when its turn comes is called exactly once, and the walk
//    never leaves the list, wherever the removed registration was (removals below the current
//    position shift the walk with them);
//  - a listener may emit again (any type); the nested emission finishes first, over the list as
//    it is at that moment;
//  - an exception from a listener leaves Emit at once; lower positions are not called.
// Each registration carries a number, growing with every AddListener, so the numbers rise along
// the list. After a call that changed the list, the walk goes on at the highest registration
// numbered below the one it called: exactly the registrations below it that are still present,
// none added since, and every index it then reads lies inside the list.
template <class TEvent>
class EventBus {
public:
    using Listener = EventListener<TEvent>;

    // "EventBus<EventName>", computed once.
    static const std::string& TypeName() { return Utility::TypeName<EventBus>::Get(); }
    // The registrations, oldest first; a listener added twice appears twice.
    static const std::vector<Listener>& Listeners() { return listeners_; }

    static void AddListener(const Listener& listener) {
        if (Config().LogAddListener()) BusLog::ListenerChange(TypeName(), true);
        listeners_.push_back(listener);
        try {
            numbers_.push_back(++lastNumber_);
        } catch (...) {
            listeners_.pop_back();
            throw;
        }
        ++changes_;
    }

    // The same with the operation fixed at compile time (one indirect call less per delivery):
    // EventBus<CoinAmountChangedEvent>::AddListener<&CoinText::OnCoinAmountChanged>(this).
    template <auto Operation, class Obj>
    static void AddListener(Obj* object) {
        AddListener(Listener::template Bind<Operation>(object));
    }

    // AddListener that hands back the registration's handle: the listener is removed when the
    // handle dies or is reset (see Subscription). A subscriber that registers at activation and
    // removes at deactivation holds its handles instead of mirroring each AddListener by hand.
    [[nodiscard]] static Subscription Subscribe(const Listener& listener) {
        AddListener(listener);
        return Subscription(listener, &RemoveSubscribed);
    }
    template <auto Operation, class Obj>
    [[nodiscard]] static Subscription Subscribe(Obj* object) {
        return Subscribe(Listener::template Bind<Operation>(object));
    }

    // Removes the earliest registration equal to the listener; nothing happens when there is none.
    static void RemoveListener(const Listener& listener) {
        if (Config().LogRemoveListener()) BusLog::ListenerChange(TypeName(), false);
        Erase(listener);
    }

    template <auto Operation, class Obj>
    static void RemoveListener(Obj* object) {
        RemoveListener(Listener::template Bind<Operation>(object));
    }

    // `sender` is passed through untouched. Inlined into the emitting code: the walk is a few
    // instructions around each call.
    [[gnu::always_inline]] static inline void Emit(Engine::Object* sender, const TEvent& e) {
        const EventBusConfigModule& config = Config();
        if (config.LogEmit()) [[unlikely]]
            LogEmit(config, e);
        size_t position = listeners_.size();
        if (position == 0) return;
        // The list's storage and the walk's place stay in registers while no listener changes the
        // list; a change (any addition or removal, here or in a nested emission) is seen by one
        // compare of the change count after the call, and only then is the walk placed anew.
        const Listener* entries = listeners_.data();
        const uint64_t* numbers = numbers_.data();
        uint64_t seen = changes_;
        do {
            --position;
            const uint64_t called = numbers[position];
            // The call reads the entry before the operation runs, so the listener may change the
            // list (and move this entry) during the call.
            entries[position](sender, e);
            if (changes_ != seen) [[unlikely]] {
                seen = changes_;
                entries = listeners_.data();
                numbers = numbers_.data();
                position = Resume(position, called);
            }
        } while (position > 0);
    }

private:
    // Removes the earliest registration equal to the listener.
    static void Erase(const Listener& listener) {
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i] == listener) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                numbers_.erase(numbers_.begin() + static_cast<std::ptrdiff_t>(i));
                ++changes_;
                return;
            }
        }
    }

    // After a call that changed the list, the walk's place: above the highest registration
    // numbered below the one just called, which was at `position` (the numbers rise along the list,
    // and those below the called one can only have moved down, so the search stays under it).
    // Values in and out, so that the walk's own state never leaves its registers.
    [[gnu::noinline]] static size_t Resume(size_t position, uint64_t called) {
        const size_t limit = position < numbers_.size() ? position : numbers_.size();
        return static_cast<size_t>(std::lower_bound(numbers_.data(), numbers_.data() + limit, called) - numbers_.data());
    }

    // A handle's removal: checked (RemoveListener) on Reset; from a destructor, which cannot raise,
    // the registration is erased without the settings module when that module is gone.
    static void RemoveSubscribed(const Subscription::Storage& storage, Subscription::Removal removal) {
        Listener listener;
        std::memcpy(static_cast<void*>(&listener), storage, sizeof(Listener));
        if (removal == Subscription::Removal::Checked) {
            RemoveListener(listener);
            return;
        }
        try {
            RemoveListener(listener);
        } catch (...) {
            Erase(listener);
        }
    }

    // Instance(), through the module's own record of the live registration (one load on the way
    // that every operation takes); Instance() itself answers, or raises, when there is none.
    static const EventBusConfigModule& Config() {
        if (const EventBusConfigModule* live = EventBusConfigModule::Live()) [[likely]]
            return *live;
        return EventBusConfigModule::Instance();
    }

    [[gnu::noinline, gnu::cold]] static void LogEmit(const EventBusConfigModule& config, const TEvent& e) {
        if (config.LogArguments()) {
            const std::string arguments = Utility::Extensions::ToObjectSummaryString(e);
            BusLog::Emission(TypeName(), listeners_.size(), &arguments);
        } else {
            BusLog::Emission(TypeName(), listeners_.size(), nullptr);
        }
    }

    static inline std::vector<Listener> listeners_;
    // The registrations' numbers, in step with listeners_, and the last number given.
    static inline std::vector<uint64_t> numbers_;
    static inline uint64_t lastNumber_ = 0;
    // Counts every change of listeners_ (additions and removals), for the walks' one-compare check.
    static inline uint64_t changes_ = 0;
};

VORLAND_TEMPLATE_TYPE_NAME(EventBus)

}  // namespace Vorland::Tessel::Common::EventBus
