// Subscription: the move-only handle of one event-bus registration; the registration goes when the handle does.
#pragma once
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorland::Tessel::Common::EventBus {

// Made by EventBus<E>::Subscribe. The handle owns one registration of one listener: Reset() removes
// it at once (through RemoveListener, with its log line and its no-instance error), and the
// destructor removes it if it is still there. A moved-from handle owns nothing, so a registration
// is removed exactly once however often the handle moves. Release() lets the registration go
// without removing it (it then lives on as an AddListener registration would).
//
// A destructor cannot raise: when the bus's settings module is gone (the run has ended) the
// destructor still takes the registration out of the list, without the log line.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {
        std::memcpy(listener_, other.listener_, sizeof(listener_));
    }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Drop();
            remove_ = std::exchange(other.remove_, nullptr);
            std::memcpy(listener_, other.listener_, sizeof(listener_));
        }
        return *this;
    }
    ~Subscription() { Drop(); }

    // True while the handle owns a registration.
    explicit operator bool() const { return remove_ != nullptr; }

    // Removes the registration now; nothing happens when the handle owns none. When the removal
    // raises (the bus's settings module is gone) the handle keeps its registration.
    void Reset() {
        if (remove_) {
            remove_(listener_, Removal::Checked);
            remove_ = nullptr;
        }
    }
    // Forgets the registration without removing it.
    void Release() { remove_ = nullptr; }

    // Raw storage of the listener: room for any EventListener<E> (object, invoker, operation).
    using Storage = unsigned char[4 * sizeof(void*)];
    enum class Removal { Checked, Quiet };
    using Remover = void (*)(const Storage&, Removal);

    // For EventBus<E> only: `listener` is a trivially copyable EventListener<E>, `remove` its bus's remover.
    template <class Listener>
    Subscription(const Listener& listener, Remover remove) : remove_(remove) {
        static_assert(sizeof(Listener) <= sizeof(Storage) && std::is_trivially_copyable_v<Listener>);
        std::memcpy(listener_, &listener, sizeof(Listener));
    }

private:
    void Drop() noexcept {
        if (Remover remove = std::exchange(remove_, nullptr)) remove(listener_, Removal::Quiet);
    }

    Remover remove_ = nullptr;
    alignas(void*) Storage listener_ = {};
};

// The handles of one subscriber. Clear() removes them in the order they were added, which is the
// fixed removal order of a component that subscribes at activation and unsubscribes at deactivation.
class Subscriptions {
public:
    Subscriptions() = default;
    Subscriptions(const Subscriptions&) = delete;
    Subscriptions& operator=(const Subscriptions&) = delete;
    ~Subscriptions() {
        for (Subscription& s : items_) Subscription dying = std::move(s);
    }

    Subscriptions& operator+=(Subscription&& s) {
        items_.push_back(std::move(s));
        return *this;
    }
    // Removes every registration, oldest first; the storage is kept for the next activation.
    void Clear() {
        for (Subscription& s : items_) s.Reset();
        items_.clear();
    }
    size_t size() const { return items_.size(); }

private:
    std::vector<Subscription> items_;
};

}  // namespace Vorland::Tessel::Common::EventBus
