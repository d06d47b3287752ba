// Component ownership helpers and the Behaviour lifecycle state machine.
#include "engine/core/Component.hpp"
#include <typeindex>
#include <unordered_map>
#include "engine/core/BlockPool.hpp"
#include "engine/core/LifecycleHost.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

namespace {
struct TypeLists {
    std::vector<std::vector<Component*>> lists;
    std::vector<uint64_t> versions;  // per list: Component::typeVersion
    std::unordered_map<std::type_index, uint32_t> index;
    // The same index keyed by the address of the type's type_info, asked first: a pointer compare
    // instead of hashing the type's name at every attachment. Two type_info objects of one type
    // (possible across shared objects) both end up here, each pointing at the one list.
    std::unordered_map<const std::type_info*, uint32_t> byAddress;
};
// Process-wide and never freed, so components freed during static destruction still find it.
TypeLists& Lists() {
    static TypeLists* lists = new TypeLists();
    return *lists;
}
}  // namespace

void* Component::operator new(size_t n) { return SizeClassPool<>::Take(n); }
void Component::operator delete(void* p, size_t n) noexcept { SizeClassPool<>::Give(p, n); }

const std::vector<std::vector<Component*>>& Component::ListsByType() { return Lists().lists; }

uint64_t Component::typeVersion(uint32_t tag) {
    const auto& v = Lists().versions;
    return tag < v.size() ? v[tag] : sharedSearchVersion_;
}

void Component::MarkTypeChanged(uint32_t tag) {
    auto& v = Lists().versions;
    if (tag >= v.size()) {  // not attached yet: nothing says which searches it touches
        MarkMembershipChanged();
        return;
    }
    ++membershipVersion_;
    ++v[tag];
}

void Component::Enlist() {
    if (typeList_ != UINT32_MAX) return;
    TypeLists& l = Lists();
    const std::type_info* type = &typeid(*this);
    uint32_t at = UINT32_MAX;
    if (auto known = l.byAddress.find(type); known != l.byAddress.end()) at = known->second;
    else {
        auto [it, added] = l.index.try_emplace(std::type_index(*type), static_cast<uint32_t>(l.lists.size()));
        if (added) {
            l.lists.emplace_back();
            l.versions.push_back(1);
            MarkMembershipChanged();  // a new list: no kept search knows yet whether its type is theirs
        }
        at = it->second;
        l.byAddress.emplace(type, at);
    }
    auto& list = l.lists[at];
    typeList_ = at;
    MarkTypeChanged(typeList_);
    if (list.empty()) ++fillVersion_;
    typeSlot_ = static_cast<uint32_t>(list.size());
    list.push_back(this);
}

Component::~Component() {
    if (typeList_ == UINT32_MAX) return;
    auto& list = Lists().lists[typeList_];
    // The last entry fills the gap: freeing A from [A, B, C] leaves [C, B] with C's slot now 0. If
    // this is the last entry, it overwrites itself and is popped.
    Component* last = list.back();
    list[typeSlot_] = last;
    last->typeSlot_ = typeSlot_;
    list.pop_back();
}

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& t) const { return owner_->CompareTag(t); }

Behaviour::~Behaviour() {
    if (LifecycleHost* rt = LifecycleHost::TryCurrent()) {
        if (registered_) rt->UnregisterActivated(this);
        if (pendingSlot_ >= 0) rt->UnqueueFirstFrame(this);
        rt->StopRoutines(*this);
    }
}

void Behaviour::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    // Before creation only the flag changes; a later UpdateActivation reads it.
    if (created_) UpdateActivation();
}

void Behaviour::RunCreate() {
    if (created_) return;
    created_ = true;
    OnCreate();
}

void Behaviour::UpdateActivation() {
    if (!created_) return;
    bool want = enabled_ && !destroyedRun_ && IsAlive() && sceneObject().activeInHierarchy();
    LifecycleHost* rt = LifecycleHost::TryCurrent();
    if (want && !activated_) {
        // Set before the hook, so a nested call from OnActivate does not activate a second time.
        activated_ = true;
        if (rt) {
            rt->RegisterActivated(this);
            // Deactivation takes a waiting behaviour off the queue, so each activation queues it
            // again until its first frame is done.
            if (!firstFrameDone_) rt->QueueFirstFrame(this);
        }
        OnActivate();
    } else if (!want && activated_) {
        activated_ = false;
        if (rt) {
            rt->UnregisterActivated(this);
            rt->UnqueueFirstFrame(this);
            rt->StopRoutines(*this);
        }
        OnDeactivate();
    }
}

void Behaviour::RunDestroy() {
    if (destroyedRun_) return;
    // Set first, because it makes UpdateActivation want the inactive state even if the behaviour
    // is still enabled.
    destroyedRun_ = true;
    UpdateActivation();  // deactivation first, when active
    if (created_) OnDestroyed();
}

}  // namespace Vorland::Engine
