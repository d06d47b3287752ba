// MethodRegistry: operations of component types that designer data may call by name.
//
// A type registers its callable operations once, from a static initialiser next to its definition:
//
//   [[maybe_unused]] static const bool kMethods =
//       Vorland::Engine::RegisterMethod<WinCanvas>("OnNextButton", &WinCanvas::OnNextButton);
//
// An operation takes no arguments or the arguments of the event list that calls it. A registration
// made for a type also serves the types derived from it.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/core/Exceptions.hpp"

namespace Vorland::Engine {

class MethodRegistry {
public:
    template <class... A>
    using Invoker = std::function<void(Component&, A...)>;

    static MethodRegistry& Instance();

    // Throws ArgumentException for an empty name or a second registration of the same type, name
    // and argument list.
    template <class T, class C, class... A>
    void Register(const std::string& name, void (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>, "methods belong to component types");
        Entry e;
        e.owner = typeid(T);
        e.ownerName = typeid(T).name();
        e.signature = typeid(void(A...));
        e.accepts = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        e.invoker = std::make_shared<Invoker<A...>>([fn](Component& c, A... args) { (static_cast<T&>(c).*fn)(std::forward<A>(args)...); });
        Add(name, std::move(e));
    }

    // The operation of that name that the component's type has (directly or through a base) and
    // that takes exactly these arguments; nullptr when there is none.
    template <class... A>
    const Invoker<A...>* Find(const Component& target, const std::string& name) const {
        const Entry* e = FindEntry(target, name, typeid(void(A...)));
        return e ? static_cast<const Invoker<A...>*>(e->invoker.get()) : nullptr;
    }
    // Whether any type registered an operation of that name.
    bool HasName(const std::string& name) const { return byName_.count(name) != 0; }

private:
    struct Entry {
        std::type_index owner = typeid(void);
        std::string ownerName;
        std::type_index signature = typeid(void);
        std::function<bool(const Component&)> accepts;
        std::shared_ptr<void> invoker;  // an Invoker<A...> for the signature
    };
    void Add(const std::string& name, Entry e);
    const Entry* FindEntry(const Component& target, const std::string& name, std::type_index signature) const;
    std::unordered_map<std::string, std::vector<Entry>> byName_;
};

template <class T, class C, class... A>
bool RegisterMethod(const std::string& name, void (C::*fn)(A...)) {
    MethodRegistry::Instance().Register<T>(name, fn);
    return true;
}

}  // namespace Vorland::Engine
