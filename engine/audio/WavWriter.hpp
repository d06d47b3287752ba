// WavWriter: streams 16-bit mono PCM into a RIFF/WAVE file; the header's sizes are written when
// the file is closed, so a file is valid once Close has run (the destructor closes too).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace Vorland::Engine {

class WavWriter {
public:
    // Throws std::runtime_error naming the file when it cannot be created.
    WavWriter(const std::string& path, int sampleRate);
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Throws std::runtime_error naming the file when the disk refuses the data.
    void Write(const int16_t* samples, size_t count);
    // Finishes the header; throws std::runtime_error when that fails. A second call does nothing.
    void Close();
    uint64_t samplesWritten() const { return written_; }
    const std::string& path() const { return path_; }

private:
    void WriteHeader(uint32_t dataBytes);
    std::string path_;
    std::FILE* file_ = nullptr;
    int rate_;
    uint64_t written_ = 0;
};

}  // namespace Vorland::Engine
