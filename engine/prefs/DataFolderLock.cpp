// DataFolderLock: the lock file is opened without following a link and without blocking, and is
// locked with flock, which the kernel drops with the last descriptor of the process.
#include "engine/prefs/DataFolderLock.hpp"
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include "engine/prefs/KeyValueStoreException.hpp"

namespace Vorland::Engine {

// Holds a data folder for one process by keeping a locked descriptor open for the object's
// lifetime. The constructor opens the lock file, checks what it got, takes the lock and only then
// stores the descriptor in fd_, where -1 means nothing is held. Moves hand that descriptor on, and
// Release, which the destructor also calls, closes it.
DataFolderLock::DataFolderLock(const std::filesystem::path& dataDir) : folder_(dataDir) {
#ifdef __EMSCRIPTEN__
    // A page's store belongs to its tab; the page itself keeps other tabs out.
#else
    const std::filesystem::path file = dataDir / FileName;
    const std::string shown = dataDir.string();
    // O_CLOEXEC matters for the lock too: a program started by exec would otherwise inherit the
    // descriptor and keep the folder locked after this process ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        // Copied first, as building the message may change errno.
        const int err = errno;
        throw KeyValueStoreException(file, KeyValueStoreException::Cause::CannotOpen,
                                     "The data folder " + shown + " cannot be locked for this copy of the game: the lock file " + file.string() +
                                         " cannot be opened (" + (err == ELOOP ? std::string("it is a symbolic link") : std::strerror(err)) + ").");
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw KeyValueStoreException(file, KeyValueStoreException::Cause::CannotOpen,
                                     "The data folder " + shown + " cannot be locked for this copy of the game: the lock file " + file.string() +
                                         " is not a regular file.");
    }
    int rc;
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting; only an
    // interrupting signal leads to another try.
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK)
            throw KeyValueStoreException(file, KeyValueStoreException::Cause::Locked,
                                         "The data folder " + shown + " is in use by another copy of the game; close that one first.");
        throw KeyValueStoreException(file, KeyValueStoreException::Cause::CannotOpen,
                                     "The data folder " + shown + " cannot be locked for this copy of the game: " + std::strerror(err) + ".");
    }
    // Set last: a throwing constructor runs no destructor, so the failure paths above close fd
    // themselves.
    fd_ = fd;
#endif
}

DataFolderLock::~DataFolderLock() { Release(); }

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    // Without this test, a self-move would close the descriptor and lose the lock.
    if (this != &other) {
        Release();
        folder_ = std::move(other.folder_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void DataFolderLock::Release() noexcept {
    if (fd_ < 0) return;
    ::close(fd_);  // closing the last descriptor drops the lock
    // Makes a second Release harmless; the old number may by then belong to another open file.
    fd_ = -1;
}

}  // namespace Vorland::Engine
