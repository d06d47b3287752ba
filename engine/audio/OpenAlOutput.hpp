// OpenAlOutput: plays the mixer's stream on the audio device through one OpenAL source fed by a
// small ring of queued buffers. Only the standard OpenAL API is used, so the same code runs on
// the desktop's OpenAL library and on the browser's implementation over WebAudio.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vorland::Engine {

class Mixer;

class OpenAlOutput {
public:
    static constexpr int kBuffers = 4;
    static constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz; 4 of them are the latency

    // Opens the default device; nullptr, with the reason in `why`, when there is none (no sound
    // card, no server, a build without OpenAL).
    static std::unique_ptr<OpenAlOutput> TryOpen(int sampleRate, std::string& why);
    ~OpenAlOutput();
    OpenAlOutput(const OpenAlOutput&) = delete;
    OpenAlOutput& operator=(const OpenAlOutput&) = delete;

    // Refills every buffer the device has finished with from the mixer (and hands each block to
    // `tap`, when given), and restarts the source after an underrun.
    void Pump(Mixer& mixer, const std::function<void(const int16_t*, size_t)>& tap = {});

private:
    OpenAlOutput() = default;
    void Fill(unsigned buffer, Mixer& mixer, const std::function<void(const int16_t*, size_t)>& tap);
    int rate_ = 44100;
    void* device_ = nullptr;
    void* context_ = nullptr;
    unsigned source_ = 0;
    unsigned buffers_[kBuffers] = {};
    std::vector<float> mix_;
    std::vector<int16_t> pcm_;
};

}  // namespace Vorland::Engine
