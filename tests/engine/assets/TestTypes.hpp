// Designer-data types used by the asset and scene tests, and the moment log their probes write.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "engine/assets/Asset.hpp"
#include "engine/assets/EnumNames.hpp"
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/assets/SceneReference.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Quaternion.hpp"
#include "engine/math/Vector3.hpp"

namespace TestData {

using namespace Vorland::Engine;

// The fixture folders under tests/data, named by the build rather than by __FILE__, which a
// compiler cache or -ffile-prefix-map may leave relative.
inline std::filesystem::path DataDir() { return VORLAND_TEST_DATA_DIR; }
inline std::filesystem::path AssetsDir() { return DataDir() / "assets"; }
inline std::filesystem::path BadDir() { return DataDir() / "bad"; }

// A fresh folder under the system's temporary folder, removed afterwards.
struct ScratchDir {
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

enum class Mode { Slow = 0, Fast = 1 };
VORLAND_ENUM_NAMES(Mode, {"Slow", Mode::Slow}, {"Fast", Mode::Fast})

struct Inner {
    float weight = 0;
    std::string tag = "none";
};

struct Settings : Asset {
    int count = 0;
    float speed = 0;
    std::string label;
    bool flag = false;
    Vector3 offset;
    Quaternion turn;
    Color tint;
    Mode mode = Mode::Slow;
    std::vector<int> list;
    std::map<std::string, int> byName;
    std::map<Mode, int> byMode;
    std::optional<int> maybe;
    Inner inner;
    std::vector<Inner> inners;
    Ref<Settings> other;
    SceneReference scene;
    Ref<ObjectTemplate> spawn;
    uint8_t small = 0;
};

struct Note : Asset {
    std::string text;
};

// Writes "label:moment" for each lifecycle moment it receives.
class Probe : public Behaviour {
public:
    std::string label;
    Probe() { ++Alive(); }
    ~Probe() override { --Alive(); }
    // Probes constructed and not yet freed, across all objects.
    static int& Alive() {
        static int n = 0;
        return n;
    }

protected:
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnDestroyed() override;
};

class Mover : public Behaviour {
public:
    float speed = 1;
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Ref<Probe> probe;
    Ref<Behaviour> anyBehaviour;
    Ref<Settings> settings;
    Ref<ObjectTemplate> spawn;

protected:
    // References are resolved before any moment: creation already sees its target.
    void OnCreate() override;
};

std::vector<std::string>& MomentLog();

}  // namespace TestData
