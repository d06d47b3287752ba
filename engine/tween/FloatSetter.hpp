// FloatSetter: a type-erased `void(float)` callable that is itself trivially copyable, so the tween
// step can keep a copy next to its other hot data. Besides the single call it has a batch entry that
// writes a run of slots holding the same callable type, with the callable inlined in the loop.
#pragma once
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Vorland::Engine {

struct FloatSlot;
// Walks slots from `first` (at most `count`, `stride` bytes apart) while they hold the same callable
// type and are not marked `stop`, writing `pending` through the callable of each slot whose `due` is
// set (cleared first); returns how many slots it walked (at least 1).
using FloatBatchFn = size_t (*)(FloatSlot* first, size_t stride, size_t count);

struct FloatSetter {
    using Fn = void (*)(FloatSetter&, float);
    Fn call = nullptr;
    FloatBatchFn batch = nullptr;
    alignas(void*) unsigned char buf[16] = {};

    void operator()(float v) { call(*this, v); }
    explicit operator bool() const { return call != nullptr; }
};

// The copy of a setter that the tween step keeps, with the value computed for this step.
struct FloatSlot {
    FloatBatchFn batch = nullptr;
    alignas(void*) unsigned char buf[16] = {};
    float pending = 0;
    bool due = false;   // pending is to be written
    bool stop = false;  // a batch walk ends before this slot
};

// Owns a callable that did not fit inside a FloatSetter (empty when it did).
using FloatSetterStorage = std::unique_ptr<void, void (*)(void*)>;

namespace detail {
template <class D, bool Inline>
D& CallableIn(unsigned char* buf) {
    if constexpr (Inline) {
        return *std::launder(reinterpret_cast<D*>(buf));
    } else {
        D* p;
        std::memcpy(&p, buf, sizeof p);
        return *p;
    }
}

template <class D, bool Inline>
size_t Batch(FloatSlot* first, size_t stride, size_t count) {
    constexpr FloatBatchFn self = &Batch<D, Inline>;
    auto* at = reinterpret_cast<unsigned char*>(first);
    size_t i = 0;
    do {
        FloatSlot& s = *reinterpret_cast<FloatSlot*>(at);
        if (s.due) {
            s.due = false;
            CallableIn<D, Inline>(s.buf)(s.pending);
        }
        ++i;
        at += stride;
    } while (i < count && reinterpret_cast<FloatSlot*>(at)->batch == self && !reinterpret_cast<FloatSlot*>(at)->stop);
    return i;
}
}  // namespace detail

// Builds the setter. Small trivially copyable callables live inside it; others are moved to the
// heap and owned by `storage`, which must outlive every copy of the setter.
template <class F>
FloatSetter MakeFloatSetter(F&& fn, FloatSetterStorage& storage) {
    using D = std::decay_t<F>;
    constexpr bool kInline = sizeof(D) <= sizeof(FloatSetter::buf) && alignof(D) <= alignof(void*) && std::is_trivially_copyable_v<D>;
    FloatSetter s;
    if constexpr (kInline) {
        ::new (static_cast<void*>(s.buf)) D(std::forward<F>(fn));
        storage = FloatSetterStorage(nullptr, [](void*) {});
    } else {
        D* heap = new D(std::forward<F>(fn));
        storage = FloatSetterStorage(heap, [](void* p) { delete static_cast<D*>(p); });
        std::memcpy(s.buf, &heap, sizeof heap);
    }
    s.call = [](FloatSetter& self, float v) { detail::CallableIn<D, kInline>(self.buf)(v); };
    s.batch = &detail::Batch<D, kInline>;
    return s;
}

}  // namespace Vorland::Engine
