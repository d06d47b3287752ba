// SqliteKeyValueStore: the persistent key-value store, one SQLite file in the per-user data folder.
#pragma once
#include <filesystem>
#include <string_view>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include "engine/prefs/DataFolderLock.hpp"
#include "engine/prefs/IKeyValueStore.hpp"
#include "engine/prefs/KeyValueStoreException.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace Vorland::Engine {

// Every write is its own transaction (or part of its batch's), committed with a full sync before
// the call returns, so a value survives a crash of the process or the machine right after the
// call. The file holds one table, prefs(key TEXT PRIMARY KEY, kind INTEGER, value): kind 0
// integer, 1 float, 2 string.
//
// The store reads the whole table once when it opens and keeps it in memory: reads never touch
// SQLite, and a write changes the memory copy only once SQLite has taken it (a batch's, once it
// commits), so the copy always equals the file. Another process's later writes to a shared file
// are therefore seen at the next open.
//
// The write-ahead log is bounded (Options::checkpointPages, logLimitBytes) and truncated by
// Compact and when the file is closed, so the store needs little more than its own size on disk.
//
// Opening never overwrites or truncates an existing file: a file that is not a database of this
// store, a damaged one (SQLite's quick check finds a fault), or one that another process keeps
// locked past the busy timeout, raises KeyValueStoreException naming the file and the cause, and
// leaves its bytes as they are. Several processes may share one file; SQLite serialises their writes.
class SqliteKeyValueStore final : public IKeyValueStore {
public:
    enum class Journal {
        // Write-ahead log with synchronous=FULL: one sync per write (the default; the faster durable mode).
        WriteAheadLog,
        // Rollback journal with synchronous=EXTRA: journal, database and folder synced per write
        // (FULL would leave the removal of the journal, the commit itself, unsynced).
        Rollback,
    };
    struct Options {
        Journal journal = Journal::WriteAheadLog;
        // The write-ahead log is folded into the file once it holds this many pages (4 KiB each),
        // and cut back to logLimitBytes after that: every write is its own commit, and SQLite's
        // defaults let the log grow to megabytes for a few kilobytes of progress.
        int checkpointPages = 16;
        long long logLimitBytes = 64 * 1024;
        // How long an operation waits for another process's lock before it fails.
        int busyTimeoutMs = 2000;
    };

    static constexpr const char* FileName = "prefs.sqlite3";
    // A game's own data folder: $XDG_DATA_HOME/<game> when that is an absolute path, else
    // $HOME/.local/share/<game>. Throws KeyValueStoreException when neither gives a home folder,
    // std::invalid_argument when `game` is not a single folder name.
    static std::filesystem::path DefaultDataDir(std::string_view game);
    // The store's file inside a data folder (the default one, or one chosen on the command line).
    static std::filesystem::path FileIn(const std::filesystem::path& dataDir) { return dataDir / FileName; }

    // Opens or creates the store at this file; missing parent folders are created.
    explicit SqliteKeyValueStore(std::filesystem::path file);
    SqliteKeyValueStore(std::filesystem::path file, Options options);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // The journal in use: the one asked for, unless the file system cannot hold a write-ahead log.
    Journal journal() const { return options_.journal; }

    // Keeps the data folder's lock for as long as the store is open (released after the file is closed).
    void HoldLock(DataFolderLock lock) { lock_ = std::move(lock); }

    bool HasKey(std::string_view key) override;
    // A full checkpoint that truncates the log; a failure (a busy reader, a full disk) leaves the
    // log as it was, which loses nothing, and is not raised.
    void Compact() override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

protected:
    std::optional<int32_t> ReadInt(std::string_view key) override;
    std::optional<float> ReadFloat(std::string_view key) override;
    std::optional<std::string> ReadString(std::string_view key) override;
    void WriteInt(std::string_view key, int32_t value) override;
    void WriteFloat(std::string_view key, float value) override;
    void WriteString(std::string_view key, std::string_view value) override;
    void BeginBatch() override;
    void CommitBatch() override;
    void RollbackBatch() noexcept override;

private:
    // A stored row the store cannot read as its kind (text under the integer kind, a 64-bit
    // integer, an unknown kind): it reads as missing for every kind, and HasKey sees it.
    struct Unreadable {};
    using Value = std::variant<int32_t, float, std::string, Unreadable>;
    using Values = std::map<std::string, Value, std::less<>>;
    struct Statements;
    void Open();
    void Close() noexcept;
    [[noreturn]] void Fail(int rc, const std::string& doing) const;
    void Exec(const char* sql, const std::string& doing);
    sqlite3_stmt* Prepare(const char* sql);
    void CheckSchema();
    void CheckIntegrity();
    void LoadValues();
    void CheckBatchOpen(const char* doing, std::string_view key) const;
    template <class T>
    std::optional<T> Read(std::string_view key) const;
    // Runs the prepared write, then records the value in memory.
    template <class BindValue>
    void Write(std::string_view key, int kind, Value value, BindValue&& bindValue);
    // The memory copy before the outermost batch began, and the nesting depth.
    Values beforeBatch_;
    int batchDepth_ = 0;
    Values values_;

    DataFolderLock lock_;  // destroyed after the destructor closed the file
    std::filesystem::path file_;
    Options options_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
};

}  // namespace Vorland::Engine
