// EventBus<TEvent>: the process-wide, synchronous publish/subscribe hub of one event type.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "engine/core/Object.hpp"
#include "engine/core/RunLocal.hpp"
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

// One listener list per event type and run, created at the type's first use in the run and kept in
// the run's service table (RunLocal): it outlives scenes, so subscribers remove their listeners at
// deactivation, and it goes with its run, so a run never calls the listeners of another. Every operation first reads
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
    static const std::vector<Listener>& Listeners() { return State().listeners; }

    static void AddListener(const Listener& listener) {
        if (Config().LogAddListener()) BusLog::ListenerChange(TypeName(), true);
        Lists& s = State();
        s.listeners.push_back(listener);
        try {
            s.numbers.push_back(++s.lastNumber);
        } catch (...) {
            s.listeners.pop_back();
            throw;
        }
        ++s.changes;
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
        const Context& context = Current();
        const EventBusConfigModule& config = context.config ? *context.config : EventBusConfigModule::Instance();
        Lists& s = *context.lists;
        if (config.LogEmit()) [[unlikely]]
            LogEmit(config, s, e);
        size_t position = s.listeners.size();
        if (position == 0) return;
        // The list's storage and the walk's place stay in registers while no listener changes the
        // list; a change (any addition or removal, here or in a nested emission) is seen by one
        // compare of the change count after the call, and only then is the walk placed anew.
        const Listener* entries = s.listeners.data();
        const uint64_t* numbers = s.numbers.data();
        uint64_t seen = s.changes;
        do {
            --position;
            const uint64_t called = numbers[position];
            // The call reads the entry before the operation runs, so the listener may change the
            // list (and move this entry) during the call.
            entries[position](sender, e);
            if (s.changes != seen) [[unlikely]] {
                seen = s.changes;
                entries = s.listeners.data();
                numbers = s.numbers.data();
                position = Resume(s, position, called);
            }
        } while (position > 0);
    }

private:
    // The state of one event type in one run.
    struct Lists {
        std::vector<Listener> listeners;
        // The registrations' numbers, in step with listeners, and the last number given.
        std::vector<uint64_t> numbers;
        uint64_t lastNumber = 0;
        // Counts every change of listeners (additions and removals), for the walks' one-compare check.
        uint64_t changes = 0;
    };
    [[gnu::always_inline]] static Lists& State() { return Engine::RunLocal<Lists>::Get(); }
    // What an emission needs of the run, found again only when the run's context changed (another
    // run, a service made or gone, the settings module registered or gone): one compare.
    struct Context {
        uint64_t at = 0;
        Lists* lists = nullptr;
        const EventBusConfigModule* config = nullptr;  // the live settings module, or null
    };
    [[gnu::always_inline]] static const Context& Current() {
        if (context_.at == Engine::ServiceTable::contextVersion()) [[likely]]
            return context_;
        return Refresh();
    }
    [[gnu::noinline]] static const Context& Refresh() {
        context_.lists = &State();
        context_.config = EventBusConfigModule::Live();
        context_.at = Engine::ServiceTable::contextVersion();
        return context_;
    }
    static inline Context context_;

    // Removes the earliest registration equal to the listener.
    static void Erase(const Listener& listener) {
        Lists& s = State();
        for (size_t i = 0; i < s.listeners.size(); ++i) {
            if (s.listeners[i] == listener) {
                s.listeners.erase(s.listeners.begin() + static_cast<std::ptrdiff_t>(i));
                s.numbers.erase(s.numbers.begin() + static_cast<std::ptrdiff_t>(i));
                ++s.changes;
                return;
            }
        }
    }

    // After a call that changed the list, the walk's place: above the highest registration
    // numbered below the one just called, which was at `position` (the numbers rise along the list,
    // and those below the called one can only have moved down, so the search stays under it).
    // Values in and out, so that the walk's own state never leaves its registers.
    [[gnu::noinline]] static size_t Resume(const Lists& s, size_t position, uint64_t called) {
        const size_t limit = position < s.numbers.size() ? position : s.numbers.size();
        return static_cast<size_t>(std::lower_bound(s.numbers.data(), s.numbers.data() + limit, called) - s.numbers.data());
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

    [[gnu::noinline, gnu::cold]] static void LogEmit(const EventBusConfigModule& config, const Lists& s, const TEvent& e) {
        if (config.LogArguments()) {
            const std::string arguments = Utility::Extensions::ToObjectSummaryString(e);
            BusLog::Emission(TypeName(), s.listeners.size(), &arguments);
        } else {
            BusLog::Emission(TypeName(), s.listeners.size(), nullptr);
        }
    }
};

VORLAND_TEMPLATE_TYPE_NAME(EventBus)

}  // namespace Vorland::Tessel::Common::EventBus
