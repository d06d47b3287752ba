// KeyValueStoreException: a failure of the persistent key-value store (its file, a lock, the disk).
#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>

namespace Vorland::Engine {

// The message names the store's file and the cause; the file is left as it was.
class KeyValueStoreException : public std::runtime_error {
public:
    enum class Cause { NotADatabase, Locked, CannotOpen, Io, Other };
    KeyValueStoreException(std::filesystem::path file, Cause cause, const std::string& message)
        : std::runtime_error(message), file_(std::move(file)), cause_(cause) {}
    const std::filesystem::path& File() const { return file_; }
    Cause GetCause() const { return cause_; }

private:
    std::filesystem::path file_;
    Cause cause_;
};

}  // namespace Vorland::Engine
