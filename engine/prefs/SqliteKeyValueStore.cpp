// SqliteKeyValueStore: opening the file safely, the durable settings, and one prepared statement per operation.
#include "engine/prefs/SqliteKeyValueStore.hpp"
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sqlite3.h>
#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace Vorland::Engine {

namespace {

// These numbers are stored in the kind column and compared again in LoadValues, so they belong to
// the file format: renumbering them would turn rows in existing files into unreadable or wrongly
// typed values.
constexpr int KindInt = 0;
constexpr int KindFloat = 1;
constexpr int KindString = 2;

KeyValueStoreException::Cause CauseOf(int rc) {
    // The low byte is the primary result code; the higher bits carry SQLite's extended detail.
    // SQLITE_IOERR_FSYNC is 1034, and 1034 & 0xff is 10, SQLITE_IOERR, so each extended code lands
    // in its family's case.
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return KeyValueStoreException::Cause::NotADatabase;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return KeyValueStoreException::Cause::Locked;
        case SQLITE_CANTOPEN: return KeyValueStoreException::Cause::CannotOpen;
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM: return KeyValueStoreException::Cause::Io;
        default: return KeyValueStoreException::Cause::Other;
    }
}

// Masks the code as CauseOf does but splits the cases more finely: a full disk and a read-only
// file share the cause Io, yet get different words in the message.
const char* Describe(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB: return "the file is not a database";
        case SQLITE_CORRUPT: return "the database is damaged";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "the file is locked by another process";
        case SQLITE_CANTOPEN: return "the file cannot be opened";
        case SQLITE_FULL: return "the disk is full";
        case SQLITE_READONLY:
        case SQLITE_PERM: return "the file is read-only";
        case SQLITE_IOERR: return "a disk error occurred";
        case SQLITE_TOOBIG: return "the text is too long";
        default: return "the store failed";
    }
}

// Texts are bound with their length (bytes after a NUL are kept) and borrowed for one statement use.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
    // The check comes before the cast: a size beyond int could turn negative, and SQLite reads a
    // negative length as "up to the first NUL". The code returned here goes through the same rc
    // chain as a failed bind and ends in Fail.
    if (text.size() > static_cast<size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the
    // statement's use; StatementUse clears the binding at the end.
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Makes a folder's entries durable; a folder that cannot be synced (some file systems refuse) is
// left to the operating system, which is no worse than not trying.
void SyncFolder(const std::filesystem::path& dir) {
    // O_DIRECTORY makes the open fail for anything but a folder.
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The tests run in this order so that a null or empty variable is rejected before a path is built
// from it.
bool IsAbsoluteDir(const char* v) { return v && *v && std::filesystem::path(v).is_absolute(); }

// Resets a statement and drops its bindings on every way out, so borrowed key bytes are never kept.
struct StatementUse {
    sqlite3_stmt* s;
    // The result of the reset is ignored because it only repeats the error of the last step, which
    // the caller already holds in rc.
    ~StatementUse() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
};

}  // namespace

// The statements prepared once by Open and reused for every write and delete. They start as null,
// which sqlite3_finalize accepts, so Close can also run on a store whose opening stopped halfway.
struct SqliteKeyValueStore::Statements {
    sqlite3_stmt* write = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
};

std::filesystem::path SqliteKeyValueStore::DefaultDataDir(std::string_view game) {
    // One folder of the data home: a name with a slash, "." or ".." would put the store elsewhere.
    if (game.empty() || game == "." || game == ".." || game.find('/') != std::string_view::npos || game.find('\0') != std::string_view::npos)
        throw std::invalid_argument("A game's data folder must be a single folder name, got \"" + std::string(game) + "\"");
    // A relative or empty XDG_DATA_HOME is passed over and HOME is tried next. With
    // XDG_DATA_HOME=/data and the game "Foo" the result is /data/Foo.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsoluteDir(xdg)) return std::filesystem::path(xdg) / game;
    std::filesystem::path home;
    if (const char* h = std::getenv("HOME"); IsAbsoluteDir(h)) {
        home = h;
    } else {
        // Without a usable HOME, the user's entry in the password database supplies the folder.
        // sysconf may answer -1 for "no fixed limit", and the buffer then gets 16384 bytes.
        long size = sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buf(size > 0 ? static_cast<size_t>(size) : 16384);
        passwd pw{};
        passwd* found = nullptr;
        // getpwuid_r can return 0 and still find no entry, so found is tested too. pw_dir points
        // into buf, and the assignment copies it into home before buf goes away.
        if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found && IsAbsoluteDir(found->pw_dir)) home = found->pw_dir;
    }
    if (home.empty())
        throw KeyValueStoreException({}, KeyValueStoreException::Cause::CannotOpen,
                                     "The preferences folder cannot be found: neither XDG_DATA_HOME nor HOME names an absolute folder.");
    return home / ".local" / "share" / game;
}

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file) : SqliteKeyValueStore(std::move(file), Options{}) {}

