// OpenAlOutput: device, context, one streaming source and its buffer ring.
#include "engine/audio/OpenAlOutput.hpp"
#include "engine/audio/Mixer.hpp"

#ifdef VORLAND_HAS_OPENAL
#include <cstdlib>
#include <filesystem>
#include <AL/al.h>
#include <AL/alc.h>
#endif

namespace Vorland::Engine {

#ifdef VORLAND_HAS_OPENAL

namespace {
// The header holds the device and context as void pointers so that it needs no OpenAL headers;
// these two casts restore the types.
ALCdevice* Dev(void* p) { return static_cast<ALCdevice*>(p); }
ALCcontext* Ctx(void* p) { return static_cast<ALCcontext*>(p); }

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Probing a machine with no sound at all makes the sound libraries print pages of their own
// errors; a machine without any sound card or sound server is told apart first.
bool MayHaveSound() {
    namespace fs = std::filesystem;
    // With an error code, exists() returns false on a failed lookup instead of throwing.
    std::error_code ec;
    // The variable only has to be set, because a sound server reached through it needs no local
    // device node.
    if (fs::exists("/dev/snd", ec) || fs::exists("/dev/dsp", ec) || std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR"))
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(run) / socket, ec)) return true;
    return false;
}
#else
bool MayHaveSound() { return true; }
#endif

}  // namespace

std::unique_ptr<OpenAlOutput> OpenAlOutput::TryOpen(int sampleRate, std::string& why) {
    if (!MayHaveSound()) {
        why = "this machine has no sound card or sound server";
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot call it. From here on, each early
    // return lets the destructor release whatever has been made so far.
    std::unique_ptr<OpenAlOutput> out(new OpenAlOutput());
    out->rate_ = sampleRate;
    out->device_ = alcOpenDevice(nullptr);
    if (!out->device_) {
        why = "no audio device could be opened";
        return nullptr;
    }
    out->context_ = alcCreateContext(Dev(out->device_), nullptr);
    if (!out->context_ || !alcMakeContextCurrent(Ctx(out->context_))) {
        why = "the audio device refused a context";
        return nullptr;  // the destructor releases what was made
    }
    // Clears any earlier error, so that the check below reports only on the two generating calls.
    alGetError();
    alGenSources(1, &out->source_);
    alGenBuffers(kBuffers, out->buffers_);
    if (alGetError() != AL_NO_ERROR) {
        why = "the audio device has no source or buffers to give";
        return nullptr;
    }
    // Fill takes its block length from these sizes: 1024 mono frames, or 2048 bytes of 16-bit
    // samples per buffer.
    out->mix_.resize(kBufferFrames);
    out->pcm_.resize(kBufferFrames);
    return out;
}

OpenAlOutput::~OpenAlOutput() {
    if (context_) {
        if (source_) {
            alSourceStop(source_);
            // Detaches the queued buffers first, since OpenAL refuses to delete a buffer still
            // attached to a source.
            alSourcei(source_, AL_BUFFER, 0);
            alDeleteSources(1, &source_);
        }
        if (buffers_[0]) alDeleteBuffers(kBuffers, buffers_);
        // A context must not be current when it is destroyed, and the device can close only after
        // its context is gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(Ctx(context_));
    }
    if (device_) alcCloseDevice(Dev(device_));
}

// The buffer must not be queued when it comes in, because OpenAL rejects new data for a queued
// one. The tap gets the same samples that are uploaded.
void OpenAlOutput::Fill(unsigned buffer, Mixer& mixer, const std::function<void(const int16_t*, size_t)>& tap) {
    mixer.Mix(mix_.data(), mix_.size());
    Mixer::ToPcm16(mix_.data(), pcm_.data(), pcm_.size());
    if (tap) tap(pcm_.data(), pcm_.size());
    alBufferData(buffer, AL_FORMAT_MONO16, pcm_.data(), static_cast<ALsizei>(pcm_.size() * sizeof(int16_t)), rate_);
    alSourceQueueBuffers(source_, 1, &buffer);
}

// The number of played buffers sets how much is mixed: the first call mixes 4 x 1024 = 4096
// samples, a later one that finds two played buffers mixes 2048, and one that finds none mixes
// nothing.
void OpenAlOutput::Pump(Mixer& mixer, const std::function<void(const int16_t*, size_t)>& tap) {
    ALint queued = 0, processed = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        // First pump: the whole ring goes in.
        for (unsigned b : buffers_) Fill(b, mixer, tap);
    } else {
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            Fill(b, mixer, tap);
        }
    }
    ALint state = 0;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    // Starts the source the first time, and again after it ran out of buffers and stopped by
    // itself.
    if (state != AL_PLAYING) alSourcePlay(source_);
}

#else

std::unique_ptr<OpenAlOutput> OpenAlOutput::TryOpen(int, std::string& why) {
    why = "this build has no audio output";
    return nullptr;
}
OpenAlOutput::~OpenAlOutput() = default;
// No object exists in this build, as TryOpen is the only maker; these bodies just satisfy the
// linker.
void OpenAlOutput::Fill(unsigned, Mixer&, const std::function<void(const int16_t*, size_t)>&) {}
void OpenAlOutput::Pump(Mixer&, const std::function<void(const int16_t*, size_t)>&) {}

#endif

}  // namespace Vorland::Engine
