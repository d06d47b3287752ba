// The engine log: information, warning and error lines delivered to pluggable sinks. A base service
// of the lowest layers (core and everything above it may write to it); it needs nothing but the library.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vorland::Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };
const char* ToString(LogLevel l);

class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
    // Whether this sink takes detail entries (information that repeats many times in a run, such
    // as one line per pickup). Capturing sinks take everything; a console shows them only when asked.
    virtual bool TakesDetail() const { return true; }
};

// One line per entry on standard error, with the level: "[info] text". Detail entries are shown
// only by a verbose console, so that a long run's output stays the level lines and the warnings.
class ConsoleLogSink final : public ILogSink {
public:
    explicit ConsoleLogSink(bool verbose = false) : verbose_(verbose) {}
    void Write(LogLevel level, std::string_view message) override;
    bool TakesDetail() const override { return verbose_; }

private:
    bool verbose_;
};

// Keeps every entry, for tests and reports.
class CaptureLogSink final : public ILogSink {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    void Write(LogLevel level, std::string_view message) override { entries.push_back({level, std::string(message)}); }
    std::vector<Entry> entries;
    bool Contains(LogLevel level, std::string_view message) const;
    size_t Count(LogLevel level) const;
    void Clear() { entries.clear(); }
};

// Process-wide; sinks are shared so tests can attach and detach freely.
class Log {
public:
    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    // An information entry that repeats many times in a run (one per pickup): counted and given to
    // every sink that takes detail, left out of a plain console.
    static void Detail(std::string_view message);
    static void Write(LogLevel level, std::string_view message);
    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    static void ClearSinks();
    // Counts of every entry written since start (for reports).
    static size_t Count(LogLevel level);
};

}  // namespace Vorland::Engine
