// Transform: the local pose of a scene object and its place in the parent/child hierarchy.
#pragma once
#include <cstring>
#include <vector>
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace Vorland::Engine {

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    // Reparents; with worldPositionStays the world pose is kept (local pose recomputed).
    // Reparenting under one of its own descendants or itself throws ArgumentException.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range for a bad index.
    Transform& GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    // The first direct child of that name, or nullptr.
    Transform* Find(const std::string& childName) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    // A write of the value already held (bit for bit) changes nothing and is not announced: the
    // version stays, the observer hears nothing, the children are not walked.
    void setLocalPosition(Vector3 p) { if (Store(localPosition_, p)) Changed(); }
    void setLocalRotation(Quaternion q) { if (Store(localRotation_, q)) Changed(); }
    void setLocalScale(Vector3 s) { if (Store(localScale_, s)) Changed(); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    // The world scale as reported from the hierarchy (exact for unrotated chains).
    Vector3 lossyScale() const;
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) { setPosition(p); setRotation(q); }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void LookAt(Vector3 worldPoint, Vector3 worldUp = Vector3::up());
    void Translate(Vector3 worldDelta) { setPosition(position() + worldDelta); }
    void Rotate(Vector3 eulerDegrees) { setLocalRotation(localRotation_ * Quaternion::Euler(eulerDegrees)); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
    // Scale, rotation and position of this transform and then of each ancestor (what the matrix
    // does, without building it).
    Vector3 TransformPoint(Vector3 p) const {
        for (const Transform* t = this; t; t = t->parent_) p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
        return p;
    }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }

    // Bumped on every change of this transform or an ancestor's (physics and rendering read it).
    uint64_t version() const { return version_; }
    // Bumped whenever any transform of the process gains, loses or changes its parent, and when a
    // layer marks a change of what hangs on the hierarchy (a canvas added or removed): what a cache
    // found by walking up the parents stays true while this stays the same. Starts at 1.
    static uint64_t hierarchyVersion() { return hierarchyVersion_; }
    static void MarkHierarchyChanged() { ++hierarchyVersion_; }

    // One engine system (the physics world) may watch a transform to keep cached world poses current:
    // it hears of every change of this transform's pose or parent, including those of an ancestor,
    // inside the call that makes the change. The observer clears itself before it goes away.
    class Observer {
    public:
        virtual void OnTransformChanged(Transform& t) = 0;

    protected:
        ~Observer() = default;
    };
    void setObserver(Observer* o) { observer_ = o; }
    Observer* observer() const { return observer_; }

private:
    friend class SceneObject;
    // Writes v into field; false when it held those very bits already.
    template <class T>
    static bool Store(T& field, const T& v) {
        if (std::memcmp(&field, &v, sizeof(T)) == 0) return false;
        field = v;
        return true;
    }
    void Changed();
    void DetachFromParent();
    // Bumps the type version (Component::typeVersion) of every component here and below: searches
    // for those types may find them in another order now.
    void MarkSubtreeTypesChanged() const;

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    uint64_t version_ = 0;
    Observer* observer_ = nullptr;
    static inline uint64_t hierarchyVersion_ = 1;
};

}  // namespace Vorland::Engine
