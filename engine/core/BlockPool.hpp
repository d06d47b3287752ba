// BlockPool: freed blocks of one size kept for reuse, for the engine's small objects that come and
// go by the thousand (an object's life block, a scene object, its components): taking one back is
// a pop from a list instead of a trip through the allocator. Single-threaded like the rest of the engine's
// object model. Under AddressSanitizer nothing is kept, so every block is freed at once and a use
// after its release is still caught. Blocks go back through the unsized global delete: a compiler
// without sized deallocation (clang before 19) declares no sized one.
#pragma once
#include <cstddef>
#include <new>

namespace Vorland::Engine {

// False under AddressSanitizer: the pools then keep nothing and hand out exact sizes.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoolsKeepBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoolsKeepBlocks = false;
#else
inline constexpr bool kPoolsKeepBlocks = true;
#endif
#else
inline constexpr bool kPoolsKeepBlocks = true;
#endif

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
        ::operator delete(p);
    }

private:
    static_assert(Size >= sizeof(void*), "a kept block holds the link to the next one");
    struct Free {
        Free* next;
    };
    static constexpr size_t kKeep = kPoolsKeepBlocks ? Keep : 0;
    static inline Free* head_ = nullptr;
    static inline size_t kept_ = 0;
};

// The same for blocks of many sizes (every component type, each its own size): one list per
// 16-byte size class up to MaxSize, larger blocks straight to the allocator. A block is always
// handed out at its class's full size, so any block of a class fits any request of that class.
template <size_t MaxSize = 1024, size_t KeepPerClass = 2048>
class SizeClassPool {
public:
    static void* Take(size_t n) {
        if constexpr (kKeep == 0) return ::operator new(n);  // exact sizes, for the sanitizer's checks
        const size_t c = Class(n);
        if (c < kClasses && heads_[c]) {
            Free* f = heads_[c];
            heads_[c] = f->next;
            --kept_[c];
            return f;
        }
        return ::operator new(c < kClasses ? (c + 1) * kGrain : n);
    }
    static void Give(void* p, size_t n) noexcept {
        if (!p) return;
        if constexpr (kKeep == 0) {
            ::operator delete(p);
            return;
        }
        const size_t c = Class(n);
        if (c >= kClasses) {
            ::operator delete(p);
            return;
        }
        if (kept_[c] < kKeep) {
            auto* f = static_cast<Free*>(p);
            f->next = heads_[c];
            heads_[c] = f;
            ++kept_[c];
            return;
        }
        ::operator delete(p);
    }

private:
    struct Free {
        Free* next;
    };
    static constexpr size_t kGrain = 16;
    static constexpr size_t kClasses = MaxSize / kGrain;
    // Sizes 1..16 are class 0, 17..32 class 1, ...; 0 counts as 1.
    static size_t Class(size_t n) { return n == 0 ? 0 : (n - 1) / kGrain; }
    static constexpr size_t kKeep = kPoolsKeepBlocks ? KeepPerClass : 0;
    static inline Free* heads_[kClasses] = {};
    static inline size_t kept_[kClasses] = {};
};

}  // namespace Vorland::Engine
