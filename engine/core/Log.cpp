// The log's sink list and the console and capturing sinks.
#include "engine/core/Log.hpp"
#include <algorithm>
#include <cstdio>

namespace Vorland::Engine {

namespace {
// Each entry first raises a process-wide tally for its level, then goes to the attached sinks in
// the order they were added. The tally therefore counts entries that no sink took. The state is
// built on first use, so logging works even during static initialisation.
struct LogState {
    std::vector<std::shared_ptr<ILogSink>> sinks;
    size_t counts[3] = {0, 0, 0};
};
LogState& S() {
    static LogState s;
    return s;
}
}  // namespace

const char* ToString(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

void ConsoleLogSink::Write(LogLevel level, std::string_view message) {
    // A string_view need not end in a null byte, so the precision bounds the read.
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(message.size()), message.data());
}

bool CaptureLogSink::Contains(LogLevel level, std::string_view message) const {
    // Matches the whole text, not a substring.
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.level == level && e.message == message; });
}

size_t CaptureLogSink::Count(LogLevel level) const {
    return static_cast<size_t>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.level == level; }));
}

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = S();
    ++s.counts[static_cast<int>(level)];
    auto sinks = s.sinks;  // a sink may detach itself while writing
    for (auto& k : sinks) k->Write(level, message);
}

void Log::Detail(std::string_view message) {
    auto& s = S();
    ++s.counts[static_cast<int>(LogLevel::Info)];
    // The copy also holds a share of each sink, so one detached mid-loop stays alive until the
    // loop ends.
    auto sinks = s.sinks;
    for (auto& k : sinks)
        if (k->TakesDetail()) k->Write(LogLevel::Info, message);
}

void Log::AddSink(std::shared_ptr<ILogSink> sink) { S().sinks.push_back(std::move(sink)); }
// Erases every matching entry, so a sink added twice is gone after one call.
void Log::RemoveSink(const std::shared_ptr<ILogSink>& sink) { std::erase(S().sinks, sink); }
void Log::ClearSinks() { S().sinks.clear(); }
size_t Log::Count(LogLevel level) { return S().counts[static_cast<int>(level)]; }

}  // namespace Vorland::Engine
