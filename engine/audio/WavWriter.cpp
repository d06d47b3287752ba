// WavWriter: a canonical 44-byte header, then little-endian samples.
#include "engine/audio/WavWriter.hpp"
#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Vorland::Engine {

namespace {
// Streams samples to disk behind a header that is written twice. The constructor opens the file
// and writes a header with a data size of zero to reserve its 44 bytes, Write appends samples and
// counts them in written_, and Close goes back to rewrite the header with the final size. The byte
// helpers store the low byte first whatever the machine's own byte order.
void Put16(unsigned char* p, uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
// The data chunk's size field is 32 bits; longer recordings stop growing at this many samples.
constexpr uint64_t kMaxSamples = (std::numeric_limits<uint32_t>::max() - 64) / 2;
}  // namespace

WavWriter::WavWriter(const std::string& path, int sampleRate) : path_(path), rate_(sampleRate) {
    if (sampleRate <= 0) throw std::runtime_error("Cannot write " + path + ": the sample rate must be positive");
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) throw std::runtime_error("Cannot create the sound file " + path + ": " + std::strerror(errno));
    WriteHeader(0);
}

WavWriter::~WavWriter() {
    try {
        Close();
    } catch (const std::exception&) {
        // A destructor cannot report; Close is called explicitly where the result matters.
    }
}

void WavWriter::WriteHeader(uint32_t dataBytes) {
    unsigned char h[44];
    std::memcpy(h, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 200 data bytes, 236 here
    // and a file of 244.
    Put32(h + 4, 36 + dataBytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 1);  // mono
    Put32(h + 24, static_cast<uint32_t>(rate_));
    Put32(h + 28, static_cast<uint32_t>(rate_) * 2);
    Put16(h + 32, 2);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, dataBytes);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h, 1, sizeof h, file_) != sizeof h)
        throw std::runtime_error("Cannot write the sound file " + path_ + ": " + std::strerror(errno));
    // Back to the end, so the next Write appends after what is there instead of overwriting
    // samples.
    std::fseek(file_, 0, SEEK_END);
}

void WavWriter::Write(const int16_t* samples, size_t count) {
    if (!file_) throw std::runtime_error("The sound file " + path_ + " is already closed");
    // The limit works out to 2147483615 samples, so the data size plus 36 still fits in 32 bits.
    // At the limit count becomes 0 and the call returns without an error.
    if (written_ + count > kMaxSamples) count = static_cast<size_t>(kMaxSamples - written_);
    unsigned char buf[2048];
    size_t done = 0;
    while (done < count) {
        const size_t n = std::min(count - done, sizeof buf / 2);
        for (size_t i = 0; i < n; ++i) Put16(buf + 2 * i, static_cast<uint16_t>(samples[done + i]));
        if (std::fwrite(buf, 2, n, file_) != n) throw std::runtime_error("Cannot write the sound file " + path_ + ": " + std::strerror(errno));
        done += n;
    }
    written_ += count;
}

void WavWriter::Close() {
    if (!file_) return;
    std::FILE* f = file_;
    std::string error;
    try {
        WriteHeader(static_cast<uint32_t>(written_ * 2));
    } catch (const std::exception& e) {
        // Kept rather than thrown here, so the handle is still closed below; this first error wins
        // over one from fclose.
        error = e.what();
    }
    // Cleared before anything can throw, so a later Close or the destructor does not close the
    // handle twice.
    file_ = nullptr;
    if (std::fclose(f) != 0 && error.empty()) error = "Cannot finish the sound file " + path_ + ": " + std::strerror(errno);
    if (!error.empty()) throw std::runtime_error(error);
}

}  // namespace Vorland::Engine