// A constructor that throws never gets its destructor run, so a failed Open has to be followed by
// Close here, or the connection and its statements would leak.
SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path file, Options options)
    : file_(std::move(file)), options_(options), st_(std::make_unique<Statements>()) {
    try {
        Open();
    } catch (...) {
        Close();
        throw;
    }
}

// Defined in this file because destroying st_ needs the complete Statements type.
SqliteKeyValueStore::~SqliteKeyValueStore() { Close(); }

// Uses the connection's own message when there is one, and the general text for the code
// otherwise. sqlite3_errmsg describes the latest call on the connection, so call this before
// running anything else on it.
void SqliteKeyValueStore::Fail(int rc, const std::string& doing) const {
    std::string detail = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    throw KeyValueStoreException(file_, CauseOf(rc),
                                 doing + " the preferences file '" + file_.string() + "' failed: " + Describe(rc) + " (" + detail + ").");
}

// For SQL whose rows do not matter; SQLite runs it to the end and the rows are dropped.
void SqliteKeyValueStore::Exec(const char* sql, const std::string& doing) {
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(rc, doing);
}

// The persistent flag tells SQLite that the statement will be kept and reused for a long time. The
// caller owns the result; Open stores it in st_, from where Close finalizes it.
sqlite3_stmt* SqliteKeyValueStore::Prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Preparing a statement for");
    return s;
}

