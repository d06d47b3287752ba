// Animator: float parameters by hashed name that drive a character's animation state.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include "engine/core/Component.hpp"

namespace Vorland::Engine {

class Animator : public Behaviour {
public:
    // A stable 32-bit hash of a parameter name (FNV-1a), the same in every run and on every platform.
    static int StringToHash(const std::string& name);

    // Any parameter can be set; one never set reads 0.
    void SetFloat(int hash, float value) { values_[hash] = value; }
    void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
    float GetFloat(int hash) const;
    float GetFloat(const std::string& name) const { return GetFloat(StringToHash(name)); }
    bool HasParameter(int hash) const { return values_.count(hash) != 0; }

    // Designer-set starting values by parameter name, applied at creation.
    std::map<std::string, float> parameters;

protected:
    void OnCreate() override;

private:
    std::unordered_map<int, float> values_;
};

}  // namespace Vorland::Engine
