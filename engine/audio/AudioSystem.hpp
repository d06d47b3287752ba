// AudioSystem: the run's sound (a runtime service, made on its first use and handed the frame
// stages through the ServiceContext). It keeps the clips made for the run, owns
// the mixer and sends the mixed stream to its listeners at the end of every frame:
//  - the audio device (OpenAL), paced by the device: every buffer it has played is refilled;
//  - a WAV recording, paced by the run's clock: each frame adds exactly the samples of the time
//    that passed, so a headless run on the virtual clock records the same file every time.
// With neither, nothing is mixed and Play does nothing: a run without sound costs nothing.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Mixer.hpp"

namespace Vorland::Engine {

class OpenAlOutput;
class StageHost;
class WavWriter;
struct ServiceContext;

class AudioSystem {
public:
    static constexpr int kSampleRate = 44100;

    explicit AudioSystem(const ServiceContext& context);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default audio device. Without one the run stays silent, says so in one info
    // line and returns false; that is never an error. In the browser the device (the page's
    // audio context, which takes tens of ms to make) is opened at the end of the second frame,
    // so that the first frame is drawn without waiting for it; until then the run counts as
    // listening and this returns true, and a device that cannot be had then says so as above.
    bool OpenDevice();
    bool hasDevice() const { return device_ != nullptr; }
    // Records everything mixed from now on into a 16-bit mono WAV file. Throws std::runtime_error
    // naming the file when it cannot be created.
    void RecordTo(const std::string& path);
    // Mixes up to now and finishes the recording. An error writing it is logged (and counts as
    // an error of the run); a second call does nothing.
    void FinishRecording();
    bool recording() const { return wav_ != nullptr; }
    // The run's time (real seconds since start-up) at which the recording began.
    double recordingStart() const { return recordStart_; }

    // True while a device (or one about to be opened) or a recording takes the stream.
    bool listening() const { return device_ || devicePending_ || wav_; }

    // Keeps a clip for the whole run; the reference stays valid until the service goes.
    const AudioClip& Keep(AudioClip clip);
    // Starts a voice (see Mixer::Play); 0 and nothing played while nobody listens.
    uint32_t Play(const AudioClip& clip, float gain = 1.0f, AudioBus bus = AudioBus::Effects, bool loop = false);
    uint32_t Play(const AudioClip&& clip, float gain = 1.0f, AudioBus bus = AudioBus::Effects, bool loop = false) = delete;
    Mixer& mixer() { return mixer_; }
    uint64_t samplesMixed() const { return mixed_; }

    // End-of-frame work; public for hosts that drive the mixer themselves.
    void Pump();

private:
    void MixToRecording(size_t frames);
    bool OpenDeviceNow();
    StageHost& stages_;
    Mixer mixer_;
    std::deque<AudioClip> clips_;  // a deque keeps references to its elements valid as it grows
    std::unique_ptr<OpenAlOutput> device_;
    bool devicePending_ = false;  // the browser's device, opened by a later Pump
    int pumps_ = 0;               // while it is pending
    std::unique_ptr<WavWriter> wav_;
    double recordStart_ = 0;
    uint64_t mixed_ = 0;
    std::vector<float> scratch_;
    std::vector<int16_t> pcm_;
    int stageId_ = 0;
};

}  // namespace Vorland::Engine
