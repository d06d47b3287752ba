// Test helper: attaches a capturing sink to the engine log for the lifetime of the object.
#pragma once
#include <memory>
#include "engine/app/Log.hpp"

namespace Vorland::Tests {

struct LogCapture {
    std::shared_ptr<Engine::CaptureLogSink> sink = std::make_shared<Engine::CaptureLogSink>();
    LogCapture() { Engine::Log::AddSink(sink); }
    ~LogCapture() { Engine::Log::RemoveSink(sink); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<Engine::CaptureLogSink::Entry>& entries() const { return sink->entries; }
};

}  // namespace Vorland::Tests
