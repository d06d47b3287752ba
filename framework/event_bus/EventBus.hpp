// EventBus<TEvent>: the process-wide, synchronous publish/subscribe hub of one event type.
#pragma once
#include <cstddef>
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

    // `sender` is passed through untouched.
    static void Emit(Engine::Object* sender, const TEvent& e) {
        const EventBusConfigModule& config = Config();
        if (config.LogEmit()) [[unlikely]]
            LogEmit(config, e);
        Walk walk{0, 0, walks_};
        walks_ = &walk;
        WalkGuard guard{walk};
        for (size_t position = listeners_.size(); position > 0;) {
            --position;
            walk.position = position;
            // The invoker copies the bound operation out before calling it, so the listener may
            // change the list (and move this entry) during the call.
            listeners_[position](sender, e);
            if (walk.shift != 0) [[unlikely]] {
                position -= walk.shift;
                walk.shift = 0;
            }
        }
    }

private:
    // Removes the earliest registration equal to the listener, keeping running walks in step.
    static void Erase(const Listener& listener) {
        for (size_t i = 0; i < listeners_.size(); ++i) {
            if (listeners_[i] == listener) {
                listeners_.erase(listeners_.begin() + static_cast<std::ptrdiff_t>(i));
                for (Walk* w = walks_; w; w = w->outer)
                    if (i < w->position - w->shift) ++w->shift;
                return;
            }
        }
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

    // One running emission: `position` is the index of the listener being called and `shift` how
    // many registrations below it were removed during that call (the entry and everything after it
    // moved down by that much). The walk goes on from position - shift - 1.
    struct Walk {
        size_t position;
        size_t shift;
        Walk* outer;
    };
    struct WalkGuard {
        Walk& walk;
        ~WalkGuard() { walks_ = walk.outer; }
    };

    static const EventBusConfigModule& Config() { return EventBusConfigModule::Instance(); }

    [[gnu::noinline, gnu::cold]] static void LogEmit(const EventBusConfigModule& config, const TEvent& e) {
        if (config.LogArguments()) {
            const std::string arguments = Utility::Extensions::ToObjectSummaryString(e);
            BusLog::Emission(TypeName(), listeners_.size(), &arguments);
        } else {
            BusLog::Emission(TypeName(), listeners_.size(), nullptr);
        }
    }

    static inline std::vector<Listener> listeners_;
    static inline Walk* walks_ = nullptr;
};

VORLAND_TEMPLATE_TYPE_NAME(EventBus)

}  // namespace Vorland::Tessel::Common::EventBus
