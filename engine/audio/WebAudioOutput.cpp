// WebAudioOutput: the page's audio context, its ring of buffers and the blocks' schedule.
#ifdef __EMSCRIPTEN__
#include "engine/audio/WebAudioOutput.hpp"
#include <emscripten/emscripten.h>
#include "engine/audio/Mixer.hpp"

namespace Vorland::Engine {

namespace {

// The output's state lives on the page (Module.vorlandAudioOut): the context, the buffers and the
// time the next block starts. Returns 0 when the browser makes no audio context.
EM_JS(int, VorlandAudioOpen, (int rate, int frames, int ring), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    var ctx;
    try {
        ctx = new Context();
    } catch (e) {
        return 0;
    }
    var buffers = [];
    for (var i = 0; i < ring; ++i) buffers.push(ctx.createBuffer(1, frames, rate));
    Module.vorlandAudioOut = { ctx: ctx, buffers: buffers, next: 0, at: 0, block: frames / rate };
    return 1;
});

EM_JS(void, VorlandAudioClose, (), {
    var o = Module.vorlandAudioOut;
    Module.vorlandAudioOut = null;
    if (o && o.ctx.state !== 'closed') o.ctx.close().catch(function() {});
});

// How many blocks to mix now to be `ahead` blocks ahead of the context's clock.
EM_JS(int, VorlandAudioBlocksWanted, (int ahead), {
    var o = Module.vorlandAudioOut;
    if (!o || o.ctx.state === 'closed') return 0;
    var now = o.ctx.currentTime;
    if (o.at < now) o.at = now;  // the first block, or a stall: start again from now
    return Math.max(0, Math.ceil(ahead - (o.at - now) / o.block - 1e-6));
});

EM_JS(void, VorlandAudioQueue, (const float* samples, int frames), {
    var o = Module.vorlandAudioOut;
    if (!o) return;
    var buffer = o.buffers[o.next];
    o.next = (o.next + 1) % o.buffers.length;
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + frames), 0);
    var source = o.ctx.createBufferSource();
    source.buffer = buffer;
    source.connect(o.ctx.destination);
    source.start(o.at);
    o.at += o.block;
});

}  // namespace

std::unique_ptr<WebAudioOutput> WebAudioOutput::TryOpen(int sampleRate, std::string& why) {
    // Twice the blocks kept ahead: a buffer is filled again only well after its block has played.
    if (!VorlandAudioOpen(sampleRate, kBlockFrames, 2 * kBlocksAhead)) {
        why = "this browser makes no audio context";
        return nullptr;
    }
    std::unique_ptr<WebAudioOutput> out(new WebAudioOutput());
    out->mix_.resize(kBlockFrames);
    out->pcm_.resize(kBlockFrames);
    return out;
}

WebAudioOutput::~WebAudioOutput() { VorlandAudioClose(); }

void WebAudioOutput::Pump(Mixer& mixer, const std::function<void(const int16_t*, size_t)>& tap) {
    for (int n = VorlandAudioBlocksWanted(kBlocksAhead); n > 0; --n) {
        mixer.Mix(mix_.data(), mix_.size());
        // Through 16 bits as on the desktop's device, so both play the same samples.
        Mixer::ToPcm16(mix_.data(), pcm_.data(), pcm_.size());
        if (tap) tap(pcm_.data(), pcm_.size());
        for (size_t i = 0; i < pcm_.size(); ++i) mix_[i] = static_cast<float>(pcm_[i]) / 32768.0f;
        VorlandAudioQueue(mix_.data(), static_cast<int>(mix_.size()));
    }
}

}  // namespace Vorland::Engine
#endif
