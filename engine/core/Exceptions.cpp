// Exceptions: the UTF-8 escaping behind DataException's messages.
#include "engine/core/Exceptions.hpp"
#include <cstdio>

namespace Vorland::Engine {

// Walks the text one UTF-8 sequence at a time, copying well-formed ones and escaping other bytes
// singly, so the bytes 41 C3 28 become A\xC3(. Escapes are plain ASCII, so text that passes
// through again is unchanged.
std::string EscapeInvalidUtf8(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        size_t len = 0;
        if (c < 0x80) len = 1;
        else if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) len = 3;
        else if (c >= 0xF0 && c <= 0xF4) len = 4;
        // len stays 0 for bytes that cannot start a sequence, such as a stray continuation byte or
        // C0. The length test keeps the reads below inside the text.
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k) ok = (s[i + k] & 0xC0) == 0x80;
        if (ok && len == 3) {
            const unsigned char c1 = s[i + 1];
            ok = !(c == 0xE0 && c1 < 0xA0) && !(c == 0xED && c1 >= 0xA0);  // overlong, surrogates
        }
        if (ok && len == 4) {
            const unsigned char c1 = s[i + 1];
            ok = !(c == 0xF0 && c1 < 0x90) && !(c == 0xF4 && c1 >= 0x90);  // overlong, above U+10FFFF
        }
        if (!ok) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
            // Moves on by one byte only, since the next may start a valid sequence.
            ++i;
            continue;
        }
        out.append(text, i, len);
        i += len;
    }
    return out;
}

}  // namespace Vorland::Engine
