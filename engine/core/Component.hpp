// Component: a part attached to one scene object; Behaviour adds the enabled flag and the lifecycle moments.
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <typeinfo>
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
    // Components of every type come and go with their objects (a pickup's five, a particle's):
    // their storage is kept for reuse by size (SizeClassPool).
    static void* operator new(size_t n);
    static void operator delete(void* p, size_t n) noexcept;
    // An over-aligned component type is left to the allocator's aligned forms.
    static void* operator new(size_t n, std::align_val_t a) { return ::operator new(n, a); }
    static void operator delete(void* p, size_t, std::align_val_t a) noexcept { ::operator delete(p, a); }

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
    // The component's type tag: the index of its concrete type's list in ListsByType(), the same
    // for every component of one concrete type; UINT32_MAX until it is attached.
    uint32_t typeTag() const { return typeList_; }
    // Bumped when a component is attached, an object moves to another scene or a scene is loaded
    // or unloaded: with Transform::hierarchyVersion() it says when a scene search (which
    // components there are, in which order) may answer differently; activity and destruction are
    // not counted, a kept answer asks those of each member. Starts at 1.
    static uint64_t membershipVersion() { return membershipVersion_; }
    static void MarkMembershipChanged() {
        ++membershipVersion_;
        ++sharedSearchVersion_;
    }
    // The same split by type, so that a kept search for one type is not made again when objects
    // of other types come and go: typeVersion(tag) is bumped when a component of that concrete
    // type is attached, or its object moves to another scene, another parent or another place
    // among its siblings; sharedSearchVersion() when the change concerns every type (a scene
    // loaded or unloaded, a concrete type's first attachment, a change not tied to one object).
    // A search for T may answer differently only when the shared version or the version of a
    // type that is a T moved. Both start at 1.
    static uint64_t sharedSearchVersion() { return sharedSearchVersion_; }
    static uint64_t typeVersion(uint32_t tag);
    static void MarkTypeChanged(uint32_t tag);
    // Bumped when a list gains its first member or is added: a search that could not yet tell
    // whether an empty list's type is its own (it had no member to ask) looks again then.
    static uint64_t fillVersion() { return fillVersion_; }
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
    static inline uint64_t membershipVersion_ = 1;
    static inline uint64_t sharedSearchVersion_ = 1;
    static inline uint64_t fillVersion_ = 1;
};

namespace detail {
// Per T, per type tag: -1 not known yet, 0 the type is not a T, 1 it is.
template <class T>
std::vector<signed char>& TypeTagTable() {
    static std::vector<signed char> table;
    return table;
}
}  // namespace detail

// Whether a component's concrete type is a T, as a compare of its type tag: a fact of the type,
// found once per (T, type) with a cast of a live, attached member, and a table look-up from then
// on. The component as a T, or nullptr. A component not yet attached, or one being freed (which
// has lost its concrete type already), is asked with a cast, and nothing is kept from the answer.
template <class T>
bool IsA(const Component& c) {
    const uint32_t tag = c.typeTag();
    if (tag == UINT32_MAX || !c.IsAlive()) return dynamic_cast<const T*>(&c) != nullptr;
    auto& known = detail::TypeTagTable<std::remove_cv_t<T>>();
    if (tag >= known.size()) known.resize(tag + 1, -1);
    signed char& is = known[tag];
    if (is < 0) is = dynamic_cast<const T*>(&c) != nullptr ? 1 : 0;
    return is == 1;
}
template <class T>
T* TagCast(Component* c) {
    if (!c || !IsA<T>(*c)) return nullptr;
    // The tag says the object is a T: a plain downcast is exact. A T that is no Component base (an
    // interface a component also implements) or a virtual one needs the cast to find its place.
    if constexpr (requires { static_cast<T*>(c); }) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
}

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

    // The moments the frame loop calls on every active behaviour: each frame, each physics step,
    // late in each frame. The runtime keeps one list per moment holding only the behaviours whose
    // type overrides it, so an empty moment costs nothing per frame. Until a behaviour's type is
    // known (BehaviourMoments::Record, at creation through AddComponent or the type registry), it
    // is on every list.
    enum Moment : uint8_t { FrameMoment = 1, PhysicsStepMoment = 2, LateFrameMoment = 4, EveryMoment = 7 };
    static constexpr int MomentCount = 3;
    uint8_t moments() const { return moments_; }

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Object;
    friend struct BehaviourMoments;
    void RunCreate();
    void UpdateActivation();  // activates or deactivates to match enabled && owner active in hierarchy
    void RunDestroy();

    bool enabled_ = true;
    bool created_ = false;
    bool activated_ = false;
    bool firstFrameDone_ = false;
    bool destroyedRun_ = false;
    uint8_t moments_ = EveryMoment;
    bool registered_ = false;    // counted among the runtime's activated behaviours
    int32_t momentSlot_[MomentCount] = {-1, -1, -1};  // index in each of the runtime's moment lists
    int32_t pendingSlot_ = -1;   // index in the runtime's first-frame queue
};

// Which of the frame loop's moments a behaviour type overrides, found from the type at compile time:
// a moment named through T resolves to Behaviour's own empty one unless T or a base between them
// declares it. A declaration this helper cannot see (private or protected in a derived type, or
// ambiguous) counts as an override, so a moment is never dropped; at worst an empty one is called.
struct BehaviourMoments {
    template <class T>
    static constexpr uint8_t Of() {
        static_assert(std::is_base_of_v<Behaviour, T>);
        uint8_t m = 0;
        if constexpr (!requires { &T::OnFrame; }) m |= Behaviour::FrameMoment;
        else if constexpr (!std::is_same_v<decltype(&T::OnFrame), void (Behaviour::*)()>) m |= Behaviour::FrameMoment;
        if constexpr (!requires { &T::OnPhysicsStep; }) m |= Behaviour::PhysicsStepMoment;
        else if constexpr (!std::is_same_v<decltype(&T::OnPhysicsStep), void (Behaviour::*)()>) m |= Behaviour::PhysicsStepMoment;
        if constexpr (!requires { &T::OnLateFrame; }) m |= Behaviour::LateFrameMoment;
        else if constexpr (!std::is_same_v<decltype(&T::OnLateFrame), void (Behaviour::*)()>) m |= Behaviour::LateFrameMoment;
        return m;
    }
    // Records T's moments on a behaviour just made as a T, before it is attached. A behaviour whose
    // concrete type is not exactly T, or one already running, keeps every moment.
    template <class T>
    static void Record(T& b) {
        Behaviour& base = b;
        if (base.registered_ || typeid(b) != typeid(T)) return;
        base.moments_ = Of<T>();
    }
};

inline Behaviour* Component::asBehaviour() { return isBehaviour_ ? static_cast<Behaviour*>(this) : nullptr; }

}  // namespace Vorland::Engine
