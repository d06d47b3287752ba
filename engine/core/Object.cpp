// Object lifetime: ids, liveness and the two ways of destroying.
#include "engine/core/Object.hpp"
#include <exception>
#include "engine/core/BlockPool.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

namespace {
// Death and freeing are separate steps here. Clearing the pointer in the shared life block turns
// every Ref false at once, while the object's memory stays with its owner or passes to the host.
// Destroy only queues when a host is current; otherwise it falls through to DestroyImmediate.
int64_t g_lastId = 0;
}

void* LifeBlock::operator new(size_t n) { return BlockPool<sizeof(LifeBlock)>::Take(n); }
void LifeBlock::operator delete(void* p, size_t n) noexcept { BlockPool<sizeof(LifeBlock)>::Give(p, n); }

// The count starts at 1 for the object's own hold on the block.
Object::Object() : id_(++g_lastId), life_(new LifeBlock{this, 1}) {}

Object::~Object() {
    life_->object = nullptr;
    // With two Refs left the count goes from 3 to 2, and the last Ref frees the block.
    life_->Release();
}

void Object::MarkDead() { life_->object = nullptr; }

void Object::Destroy(Object* obj) {
    if (!obj || !obj->IsAlive() || obj->destroyPending_) return;
    LifecycleHost* rt = LifecycleHost::TryCurrent();
    bool sceneThing = dynamic_cast<SceneObject*>(obj) || dynamic_cast<Component*>(obj);
    if (!rt || !sceneThing) {
        DestroyImmediate(obj);
        return;
    }
    // Set before queuing, so a repeated Destroy returns early and the object is queued once.
    obj->destroyPending_ = true;
    rt->QueueDestroy(obj);
}

void Object::DestroyImmediate(Object* obj) {
    if (!obj || !obj->IsAlive()) return;
    if (auto* so = dynamic_cast<SceneObject*>(obj)) {
        so->OnEngineDestroy();
        return;
    }
    if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) throw InvalidOperationException("A transform cannot be destroyed on its own; destroy its scene object.");
        SceneObject& owner = c->sceneObject();
        // A throwing destruction moment still lets the component die; the error follows.
        std::exception_ptr error;
        try {
            if (auto* b = c->asBehaviour()) b->RunDestroy();
            else c->OnEngineDestroy();
        } catch (...) {
            error = std::current_exception();
        }
        c->MarkDead();
        auto& comps = owner.components_;
        for (size_t i = 0; i < comps.size(); ++i) {
            if (comps[i].get() == c) {
                // Ownership leaves the slot before the erase. With no host, `dead` frees the
                // component when this block ends, so `c` must not be used after the loop.
                std::unique_ptr<Object> dead(comps[i].release());
                comps.erase(comps.begin() + static_cast<std::ptrdiff_t>(i));
                if (LifecycleHost* rt = LifecycleHost::TryCurrent()) rt->Bury(std::move(dead));
                break;
            }
        }
        // Rethrown last, once the component is dead and out of its owner's list.
        if (error) std::rethrow_exception(error);
        return;
    }
    obj->OnEngineDestroy();
    obj->MarkDead();
}

}  // namespace Vorland::Engine
