// FloatSetter: a type-erased `void(float)` callable that is itself trivially copyable, so the tween
// step can keep a copy next to its other hot data and call it with one indirect call.
#pragma once
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace Vorland::Engine {

struct FloatSetter {
    using Fn = void (*)(FloatSetter&, float);
    Fn call = nullptr;
    alignas(void*) unsigned char buf[16] = {};

    void operator()(float v) { call(*this, v); }
    explicit operator bool() const { return call != nullptr; }
};

// Owns a callable that did not fit inside a FloatSetter (empty when it did).
using FloatSetterStorage = std::unique_ptr<void, void (*)(void*)>;

// Builds the setter. Small trivially copyable callables live inside it; others are moved to the
// heap and owned by `storage`, which must outlive every copy of the setter.
template <class F>
FloatSetter MakeFloatSetter(F&& fn, FloatSetterStorage& storage) {
    using D = std::decay_t<F>;
    FloatSetter s;
    if constexpr (sizeof(D) <= sizeof(s.buf) && alignof(D) <= alignof(void*) && std::is_trivially_copyable_v<D>) {
        ::new (static_cast<void*>(s.buf)) D(std::forward<F>(fn));
        s.call = [](FloatSetter& self, float v) { (*std::launder(reinterpret_cast<D*>(self.buf)))(v); };
        storage = FloatSetterStorage(nullptr, [](void*) {});
    } else {
        D* heap = new D(std::forward<F>(fn));
        storage = FloatSetterStorage(heap, [](void* p) { delete static_cast<D*>(p); });
        std::memcpy(s.buf, &heap, sizeof heap);
        s.call = [](FloatSetter& self, float v) {
            D* p;
            std::memcpy(&p, self.buf, sizeof p);
            (*p)(v);
        };
    }
    return s;
}

}  // namespace Vorland::Engine
