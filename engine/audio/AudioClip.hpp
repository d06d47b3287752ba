// AudioClip: a sound held in memory as mono float samples in [-1, 1] at one sample rate.
#pragma once
#include <string>
#include <vector>

namespace Vorland::Engine {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    std::vector<float> samples;

    double seconds() const { return sampleRate > 0 ? static_cast<double>(samples.size()) / sampleRate : 0.0; }
};

}  // namespace Vorland::Engine
