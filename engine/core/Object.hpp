// Object: the base of everything that has a name, an id and a lifetime the engine tracks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Vorland::Engine {

class Object;

// Shared between an object and every Ref to it; outlives the object so a Ref can tell it died.
// Single-threaded by design (everything runs on the main thread), so the count is a plain integer.
struct LifeBlock {
    Object* object = nullptr;
    uint32_t refs = 1;
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
    // One per object and component made: kept for reuse rather than freed (BlockPool).
    static void* operator new(size_t n);
    static void operator delete(void* p, size_t n) noexcept;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    // Unique for the run, never reused.
    int64_t GetInstanceID() const { return id_; }

    // Live until destroyed; a deferred Destroy keeps the object live until the end of the frame.
    bool IsAlive() const { return life_->object != nullptr; }
    LifeBlock* lifeBlock() const { return life_; }
    // True once Destroy was requested (the object may still be live until the end of the frame).
    bool IsDestroyPending() const { return destroyPending_; }

    // Deferred destruction at the end of the current frame, or of the next one when called between
    // frames; immediate when no runtime exists (or for objects that are not scene objects or components).
    static void Destroy(Object* obj);
    // Destruction now: moments run inside the call and the object is dead when it returns.
    static void DestroyImmediate(Object* obj);

protected:
    // Called by the engine when the object dies; the object is already dead to Refs afterwards.
    virtual void OnEngineDestroy() {}
    // Marks dead (Refs turn false). Memory is released later by the owner.
    void MarkDead();
    friend class Runtime;
    friend class SceneObject;
    friend class Component;

private:
    std::string name_;
    int64_t id_;
    LifeBlock* life_;
    bool destroyPending_ = false;
};

}  // namespace Vorland::Engine
