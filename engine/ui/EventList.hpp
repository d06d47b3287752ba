// EventList: a list of callbacks raised together, bound in designer data or added by code.
//
// Designer data binds an entry to an operation of a component by name (see MethodRegistry):
//   [{"target": {"ref": "win", "component": "Vorland.Game.WinCanvas"}, "method": "OnNextButton"}]
// The operation takes no arguments or exactly the list's arguments. Invoke calls the designer's
// entries first, in order, then the code's listeners in order of addition.
// Re-entrancy: a listener removed during an Invoke is not called later in that Invoke; a listener
// added during an Invoke is first called by the next one. A designer entry whose target has been
// destroyed is skipped; one whose target has no such operation throws InvalidOperationException.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>
#include "engine/assets/FieldReaders.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/ui/MethodRegistry.hpp"

namespace Vorland::Engine {

// One designer-bound entry.
struct PersistentCall {
    Ref<Component> target;
    std::string method;
};

namespace detail {
[[noreturn]] void ThrowMissingMethod(const Component& target, const std::string& method);
}

template <class... Args>
class EventListT {
public:
    using Callback = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    std::vector<PersistentCall> persistentCalls;

    // Returns an id for RemoveListener. An empty callback is refused with ArgumentException.
    ListenerId AddListener(Callback callback) {
        if (!callback) throw ArgumentException("EventList: cannot add an empty listener");
        auto e = std::make_shared<Listener>();
        e->id = ++lastId_;
        e->call = std::move(callback);
        listeners_.push_back(std::move(e));
        return lastId_;
    }
    // A bound member operation; the same object and operation added twice is listed twice, and
    // removing it removes the first. A component target that has died is skipped.
    template <class T, class C>
    void AddListener(T* object, void (C::*fn)(Args...)) {
        static_assert(std::is_base_of_v<C, T>);
        if (!object || !fn) throw ArgumentException("EventList: cannot add an empty listener");
        auto e = std::make_shared<Listener>();
        e->id = ++lastId_;
        e->object = object;
        e->member = std::make_shared<void (C::*)(Args...)>(fn);
        e->memberType = &typeid(fn);
        if constexpr (std::is_base_of_v<Object, T>) {
            Ref<T> ref(object);
            e->call = [ref, fn](Args... a) { if (T* t = ref.get()) (t->*fn)(std::forward<Args>(a)...); };
        } else {
            e->call = [object, fn](Args... a) { (object->*fn)(std::forward<Args>(a)...); };
        }
        listeners_.push_back(std::move(e));
    }
    // Returns whether a listener was removed.
    bool RemoveListener(ListenerId id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if ((*it)->id == id) return Erase(it);
        return false;
    }
    template <class T, class C>
    bool RemoveListener(T* object, void (C::*fn)(Args...)) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
            const Listener& l = **it;
            if (l.object == static_cast<const void*>(object) && l.memberType == &typeid(fn) &&
                *static_cast<void (C::**)(Args...)>(l.member.get()) == fn)
                return Erase(it);
        }
        return false;
    }
    // Removes the code's listeners; the designer's entries stay.
    void RemoveAllListeners() {
        for (auto& l : listeners_) l->removed = true;
        listeners_.clear();
    }
    size_t listenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        const std::vector<PersistentCall> calls = persistentCalls;
        for (const PersistentCall& pc : calls) {
            Component* target = pc.target.get();
            if (!target) continue;
            if (const auto* fn = MethodRegistry::Instance().Find<Args...>(*target, pc.method)) (*fn)(*target, args...);
            else if (const auto* fn0 = MethodRegistry::Instance().Find<>(*target, pc.method)) (*fn0)(*target);
            else detail::ThrowMissingMethod(*target, pc.method);
        }
        const auto snapshot = listeners_;
        for (const auto& l : snapshot)
            if (!l->removed) l->call(args...);
    }

