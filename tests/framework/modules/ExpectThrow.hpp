// Test helper: expects a call to throw a given exception type with an exact message.
#pragma once
#include <functional>
#include <string>
#include <gtest/gtest.h>

namespace Vorland::Tests {

template <class E, class Fn>
::testing::AssertionResult ThrowsWithMessage(Fn&& fn, const std::string& expected) {
    try {
        fn();
    } catch (const E& e) {
        if (std::string(e.what()) == expected) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "message was \"" << e.what() << "\", expected \"" << expected << "\"";
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << "threw another type: " << e.what();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

}  // namespace Vorland::Tests
