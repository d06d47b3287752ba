// Animator parameters: name hashing and the parameter table.
#include "engine/animation/Animator.hpp"

namespace Vorland::Engine {

// Values live in a table keyed by hash alone, so name and hash calls reach the same entry, and two
// names with equal hashes would share it.
int Animator::StringToHash(const std::string& name) {
    uint32_t h = 2166136261u;
    for (unsigned char ch : name) {
        h ^= ch;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

float Animator::GetFloat(int hash) const {
    auto it = values_.find(hash);
    return it == values_.end() ? 0.0f : it->second;
}

void Animator::OnCreate() {
    // A value set before creation is kept.
    for (const auto& [name, value] : parameters)
        if (!HasParameter(StringToHash(name))) SetFloat(name, value);
}

}  // namespace Vorland::Engine
