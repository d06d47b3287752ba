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
// invoker per bound class and operation type. A member operation (sender, const TEvent&) of a class
// derived from Object (Object first among its bases) needs no invoker: it is kept as an operation of
// Object and called directly.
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
        C* const self = static_cast<C*>(object);
        object_ = Hold(self);
        if constexpr (kObjectOperation<C, F>) {
            // Kept as an operation of Object, so the bus calls it with one indirect call (invoke_
            // stays null as the mark of this form). Only where the Object part begins the class
            // (the usual single-base case, fixed per class): the call then needs no adjustment of
            // its object that a checker of dynamic types could misread.
            if (static_cast<void*>(static_cast<Engine::Object*>(self)) == static_cast<void*>(self)) {
                const ObjectOperation asObject = static_cast<ObjectOperation>(operation);
                invoke_ = nullptr;
                std::memcpy(operation_, &asObject, sizeof(asObject));
                return;
            }
        }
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

    // Everything the call needs is read from this listener before the operation runs, so the
    // operation may destroy or move this listener object.
    void operator()(Sender sender, const TEvent& e) const {
        if (!invoke_) {
            ObjectOperation operation;
            std::memcpy(&operation, operation_, sizeof(operation));
            (static_cast<Engine::Object*>(object_)->*operation)(sender, e);
            return;
        }
        invoke_(object_, operation_, sender, e);
    }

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

    // A member operation of a class that derives from Object (once, not virtually) taking
    // (sender, const TEvent&) converts to an operation of Object: called on the object as an Object,
    // it reaches the class's own member, so the call needs no invoker in between. Every other
    // member operation (and one of a class whose Object part lies after another base) goes through
    // its class's invoker.
    using ObjectOperation = void (Engine::Object::*)(Sender, const TEvent&);
    template <class C, class F>
    static constexpr bool kObjectOperation =
        std::is_same_v<F, void(Sender, const TEvent&)> && requires(F C::*operation) { static_cast<ObjectOperation>(operation); };

    // The object is held as an Object when its class converts to Object that way (the form the
    // Object operation is called on), else as the class itself; Held undoes Hold.
    template <class C>
    static constexpr bool kHeldAsObject = requires(C* object, Engine::Object* base) {
        static_cast<Engine::Object*>(object);
        static_cast<C*>(base);
    };
    template <class C>
    static void* Hold(C* object) {
        if constexpr (kHeldAsObject<C>) return static_cast<Engine::Object*>(object);
        else return object;
    }
    template <class C>
    static C* Held(void* object) {
        if constexpr (kHeldAsObject<C>) return static_cast<C*>(static_cast<Engine::Object*>(object));
        else return static_cast<C*>(object);
    }

    template <class C, auto Operation>
    static void InvokeBound(void* object, const Storage&, Sender sender, const TEvent& e) {
        (Held<C>(object)->*Operation)(sender, e);
    }
    template <class C, class Pmf>
    static void InvokeMember(void* object, const Storage& operation, Sender sender, const TEvent& e) {
        Pmf pmf;
        std::memcpy(&pmf, operation, sizeof(Pmf));
        (Held<C>(object)->*pmf)(sender, e);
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
