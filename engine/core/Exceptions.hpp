// The engine's small exception types for misuse: each derives from the standard type it refines.
#pragma once
#include <stdexcept>
#include <string>

namespace Vorland::Engine {

// A value outside its allowed range; carries the parameter's name and the value as text.
class ArgumentOutOfRangeException : public std::out_of_range {
public:
    ArgumentOutOfRangeException(std::string paramName, std::string actualValue, const std::string& message)
        : std::out_of_range(message + (paramName.empty() ? std::string() : " (Parameter '" + paramName + "')") +
                            (actualValue.empty() ? std::string() : "\nActual value was " + actualValue + ".")),
          paramName_(std::move(paramName)), actualValue_(std::move(actualValue)) {}
    const std::string& ParamName() const { return paramName_; }
    const std::string& ActualValue() const { return actualValue_; }

private:
    std::string paramName_;
    std::string actualValue_;
};

class ArgumentException : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class NotSupportedException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// An operation that the object's state does not allow ("Sequence contains no elements").
class InvalidOperationException : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// What a lookup of the current run (its clock, input, screen, services) says when no run is current:
// the run a host is stepping is the current one, and outside its frames no run is unless a host or
// test makes one current (Runtime::Scope).
inline constexpr const char* NoCurrentRunMessage =
    "No engine run is current (a runtime is current while its host steps it, or inside a Runtime::Scope).";

// Use of an empty or destroyed reference.
class NullReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// `text` with every byte that is not part of well-formed UTF-8 written as \xNN, so that a message
// quoting data or file names stays printable and valid text.
std::string EscapeInvalidUtf8(const std::string& text);

// Bad designer data or a bad engine resource (file, JSON pointer and reason in the text; bytes of the
// data that are not valid UTF-8 are escaped).
class DataException : public std::runtime_error {
public:
    explicit DataException(const std::string& what) : std::runtime_error(EscapeInvalidUtf8(what)) {}
    explicit DataException(const char* what) : DataException(std::string(what)) {}
};

}  // namespace Vorland::Engine
