// AudioSystem: clips, the mixer, and pumping the stream to the device or a recording.
#include "engine/audio/AudioSystem.hpp"
#include <cmath>
#include <stdexcept>
#include "engine/audio/OpenAlOutput.hpp"
#include "engine/audio/WavWriter.hpp"
#include "engine/core/FrameStages.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/ServiceTable.hpp"
#include "engine/time/Time.hpp"

namespace Vorland::Engine {

namespace {
constexpr size_t kChunk = 1024;
}

AudioSystem::AudioSystem(const ServiceContext& context) : stages_(context.stages), scratch_(kChunk), pcm_(kChunk) {
    stageId_ = stages_.AddStage(FrameStage::EndOfFrame, [this] { Pump(); });
}

AudioSystem::~AudioSystem() {
    stages_.RemoveStage(stageId_);
    try {
        FinishRecording();
    } catch (...) {
        // FinishRecording reports through the log; nothing may leave a destructor.
    }
    // The device goes before the clips its last buffers were mixed from (they are copies anyway).
    device_.reset();
}

bool AudioSystem::OpenDevice() {
    if (device_) return true;
#ifdef __EMSCRIPTEN__
    devicePending_ = true;
    return true;
#else
    return OpenDeviceNow();
#endif
}

bool AudioSystem::OpenDeviceNow() {
    devicePending_ = false;
    std::string why;
    device_ = OpenAlOutput::TryOpen(kSampleRate, why);
    if (!device_) {
        Log::Info("Audio: " + why + "; the game runs without sound");
        return false;
    }
    Log::Info("Audio: playing through the default audio device");
    return true;
}

void AudioSystem::RecordTo(const std::string& path) {
    wav_ = std::make_unique<WavWriter>(path, kSampleRate);
    recordStart_ = Time::realtimeSinceStartup();
    mixed_ = 0;
}

void AudioSystem::FinishRecording() {
    if (!wav_) return;
    std::unique_ptr<WavWriter> wav = std::move(wav_);
    try {
        wav->Close();
        Log::Info("Audio: " + std::to_string(wav->samplesWritten()) + " samples written to " + wav->path());
    } catch (const std::exception& e) {
        Log::Error(std::string("Audio: ") + e.what());
    }
}

const AudioClip& AudioSystem::Keep(AudioClip clip) {
    clips_.push_back(std::move(clip));
    return clips_.back();
}

uint32_t AudioSystem::Play(const AudioClip& clip, float gain, AudioBus bus, bool loop) {
    if (!listening()) return 0;
    return mixer_.Play(clip, gain, bus, loop);
}

void AudioSystem::MixToRecording(size_t frames) {
    while (frames > 0) {
        const size_t n = std::min(frames, kChunk);
        mixer_.Mix(scratch_.data(), n);
        Mixer::ToPcm16(scratch_.data(), pcm_.data(), n);
        wav_->Write(pcm_.data(), n);
        mixed_ += n;
        frames -= n;
    }
}

void AudioSystem::Pump() {
    if (devicePending_ && ++pumps_ >= 2) OpenDeviceNow();
    if (!listening()) return;
    try {
        if (devicePending_) return;  // the voices start with the device
        if (device_) {
            device_->Pump(mixer_, [this](const int16_t* pcm, size_t n) {
                if (wav_) wav_->Write(pcm, n);
                mixed_ += n;
            });
            return;
        }
        // Recording alone: exactly the samples of the time that has passed since it began.
        const double elapsed = Time::realtimeSinceStartup() - recordStart_;
        const auto due = static_cast<uint64_t>(std::llround(std::max(0.0, elapsed) * kSampleRate));
        if (due > mixed_) MixToRecording(static_cast<size_t>(due - mixed_));
    } catch (const std::exception& e) {
        // A full disk ends the recording, not the game.
        Log::Error(std::string("Audio: ") + e.what() + "; the recording stops here");
        wav_.reset();
    }
}

}  // namespace Vorland::Engine