void SqliteKeyValueStore::Open() {
    if (file_.empty()) throw KeyValueStoreException(file_, KeyValueStoreException::Cause::CannotOpen, "The preferences file path is empty.");
    // Folders created here, and the folder of a file created here, are synced once the store is
    // set up, so that the first write also survives a power cut and not only a crash.
    std::vector<std::filesystem::path> toSync;
    std::error_code ec;
    const std::filesystem::path dir = file_.parent_path().empty() ? std::filesystem::path(".") : file_.parent_path();
    for (auto d = dir; !d.empty() && !std::filesystem::exists(d, ec); d = d.parent_path()) {
        toSync.push_back(d.parent_path().empty() ? std::filesystem::path(".") : d.parent_path());
        if (d == d.parent_path()) break;
    }
    if (!std::filesystem::exists(file_, ec)) toSync.push_back(dir);
    std::filesystem::create_directories(dir, ec);
    if (ec)
        throw KeyValueStoreException(file_, KeyValueStoreException::Cause::CannotOpen,
                                     "Opening the preferences file '" + file_.string() + "' failed: its folder cannot be created (" + ec.message() + ").");
    // A link to a device or a FIFO would hang the open or read as a disk error.
    if (struct stat st{}; ::stat(file_.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw KeyValueStoreException(file_, KeyValueStoreException::Cause::CannotOpen,
                                     "Opening the preferences file '" + file_.string() + "' failed: it is not a regular file.");
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
#ifdef SQLITE_OPEN_EXRESCODE
    flags |= SQLITE_OPEN_EXRESCODE;
#endif
    int rc = sqlite3_open_v2(file_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Opening");
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

    // A read first: a file that is not a database, or one held under another process's exclusive
    // lock, fails here, before anything could be written to it.
    Exec("SELECT count(*) FROM sqlite_master", "Opening");
    // Another program's database, and a damaged one, are refused before the journal setting
    // rewrites the header or a write could spread the damage.
    CheckSchema();
    CheckIntegrity();

    // A file system without shared memory refuses the write-ahead log; SQLite then keeps the
    // rollback journal, and the store syncs for that mode instead.
    const char* mode = options_.journal == Journal::WriteAheadLog ? "PRAGMA journal_mode=WAL" : "PRAGMA journal_mode=DELETE";
    std::string effective;
    rc = SQLITE_OK;
    {
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v2(db_, mode, -1, &s, nullptr);
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            if (const unsigned char* t = sqlite3_column_text(s, 0)) effective = reinterpret_cast<const char*>(t);
            rc = SQLITE_OK;
        }
        sqlite3_finalize(s);
    }
    if (rc != SQLITE_OK) Fail(rc, "Opening");
    options_.journal = effective == "wal" ? Journal::WriteAheadLog : Journal::Rollback;
    // In the rollback journal the commit is the journal's removal, which only EXTRA syncs.
    Exec(options_.journal == Journal::WriteAheadLog ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=EXTRA", "Opening");
    if (options_.journal == Journal::WriteAheadLog) {
        const std::string bounds = "PRAGMA wal_autocheckpoint=" + std::to_string(std::max(1, options_.checkpointPages)) +
                                   "; PRAGMA journal_size_limit=" + std::to_string(std::max(0LL, options_.logLimitBytes));
        Exec(bounds.c_str(), "Opening");
    }

    Exec("BEGIN IMMEDIATE", "Opening");
    try {
        Exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID", "Opening");
        CheckSchema();
        Exec("COMMIT", "Opening");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }

    for (const auto& d : toSync) SyncFolder(d);

    LoadValues();
    st_->write = Prepare("INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)");
    st_->remove = Prepare("DELETE FROM prefs WHERE key = ?1");
    st_->removeAll = Prepare("DELETE FROM prefs");
}

void SqliteKeyValueStore::CheckSchema() {
    sqlite3_stmt* s = nullptr;
    // The store's file holds its one table and nothing that acts on it: a trigger could rewrite or
    // delete the progress behind the store's back, and a view named prefs is not the table.
    int rc = sqlite3_prepare_v2(db_, "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' AND tbl_name = 'prefs') OR (name = 'prefs' AND type <> 'table') LIMIT 1", -1, &s, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Opening");
    std::string foreign;
    if ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        foreign = std::string(type ? type : "") == "trigger" ? "its table 'prefs' carries the trigger '" + std::string(name ? name : "") + "'"
                                                             : "its 'prefs' is a " + std::string(type ? type : "") + ", not a table";
        rc = SQLITE_DONE;
    }
    sqlite3_finalize(s);
    s = nullptr;
    if (rc != SQLITE_DONE) Fail(rc, "Opening");
    if (!foreign.empty())
        throw KeyValueStoreException(file_, KeyValueStoreException::Cause::NotADatabase,
                                     "Opening the preferences file '" + file_.string() + "' failed: it is a database of another program (" + foreign + ").");
    rc = sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &s, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Opening");
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) Fail(rc, "Opening");
    if (!columns.empty() && columns != std::vector<std::string>{"key", "kind", "value"})
        throw KeyValueStoreException(file_, KeyValueStoreException::Cause::NotADatabase,
                                     "Opening the preferences file '" + file_.string() +
                                         "' failed: it is a database of another program (its table 'prefs' has other columns).");
}

// quick_check returns the single row "ok" for a sound file, or rows of findings, which are joined
// into one message. The findings raise NotADatabase, the same cause CauseOf gives for
// SQLITE_CORRUPT.
void SqliteKeyValueStore::CheckIntegrity() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &s, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Opening");
    std::string problems;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(s, 0);
        std::string line = t ? reinterpret_cast<const char*>(t) : "";
        // One line per finding; the heading SQLite puts before them names the database only.
        if (const size_t heading = line.find("***\n"); line.rfind("***", 0) == 0 && heading != std::string::npos) line.erase(0, heading + 4);
        for (char& c : line)
            if (c == '\n') c = ' ';
        if (line == "ok" || line.empty()) continue;
        // The length is tested before adding, so the text may pass 300: 290 characters plus a
        // finding of 40 make 332 with the separator. The next finding adds "; ..." once, and the
        // final dot keeps later ones from repeating it. The loop still steps to the end, since
        // leaving early would keep SQLITE_ROW in rc and look like a failure.
        if (problems.size() >= 300) {
            if (problems.back() != '.') problems += "; ...";
            continue;
        }
        if (!problems.empty()) problems += "; ";
        problems += line;
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) Fail(rc, "Opening");
    if (!problems.empty())
        throw KeyValueStoreException(file_, KeyValueStoreException::Cause::NotADatabase,
                                     "Opening the preferences file '" + file_.string() + "' failed: the database is damaged (" + problems +
                                         "). The file is left as it is; move it away to start with fresh progress.");
}

