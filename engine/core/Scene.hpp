// Scene: a loaded set of scene objects with a path; it owns them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/core/Component.hpp"

namespace Vorland::Engine {

class SceneObject;

class Scene {
public:
    Scene(std::string path, int handle);
    ~Scene();
    const std::string& path() const { return path_; }
    // The file name without folder and extension.
    std::string name() const;
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    bool IsValid() const { return handle_ != 0; }
    int buildIndex() const { return buildIndex_; }
    void setBuildIndex(int i) { buildIndex_ = i; }
    // Root objects in order of creation.
    std::vector<SceneObject*> GetRootObjects() const;
    // Every object in order of adoption; while the scene itself is being torn down
    // (DestroyAllObjects) the slots of objects already released are empty.
    const std::vector<std::unique_ptr<SceneObject>>& objects() const {
        if (holes_ > 0 && !tearingDown_) Compact();
        return objects_;
    }

    // An object's slot in this scene: its place in objects(), counting the empty slots not yet
    // closed (so two objects compare in the same order as in objects()); kNoSlot when it is not here.
    static constexpr size_t kNoSlot = SIZE_MAX;
    size_t SlotOf(const SceneObject& o) const;

    // Engine internals.
    void Adopt(std::unique_ptr<SceneObject> o);
    std::unique_ptr<SceneObject> Release(SceneObject* o);
    void setLoaded(bool l) {
        loaded_ = l;
        Component::MarkMembershipChanged();
    }
    // Runs deactivation and destruction moments of every object, then frees them.
    void DestroyAllObjects();

private:
    std::string path_;
    int handle_;
    int buildIndex_ = -1;
    bool loaded_ = true;
    // Closes the empty slots, keeping the order, and renumbers the objects' slots.
    void Compact() const;

    // Release empties an object's slot (each object knows its own) instead of erasing it, so
    // destroying many objects is linear rather than one search and one shift per object; the
    // slots are closed when they are half the list, and before objects() is read.
    mutable std::vector<std::unique_ptr<SceneObject>> objects_;
    mutable size_t holes_ = 0;
    bool tearingDown_ = false;
};

}  // namespace Vorland::Engine
