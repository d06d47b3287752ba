// Portable: the few C++20 library pieces that not every standard library we build with has yet.
//
// The browser build's library ships coroutines only under std::experimental and has no
// std::bit_cast; the engine names them through this header so one source serves both.
#pragma once
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace Vorland::Portable {
template <class Promise = void>
using coroutine_handle = std::coroutine_handle<Promise>;
using suspend_always = std::suspend_always;
using suspend_never = std::suspend_never;
}  // namespace Vorland::Portable
#else
#include <experimental/coroutine>
namespace Vorland::Portable {
template <class Promise = void>
using coroutine_handle = std::experimental::coroutine_handle<Promise>;
using suspend_always = std::experimental::suspend_always;
using suspend_never = std::experimental::suspend_never;
}  // namespace Vorland::Portable
#endif

namespace Vorland::Portable {

// The bits of `from` read as a `To` of the same size (std::bit_cast where the library has it).
template <class To, class From>
    requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
To BitCast(const From& from) noexcept {
    To to;
    std::memcpy(&to, &from, sizeof(To));
    return to;
}

}  // namespace Vorland::Portable