// Reads every row into a local map and moves it into values_ only after the last step succeeded,
// so an error midway never leaves a partial copy.
void SqliteKeyValueStore::LoadValues() {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &s, nullptr);
    if (rc != SQLITE_OK) Fail(rc, "Reading");
    Values values;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The byte count is used in place of the terminating NUL, so keys with an embedded NUL
        // come back whole.
        std::string key = k ? std::string(k, static_cast<size_t>(sqlite3_column_bytes(s, 0))) : std::string();
        const int kind = sqlite3_column_int(s, 1);
        const int type = sqlite3_column_type(s, 2);
        // A row that matches none of the cases below stays Unreadable; it does not stop the store
        // from opening.
        Value v = Unreadable{};
        if (kind == KindInt && type == SQLITE_INTEGER) {
            const sqlite3_int64 i = sqlite3_column_int64(s, 2);
            // An integer outside 32 bits is kept as Unreadable instead of being cut: 3000000000 is
            // above 2147483647, so ReadInt finds nothing while HasKey says true.
            if (i >= std::numeric_limits<int32_t>::min() && i <= std::numeric_limits<int32_t>::max()) v = static_cast<int32_t>(i);
        } else if (kind == KindFloat && type == SQLITE_FLOAT) {
            // WriteFloat stored the float widened to a double, which is exact, so narrowing gives
            // the same value back.
            v = static_cast<float>(sqlite3_column_double(s, 2));
        } else if (kind == KindFloat && type == SQLITE_NULL) {
            v = std::numeric_limits<float>::quiet_NaN();  // SQLite keeps a NaN as NULL
        } else if (kind == KindString && type == SQLITE_TEXT) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, 2));
            v = t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(s, 2))) : std::string();
        }
        values.insert_or_assign(std::move(key), std::move(v));
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) Fail(rc, "Reading");
    values_ = std::move(values);
}

