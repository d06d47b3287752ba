// BlockPool: freed blocks of one size kept for reuse, for the engine's small objects that come and
// go by the thousand (an object's life block, a scene object): taking one back is a pop from a
// list instead of a trip through the allocator. Single-threaded like the rest of the engine's
// object model. Under AddressSanitizer nothing is kept, so every block is freed at once and a use
// after its release is still caught.
#pragma once
#include <cstddef>
#include <new>

namespace Vorland::Engine {

template <size_t Size, size_t Keep = 4096>
class BlockPool {
public:
    static void* Take(size_t n) {
        if (n == Size && head_) {
            Free* f = head_;
            head_ = f->next;
            --kept_;
            return f;
        }
        return ::operator new(n);
    }
    static void Give(void* p, size_t n) noexcept {
        if (!p) return;
        if (n == Size && kept_ < kKeep) {
            auto* f = static_cast<Free*>(p);
            f->next = head_;
            head_ = f;
            ++kept_;
            return;
        }
        ::operator delete(p, n);
    }

private:
    static_assert(Size >= sizeof(void*), "a kept block holds the link to the next one");
    struct Free {
        Free* next;
    };
#if defined(__SANITIZE_ADDRESS__)
    static constexpr size_t kKeep = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    static constexpr size_t kKeep = 0;
#else
    static constexpr size_t kKeep = Keep;
#endif
#else
    static constexpr size_t kKeep = Keep;
#endif
    static inline Free* head_ = nullptr;
    static inline size_t kept_ = 0;
};

}  // namespace Vorland::Engine
