// Transform: world pose from the parent chain, and reparenting that keeps the world pose.
#include "engine/core/Transform.hpp"
#include <algorithm>
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

// Derives world position, rotation and scale by walking the parent_ links on each call, and turns
// world values back into local ones through the parent's pose. SetParent ties the parts together:
// it reads the world pose, detaches, links to the new parent, follows it into its scene, restores
// the pose if asked, then reports through Changed and refreshes activity. A child's parent_ and
// its entry in the parent's children_ must change together, since upward and downward walks each
// trust one of them.
Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount())
        throw std::out_of_range("Transform child out of bounds: index " + std::to_string(index) + " of " + std::to_string(childCount()));
    return *children_[static_cast<size_t>(index)];
}

// A root has no sibling list, so its index is its place among the scene's live roots; 0 also
// stands for a root without a scene or not listed there.
int Transform::GetSiblingIndex() const {
    if (!parent_) {
        auto roots = sceneObject().scene() ? sceneObject().scene()->GetRootObjects() : std::vector<SceneObject*>{};
        for (size_t i = 0; i < roots.size(); ++i)
            if (&roots[i]->transform() == this) return static_cast<int>(i);
        return 0;
    }
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& v = parent_->children_;
    // back() is valid here because the parent's list holds at least this transform.
    if (v.back() == this) return;
    v.erase(std::find(v.begin(), v.end(), this));
    v.push_back(this);
    // The hierarchy order changed: a kept search must not keep the old order.
    MarkHierarchyChanged();
    MarkSubtreeTypesChanged();
}

void Transform::MarkSubtreeTypesChanged() const {
    for (const auto& c : sceneObject().components()) Component::MarkTypeChanged(c->typeTag());
    for (const Transform* child : children_) child->MarkSubtreeTypesChanged();
}

// Looks at direct children only and compares the whole name; the first match wins among
// duplicates.
Transform* Transform::Find(const std::string& childName) const {
    for (Transform* c : children_)
        if (c->sceneObject().name() == childName) return c;
    return nullptr;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as its own child here, which is how SetParent refuses to parent an object to
// itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Vector3 Transform::position() const {
    Vector3 p = localPosition_;
    // Each ancestor scales, then rotates, then translates. Local (1,0,0) under an unrotated parent
    // at (10,0,0) with scale 2 gives (2,0,0), then (12,0,0).
    for (const Transform* t = parent_; t; t = t->parent_)
        p = t->localRotation_ * Vector3::Scale(t->localScale_, p) + t->localPosition_;
    return p;
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    for (const Transform* t = parent_; t; t = t->parent_) q = t->localRotation_ * q;
    return q;
}

// Multiplies scales axis by axis and ignores rotation, so skew from a rotated child under an
// unevenly scaled parent shows only in localToWorldMatrix.
Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_) s = Vector3::Scale(t->localScale_, s);
    return s;
}

void Transform::setPosition(Vector3 p) {
    if (!parent_) {
        setLocalPosition(p);
        return;
    }
    Vector3 local = Quaternion::Inverse(parent_->rotation()) * (p - parent_->position());
    Vector3 ps = parent_->lossyScale();
    // An axis the parent scales to zero gets 0, avoiding a division by zero.
    local = {ps.x != 0 ? local.x / ps.x : 0, ps.y != 0 ? local.y / ps.y : 0, ps.z != 0 ? local.z / ps.z : 0};
    setLocalPosition(local);
}

void Transform::setRotation(Quaternion q) {
    setLocalRotation(parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q);
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(d, worldUp));
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 m = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    for (const Transform* t = parent_; t; t = t->parent_)
        m = Matrix4x4::TRS(t->localPosition_, t->localRotation_, t->localScale_) * m;
    return m;
}

void Transform::Changed() {
    // Descendants are marked as well, because their world poses are computed from this one.
    ++version_;
    if (observer_) observer_->OnTransformChanged(*this);
    // Depth first, parents before children. A leaf (most children: a mesh under its pivot, a
    // label under its panel) is marked here without a call of its own.
    for (Transform* c : children_) {
        if (!c->children_.empty()) {
            c->Changed();
            continue;
        }
        ++c->version_;
        if (c->observer_) c->observer_->OnTransformChanged(*c);
    }
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    MarkHierarchyChanged();
    // A subtree being destroyed is dead already: kept answers read its members as gone.
    if (sceneObject().IsAlive()) MarkSubtreeTypesChanged();
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(*this))
        throw ArgumentException("Cannot parent " + sceneObject().name() + " under itself or one of its descendants.");
    // Read before detaching, while the old parent chain still takes part in the result.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    if (newParent) {
        MarkHierarchyChanged();
        MarkSubtreeTypesChanged();
        parent_ = newParent;
        newParent->children_.push_back(this);
        // Runs only for a new parent; an object detached to the root stays in its present scene.
        if (newParent->sceneObject().scene() != sceneObject().scene()) sceneObject().MoveToScene(newParent->sceneObject().scene());
    }
    if (worldPositionStays) {
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 becomes local 3; a zero parent axis keeps
            // the world value instead.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z};
        } else {
            localScale_ = ws;
        }
        setRotation(wr);
        setPosition(wp);
    }
    Changed();
    // Comes last so that activation moments see the final links and pose; moving under an inactive
    // parent deactivates the subtree here.
    sceneObject().RefreshActivity(true);
}

}  // namespace Vorland::Engine