void SqliteKeyValueStore::Compact() {
    if (!db_ || options_.journal != Journal::WriteAheadLog || batchDepth_ > 0) return;
    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void SqliteKeyValueStore::Close() noexcept {
    // Only a store that opened completely is its own; another program's file is left as it was.
    const bool opened = st_ && st_->write;
    if (st_) {
        for (sqlite3_stmt* s : {st_->write, st_->remove, st_->removeAll}) sqlite3_finalize(s);
        *st_ = {};
    }
    if (db_) {
        // The last connection folds the log in and removes it when it closes; a truncating
        // checkpoint first leaves a small log even where another connection keeps it.
        if (opened && options_.journal == Journal::WriteAheadLog && batchDepth_ == 0)
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// A failure that makes SQLite end a batch's transaction (a full disk) must not let the batch's
// later writes commit one by one.
void SqliteKeyValueStore::CheckBatchOpen(const char* doing, std::string_view key) const {
    // sqlite3_get_autocommit is nonzero when no transaction is open. With a batch still counted in
    // batchDepth_, that means SQLite has already rolled the batch back, and a write now would
    // commit on its own.
    if (batchDepth_ > 0 && sqlite3_get_autocommit(db_))
        throw KeyValueStoreException(file_, KeyValueStoreException::Cause::Other,
                                     std::string(doing) + (key.empty() ? "" : " '" + std::string(key) + "'") + " in the preferences file '" +
                                         file_.string() + "' failed: an earlier failure ended its batch of writes, which is not kept.");
}

// Works on the memory copy alone. A key of another kind, or an Unreadable one, gives nullopt just
// as a missing key does, with no conversion between kinds.
template <class T>
std::optional<T> SqliteKeyValueStore::Read(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<int32_t> SqliteKeyValueStore::ReadInt(std::string_view key) { return Read<int32_t>(key); }
std::optional<float> SqliteKeyValueStore::ReadFloat(std::string_view key) { return Read<float>(key); }
std::optional<std::string> SqliteKeyValueStore::ReadString(std::string_view key) { return Read<std::string>(key); }

bool SqliteKeyValueStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

// Binds key and kind, lets bindValue fill the third parameter, and steps once. The map changes
// only after SQLite reported SQLITE_DONE, so a failed write leaves the old value readable.
template <class BindValue>
void SqliteKeyValueStore::Write(std::string_view key, int kind, Value value, BindValue&& bindValue) {
    CheckBatchOpen("Writing", key);
    sqlite3_stmt* s = st_->write;
    int rc = SQLITE_OK;
    {
        // The inner block ends the use before the map is touched: by then the statement is reset
        // and no longer points at the caller's bytes.
        StatementUse use{s};
        rc = BindText(s, 1, key);
        if (rc == SQLITE_OK) rc = sqlite3_bind_int(s, 2, kind);
        if (rc == SQLITE_OK) rc = bindValue(s);
        if (rc == SQLITE_OK) rc = sqlite3_step(s);
    }
    // A failed bind skips the step and leaves its own code in rc, so this one test covers binding
    // and running.
    if (rc != SQLITE_DONE) Fail(rc, "Writing '" + std::string(key) + "' to");
    if (auto it = values_.find(key); it != values_.end()) it->second = std::move(value);
    else values_.emplace(std::string(key), std::move(value));
}

void SqliteKeyValueStore::WriteInt(std::string_view key, int32_t value) {
    Write(key, KindInt, value, [&](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

void SqliteKeyValueStore::WriteFloat(std::string_view key, float value) {
    Write(key, KindFloat, value, [&](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, static_cast<double>(value)); });
}

// Two forms of the text are needed: the std::string is the copy the map keeps, while the statement
// borrows the caller's view until the step is done.
void SqliteKeyValueStore::WriteString(std::string_view key, std::string_view value) {
    Write(key, KindString, std::string(value), [&](sqlite3_stmt* s) { return BindText(s, 3, value); });
}

// Deleting a missing key succeeds, since a DELETE that matches no row also ends with SQLITE_DONE.
// Unreadable rows go the same way as others.
void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    CheckBatchOpen("Deleting", key);
    sqlite3_stmt* s = st_->remove;
    StatementUse use{s};
    int rc = BindText(s, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) Fail(rc, "Deleting '" + std::string(key) + "' from");
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

void SqliteKeyValueStore::DeleteAll() {
    CheckBatchOpen("Clearing", {});
    sqlite3_stmt* s = st_->removeAll;
    StatementUse use{s};
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) Fail(rc, "Clearing");
    // Inside a batch the cleared values are still held in beforeBatch_ and come back if the batch
    // is dropped.
    values_.clear();
}

// A batch is one SQLite transaction. Its writes reach the memory copy as they run (reads inside
// the batch see them); the copy from before the batch comes back when the batch is dropped.
void SqliteKeyValueStore::BeginBatch() {
    // SQLite has no nested BEGIN, so inner batches only count and share the outer transaction.
    if (batchDepth_ > 0) {
        ++batchDepth_;
        return;
    }
    // Takes the write lock before any state changes: if another process holds it past the timeout,
    // this throws with batchDepth_ still 0, so no batch has begun.
    Exec("BEGIN IMMEDIATE", "Starting a batch of writes in");
    beforeBatch_ = values_;
    batchDepth_ = 1;
}

void SqliteKeyValueStore::CommitBatch() {
    if (batchDepth_ <= 0) return;
    // Only the outermost commit reaches SQLite: with two nested batches the first call lowers the
    // depth from 2 to 1 and returns, the second brings it to 0 and commits.
    if (--batchDepth_ > 0) return;
    int rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // Copied before the ROLLBACK, which would replace the connection's message.
        const std::string detail = sqlite3_errmsg(db_);
        // A failed COMMIT may leave the transaction open, as on a busy file, or SQLite may have
        // ended it already; a rollback is sent only in the first case.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // Puts the memory copy back in step with the file. The depth is already 0, so a
        // RollbackBatch called after this exception returns at once and does not swap again.
        values_.swap(beforeBatch_);
        beforeBatch_.clear();
        throw KeyValueStoreException(file_, CauseOf(rc),
                                     "Committing a batch of writes to the preferences file '" + file_.string() + "' failed: " + Describe(rc) +
                                         " (" + detail + "); none of its writes were kept.");
    }
    beforeBatch_.clear();
}

// Nothing here throws: the result of ROLLBACK is ignored, and the saved map returns by a swap. An
// inner call only lowers the depth; values are restored when the outermost batch is dropped.
void SqliteKeyValueStore::RollbackBatch() noexcept {
    if (batchDepth_ <= 0) return;
    if (--batchDepth_ > 0) return;
    // Skipped when SQLite has already ended the transaction after an error; the memory copy still
    // has to be restored.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    values_.swap(beforeBatch_);
    beforeBatch_.clear();
}

}  // namespace Vorland::Engine
