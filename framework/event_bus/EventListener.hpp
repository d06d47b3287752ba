// EventListener<TEvent>: a bound operation called with (sender, event); equal when it binds the same operation on the same object.
#pragma once
#include <cstring>
#include <type_traits>
#include "engine/core/Object.hpp"

namespace Vorland::Tessel::Common::EventBus {

// A listener is either a member operation bound to an object,
//     EventListener<CoinAmountChangedEvent>(this, &CoinText::OnCoinAmountChanged)
// or a free function (or a lambda without captures, through unary +). The operation takes
// (Object* sender, TEvent) or (Object* sender, const TEvent&). Two listeners are equal when they bind
// the same operation on the same object, so a freshly made listener removes an earlier registration.
// A default-constructed listener, or one bound to a null object, is empty: it binds nothing and
// calling it does nothing.
//
// EventListener<E>::Bind<&CoinText::OnCoinAmountChanged>(this) makes the same listener (equal to the
// constructor's) with the operation fixed at compile time, which saves one indirect call per
// delivery on hot buses.
//
// Small, trivially copyable and allocation-free: an object pointer, the operation's bytes and one
// invoker per bound class and operation type.
template <class TEvent>
class EventListener {
public:
    using Sender = Engine::Object*;
    using FreeFunction = void (*)(Sender, const TEvent&);

    EventListener() = default;

    template <class Obj, class C, class F>
        requires std::is_function_v<F> && std::is_base_of_v<C, Obj> &&
                 std::is_invocable_v<F C::*, C*, Sender, const TEvent&>
    EventListener(Obj* object, F C::*operation) {
        using Pmf = F C::*;
        static_assert(sizeof(Pmf) <= sizeof(operation_), "member operation larger than the listener's storage");
        if (!object || !operation) return;
        object_ = static_cast<C*>(object);
        invoke_ = &InvokeMember<C, Pmf>;
        std::memcpy(operation_, &operation, sizeof(Pmf));
    }

    template <auto Operation, class Obj>
    static EventListener Bind(Obj* object) {
        using C = typename MemberClass<decltype(Operation)>::type;
        EventListener listener(object, Operation);
        if (listener) listener.invoke_ = &InvokeBound<C, Operation>;
        return listener;
    }

    EventListener(FreeFunction function) {
        static_assert(sizeof(FreeFunction) <= sizeof(operation_));
        if (!function) return;
        invoke_ = &InvokeFree;
        std::memcpy(operation_, &function, sizeof(FreeFunction));
    }
    EventListener(void (*function)(Sender, TEvent)) {
        if (!function) return;
        invoke_ = &InvokeFreeByValue;
        std::memcpy(operation_, &function, sizeof(function));
    }

    // True when bound to an operation.
    explicit operator bool() const { return invoke_ != &InvokeNothing; }

    // The invoker reads everything it needs from this listener before the operation runs, so the
    // operation may destroy or move this listener object.
    void operator()(Sender sender, const TEvent& e) const { invoke_(object_, operation_, sender, e); }

    // The same object and the same operation (the bytes of the member or function pointer; distinct
    // functions never share them), however the listener was made.
    friend bool operator==(const EventListener& a, const EventListener& b) {
        return a.object_ == b.object_ && std::memcmp(a.operation_, b.operation_, sizeof(operation_)) == 0;
    }

private:
    // Large enough for a member-function pointer of any class of this program (two words).
    using Storage = unsigned char[2 * sizeof(void*)];
    using Invoker = void (*)(void*, const Storage&, Sender, const TEvent&);

    template <class>
    struct MemberClass;
    template <class F, class C>
    struct MemberClass<F C::*> {
        using type = C;
    };

    template <class C, auto Operation>
    static void InvokeBound(void* object, const Storage&, Sender sender, const TEvent& e) {
        (static_cast<C*>(object)->*Operation)(sender, e);
    }
    template <class C, class Pmf>
    static void InvokeMember(void* object, const Storage& operation, Sender sender, const TEvent& e) {
        Pmf pmf;
        std::memcpy(&pmf, operation, sizeof(Pmf));
        (static_cast<C*>(object)->*pmf)(sender, e);
    }
    static void InvokeFree(void*, const Storage& operation, Sender sender, const TEvent& e) {
        FreeFunction f;
        std::memcpy(&f, operation, sizeof(f));
        f(sender, e);
    }
    static void InvokeFreeByValue(void*, const Storage& operation, Sender sender, const TEvent& e) {
        void (*f)(Sender, TEvent);
        std::memcpy(&f, operation, sizeof(f));
        f(sender, e);
    }
    static void InvokeNothing(void*, const Storage&, Sender, const TEvent&) {}

    void* object_ = nullptr;
    Invoker invoke_ = &InvokeNothing;
    alignas(void*) Storage operation_ = {};
};

}  // namespace Vorland::Tessel::Common::EventBus
