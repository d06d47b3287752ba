// Ref<T>: a handle to an engine object that is empty, live or dead; its bool test is the liveness test.
#pragma once
#include <string>
#include <type_traits>
#include <utility>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Object.hpp"

namespace Vorland::Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), block_(p ? static_cast<const Object*>(p)->lifeBlock() : nullptr) {
        if (block_) block_->Retain();
    }
    Ref(T& p) : Ref(&p) {}
    Ref(const Ref& o) : ptr_(o.ptr_), block_(o.block_) {
        if (block_) block_->Retain();
    }
    Ref(Ref&& o) noexcept : ptr_(o.ptr_), block_(o.block_) { o.ptr_ = nullptr; o.block_ = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), block_(o.block_) {
        if (block_) block_->Retain();
    }
    ~Ref() {
        if (block_) block_->Release();
    }
    Ref& operator=(Ref o) noexcept {
        std::swap(ptr_, o.ptr_);
        std::swap(block_, o.block_);
        return *this;
    }

    // The liveness test: set and not destroyed.
    explicit operator bool() const { return block_ != nullptr && block_->object != nullptr; }
    bool IsEmpty() const { return block_ == nullptr; }
    // The object, or nullptr when empty or dead.
    T* get() const { return *this ? ptr_ : nullptr; }
    // Throws NullReferenceException when empty or dead.
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() { *this = Ref(); }

    // Two refs are equal when they refer to the same object (dead or alive) or are both empty.
    template <class U>
    bool operator==(const Ref<U>& o) const { return block_ == o.block_; }
    bool operator==(std::nullptr_t) const { return !*this; }
    bool operator==(const T* p) const { return get() == p; }

    // Typed view of the same object, empty when it is not a U.
    template <class U>
    Ref<U> As() const {
        if (!*this) return {};
        return Ref<U>(dynamic_cast<U*>(ptr_));
    }

private:
    // Every member access passes here, so the check stays small enough to inline; the message is
    // built out of line, only on the way to the throw.
    T& deref() const {
        if (!*this) [[unlikely]] ThrowNull(block_ != nullptr);
        return *ptr_;
    }
    [[noreturn, gnu::cold, gnu::noinline]] static void ThrowNull(bool destroyed) {
        throw NullReferenceException(destroyed ? "The object of type " + typeName() + " has been destroyed but you are still trying to access it."
                                               : "Object reference not set to an instance of an object (" + typeName() + ").");
    }
    static std::string typeName();
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    LifeBlock* block_ = nullptr;
};

}  // namespace Vorland::Engine

#include <typeinfo>
#include "engine/core/TypeNameText.hpp"
// The readable type name for the error texts ("Vorland::Engine::SceneObject", not the mangled one).
template <class T>
std::string Vorland::Engine::Ref<T>::typeName() {
    return DemangledName(typeid(T).name());
}