private:
    struct Listener {
        ListenerId id = 0;
        Callback call;
        const void* object = nullptr;
        std::shared_ptr<void> member;
        const std::type_info* memberType = nullptr;
        bool removed = false;
    };
    bool Erase(typename std::vector<std::shared_ptr<Listener>>::iterator it) {
        (*it)->removed = true;
        listeners_.erase(it);
        return true;
    }
    std::vector<std::shared_ptr<Listener>> listeners_;
    ListenerId lastId_ = 0;
};

// The event list without arguments (button clicks).
using EventList = EventListT<>;

// Designer data: an array of {"target": <component reference>, "method": "Name"}. The method name
// must be registered by some type; once the file's references are resolved, the target must be set
// and have that method, taking no arguments or the list's arguments.
template <class... Args>
struct FieldReader<EventListT<Args...>> {
    static void Read(EventListT<Args...>& out, const nlohmann::json& j, LoadContext& ctx) {
        if (!FieldReading::IsArray(j)) ctx.Fail("expected an event list, an array of {\"target\": {\"ref\": ...}, \"method\": \"Name\"}, got " + FieldReading::Describe(j));
        out.persistentCalls.clear();
        out.persistentCalls.resize(FieldReading::Size(j));  // sized first: the deferred reference fills the entry in place
        for (size_t i = 0; i < out.persistentCalls.size(); ++i) {
            auto at = ctx.Enter(i);
            const nlohmann::json& e = FieldReading::At(j, i);
            if (!FieldReading::IsObject(e)) ctx.Fail("expected an event list entry {\"target\": ..., \"method\": ...}, got " + FieldReading::Describe(e));
            FieldReading::CheckKeys(e, ctx, {"target", "method"}, "an event list entry");
            if (!FieldReading::Has(e, "target") || !FieldReading::Has(e, "method")) ctx.Fail("an event list entry needs both \"target\" and \"method\"");
            PersistentCall& call = out.persistentCalls[i];
            {
                auto m = ctx.Enter("method");
                FieldReader<std::string>::Read(call.method, FieldReading::Member(e, "method"), ctx);
                if (!MethodRegistry::Instance().HasName(call.method)) ctx.Fail("no component type registers a method named '" + call.method + "'");
            }
            {
                auto t = ctx.Enter("target");
                const nlohmann::json& target = FieldReading::Member(e, "target");
                if (!FieldReading::IsObject(target) || !FieldReading::Has(target, "ref"))
                    ctx.Fail("expected a component reference {\"ref\": \"id\", \"component\": \"Type\"}, got " + FieldReading::Describe(target));
                FieldReading::CheckKeys(target, ctx, {"ref", "component"}, "a component reference");
                const nlohmann::json& ref = FieldReading::Member(target, "ref");
                if (!FieldReading::IsString(ref)) ctx.Fail("expected an object id, got " + FieldReading::Describe(ref));
                std::optional<std::string> component;
                if (FieldReading::Has(target, "component")) {
                    const nlohmann::json& type = FieldReading::Member(target, "component");
                    if (!FieldReading::IsString(type)) ctx.Fail("expected a component type name, got " + FieldReading::Describe(type));
                    component = FieldReading::GetString(type);
                }
                PersistentCall* slot = &call;
                // Without a type name, the first component of the object that has the method.
                ctx.Defer([slot, id = FieldReading::GetString(ref), component](LoadContext& c) {
                    const auto hasMethod = [slot](Object* o) {
                        auto* comp = dynamic_cast<Component*>(o);
                        return comp && (MethodRegistry::Instance().Find<Args...>(*comp, slot->method) || MethodRegistry::Instance().Find<>(*comp, slot->method));
                    };
                    Object* o = c.ResolveRef(id, component ? &*component : nullptr, hasMethod,
                                             "component with a registered method '" + slot->method + "' taking no arguments or the event's arguments");
                    slot->target = Ref<Component>(dynamic_cast<Component*>(o));
                });
            }
        }
    }
};

}  // namespace Vorland::Engine
