// DataFolderLock: one process at a time on a data folder.
#pragma once
#include <filesystem>

namespace Vorland::Engine {

// An exclusive lock on the lock file beside a store ("prefs.sqlite3.lock" in its folder). The
// store reads every key into memory when it opens and writes from that copy, so two processes on
// one folder would overwrite each other's progress; the lock keeps the second one out. The lock is
// the operating system's (flock on an open file), so it goes with the process however the process
// ends: a kill leaves nothing stuck, and the lock file itself may stay behind.
//
// Acquire throws KeyValueStoreException (Cause::Locked) naming the folder when another process
// holds it, and (Cause::CannotOpen) when the lock file cannot be opened or is not a regular file.
// Nothing of the store is touched either way.
class DataFolderLock {
public:
    static constexpr const char* FileName = "prefs.sqlite3.lock";
    DataFolderLock() = default;
    explicit DataFolderLock(const std::filesystem::path& dataDir);
    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool held() const { return fd_ >= 0; }
    const std::filesystem::path& folder() const { return folder_; }
    void Release() noexcept;

private:
    std::filesystem::path folder_;
    int fd_ = -1;
};

}  // namespace Vorland::Engine
