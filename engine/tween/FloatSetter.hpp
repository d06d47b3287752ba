// FloatSetter: a type-erased `void(float)` callable that is itself trivially copyable, so the tween
// step can keep a copy in its dense arrays. Besides the single call it has a batch entry that writes a
// run of consecutive slots holding the same callable type, with the callable inlined in the loop.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Vorland::Engine {

struct FloatLanes;
// Walks slots from `first` (up to `end`) while they hold the same callable type and are not marked
// kSlotStop, writing the value of each slot marked kSlotWrite; returns how many slots it walked (at
// least 1). Marks are left as they are: the step sets every mark afresh before it writes.
using FloatBatchFn = size_t (*)(const FloatLanes& lanes, size_t first, size_t end);

struct FloatSetter {
    using Fn = void (*)(FloatSetter&, float);
    Fn call = nullptr;
    FloatBatchFn batch = nullptr;
    alignas(void*) unsigned char buf[16] = {};

    void operator()(float v) { call(*this, v); }
    explicit operator bool() const { return call != nullptr; }
};

// The copy of a setter that the tween step keeps.
struct FloatSlot {
    FloatBatchFn batch = nullptr;
    alignas(void*) unsigned char buf[16] = {};
};

// What the write pass does with a slot in this step.
enum : uint8_t {
    kSlotIdle = 0,   // nothing
    kSlotWrite = 1,  // its value is to be written
    kSlotStop = 2,   // a batch walk ends before it (the slot takes another path)
};

// The parallel arrays a batch walks, indexed by slot: the setter copies, this step's values and the
// marks above.
struct FloatLanes {
    FloatSlot* slots;
    const float* values;
    const uint8_t* marks;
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
size_t Batch(const FloatLanes& lanes, size_t first, size_t end) {
    constexpr FloatBatchFn self = &Batch<D, Inline>;
    FloatSlot* const slots = lanes.slots;
    const float* const values = lanes.values;
    const uint8_t* const marks = lanes.marks;
    size_t i = first;
    // Each mark is read once: the callable may store anywhere, so a second read could not be merged.
    uint8_t mark = marks[i];
    for (;;) {
        if (mark == kSlotWrite) CallableIn<D, Inline>(slots[i].buf)(values[i]);
        if (++i == end || slots[i].batch != self) break;
        mark = marks[i];
        if (mark == kSlotStop) break;
    }
    return i - first;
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
