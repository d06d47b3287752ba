// Component: a part attached to one scene object; Behaviour adds the enabled flag and the lifecycle moments.
#pragma once
#include <cstdint>
#include <vector>
#include "engine/core/Object.hpp"
#include "engine/core/Ref.hpp"

namespace Vorland::Engine {

class SceneObject;
class Transform;
class Collider;
class Behaviour;
struct Collision;
// Routines are a layer above core: a behaviour hosts them, their types are defined there.
class Routine;
struct RoutineHandle;

class Component : public Object {
public:
    ~Component() override;

    SceneObject& sceneObject() const { return *owner_; }
    // A Behaviour (fixed at construction), so the engine's per-contact and per-moment paths tell
    // behaviours apart without a cast.
    bool isBehaviour() const { return isBehaviour_; }
    Behaviour* asBehaviour();

    // Every attached component that is not yet freed, one list per concrete type (in order of each
    // type's first attachment; within a list, order of attachment until a removal swaps the last
    // one into its place). Scene-wide searches for a type visit only the lists of the types that
    // are one, instead of every component of every object.
    static const std::vector<std::vector<Component*>>& ListsByType();
    Transform& transform() const;
    // The owner's tag and name (convenience).
    const std::string& tag() const;
    bool CompareTag(const std::string& t) const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent() const;

protected:
    friend class SceneObject;
    friend class Object;
    // Hooks that the engine's own systems use (colliders, renderers) when the owner's activity changes.
    virtual void OnOwnerActivityChanged() {}

private:
    friend class Behaviour;
    // Enters the list of the component's concrete type (at attachment, once); leaves it when freed.
    void Enlist();

    SceneObject* owner_ = nullptr;
    bool isBehaviour_ = false;
    uint32_t typeList_ = UINT32_MAX;  // index in ListsByType(), UINT32_MAX: in none
    uint32_t typeSlot_ = 0;
};

// A component with the enabled flag and the lifecycle moments, called in the frame loop's order:
// creation (once, when the owner is first active in the hierarchy, enabled or not), activation (each
// time it becomes active and enabled), first frame (once, before its first every-frame moment),
// every frame, every physics step, late frame, deactivation, destruction; and the contact moments.
class Behaviour : public Component {
public:
    Behaviour() { isBehaviour_ = true; }
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and its owner active in the hierarchy.
    bool isActiveAndEnabled() const { return activated_; }

    // Hosts a routine on this behaviour: its first step runs inside the call; it stops for good
    // when this behaviour is deactivated or destroyed. Defined with the routine scheduler.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

protected:
    virtual void OnCreate() {}
    virtual void OnActivate() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateFrame() {}
    virtual void OnDeactivate() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

public:
    // Entry points for the engine's systems (physics delivers contacts through these).
    void DeliverTriggerEnter(Collider& c) { if (activated_) OnTriggerEnter(c); }
    void DeliverTriggerStay(Collider& c) { if (activated_) OnTriggerStay(c); }
    void DeliverTriggerExit(Collider& c) { if (activated_) OnTriggerExit(c); }
    void DeliverCollisionEnter(const Collision& c) { if (activated_) OnCollisionEnter(c); }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Object;
    void RunCreate();
    void UpdateActivation();  // activates or deactivates to match enabled && owner active in hierarchy
    void RunDestroy();

    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool firstFrameDone_ = false;
    bool destroyedRun_ = false;
    int32_t frameSlot_ = -1;     // index in the runtime's activated list
    int32_t pendingSlot_ = -1;   // index in the runtime's first-frame queue
};

inline Behaviour* Component::asBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace Vorland::Engine
