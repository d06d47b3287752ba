// WebAudioOutput: the browser's counterpart of OpenAlOutput, straight to the page's WebAudio. The
// mixer's stream goes out in blocks, each copied into one of a few AudioBuffers made once and
// used in turn and started on a one-shot source at the time the block before it ends, keeping
// about four blocks ahead of the context's clock. Per block that is one copy and one source,
// where a general sound library makes a buffer, converts the samples and keeps its books; and
// the page carries no such library. A context that is not running (before the player's first
// tap, a hidden page) has no clock going on, so no further block is mixed: the voices wait.
#pragma once
#ifdef __EMSCRIPTEN__
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vorland::Engine {

class Mixer;

class WebAudioOutput {
public:
    static constexpr int kBlocksAhead = 4;
    static constexpr int kBlockFrames = 1024;  // about 23 ms at 44.1 kHz

    // Makes the page's audio context; nullptr, with the reason in `why`, when the browser has none.
    static std::unique_ptr<WebAudioOutput> TryOpen(int sampleRate, std::string& why);
    ~WebAudioOutput();
    WebAudioOutput(const WebAudioOutput&) = delete;
    WebAudioOutput& operator=(const WebAudioOutput&) = delete;

    // Mixes and starts as many blocks as keep the sound kBlocksAhead blocks ahead (handing each
    // to `tap`, when given); after a stall the next block starts at once.
    void Pump(Mixer& mixer, const std::function<void(const int16_t*, size_t)>& tap = {});

private:
    WebAudioOutput() = default;
    std::vector<float> mix_;
    std::vector<int16_t> pcm_;
};

}  // namespace Vorland::Engine
#endif
