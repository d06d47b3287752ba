// ObjectBuilder: objects, transforms, components and template instances from designer JSON.
#include "engine/assets/ObjectBuilder.hpp"
#include <algorithm>
#include <optional>
#include <nlohmann/json.hpp>
#include "engine/assets/AssetDatabase.hpp"
#include "engine/assets/FieldReaders.hpp"
#include "engine/assets/LoadContext.hpp"
#include "engine/assets/ObjectTemplate.hpp"
#include "engine/assets/SceneAsset.hpp"
#include "engine/assets/TypeRegistry.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneObject.hpp"

namespace Vorland::Engine {

using nlohmann::json;

namespace {
// A missing key returns the fallback untouched. The scope is entered before the read, so a
// reader's error names the member and not the object around it; it ends with the call, so a later
// check of the value must enter the key again.
template <class M>
M ReadMember(const json& j, const char* key, LoadContext& ctx, M fallback) {
    if (!j.contains(key)) return fallback;
    auto s = ctx.Enter(key);
    M v = fallback;
    FieldReader<M>::Read(v, j[key], ctx);
    return v;
}
// Only a value from the JSON is held against the range; the fallback is returned unchecked.
template <class M>
M ReadMember(const json& j, const char* key, LoadContext& ctx, M fallback, const Range& range) {
    if (!j.contains(key)) return fallback;
    auto s = ctx.Enter(key);
    return ReadInRange<M>(j[key], ctx, range);
}
}  // namespace

// The staging scene is kept by reference and must outlive the builder, as every object is created
// in it.
ObjectBuilder::ObjectBuilder(AssetDatabase* db, Scene& staging) : db_(db), staging_(staging) {}

namespace {
// Objects nested in objects, counted across template copies and the builders of templates loaded on
// the way (each level is a few stack frames; the bound keeps the deepest tree far from the stack's end).
thread_local int tBuildDepth = 0;
// Counts by scope, so the level is given back when a build throws too. Without that, one failed
// file would leave less depth for the next build on this thread.
struct DepthGuard {
    DepthGuard() { ++tBuildDepth; }
    ~DepthGuard() { --tBuildDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};
}  // namespace

// Every object made from JSON enters here, children and template roots included. An instance takes
// two levels, one for itself and one for its template's root, because BuildInstance calls Build
// again. Only parentless objects join `roots_`.
SceneObject* ObjectBuilder::Build(const json& j, LoadContext& ctx, Transform* parent) {
    DepthGuard depth;
    if (tBuildDepth > kMaxObjectDepth)
        ctx.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels (children and template copies together)");
    if (!j.is_object()) ctx.Fail("expected an object, got " + FieldReading::Describe(j));
    SceneObject* o = j.contains("template") ? BuildInstance(j, ctx, parent) : BuildPlain(j, ctx, parent);
    if (!parent) roots_.push_back(o);
    return o;
}

// Must be called once for each new object, in creation order. The index is extended only once it
// exists; while it is empty, WantedActive scans the list or makes the index itself.
void ObjectBuilder::NoteBuilt(SceneObject* o, bool active) {
    if (!builtAt_.empty()) builtAt_.emplace(o, built_.size());
    built_.emplace_back(o, active);
}

// Finds the active flag an object is to get at the end, for changing or reading it. Up to 16
// objects are scanned; the first lookup with 17 or more indexes them all, and NoteBuilt then keeps
// the index complete. Use the reference at once, before another object is noted and the list
// grows.
bool& ObjectBuilder::WantedActive(SceneObject* o) {
    constexpr size_t kScanned = 16;
    if (builtAt_.empty() && built_.size() > kScanned) {
        builtAt_.reserve(built_.size());
        for (size_t i = 0; i < built_.size(); ++i) builtAt_.emplace(built_[i].first, i);
    }
    if (builtAt_.empty()) {
        for (auto& [b, active] : built_)
            if (b == o) return active;
    } else if (auto it = builtAt_.find(o); it != builtAt_.end()) {
        return built_[it->second].second;
    }
    throw InvalidOperationException("ObjectBuilder: the object " + o->name() + " was not built here");
}

// The simple values are all read before the object is created, so an error in one of them leaves
// no object behind. BuildPlanned and PlanObject mirror these steps: a change to the keys,
// defaults, limits or order here must be made there as well.
SceneObject* ObjectBuilder::BuildPlain(const json& j, LoadContext& ctx, Transform* parent) {
    FieldReading::CheckKeys(j, ctx, {"id", "name", "tag", "layer", "active", "transform", "components", "children"}, "an object");
    std::string id = ReadMember<std::string>(j, "id", ctx, "");
    // The name falls back to the id, then to "Object": {"id": "door"} is named "door". A "name"
    // given as empty text stays empty, since the fallback serves only a missing key.
    std::string name = ReadMember<std::string>(j, "name", ctx, id.empty() ? "Object" : id);
    std::string tag = ReadMember<std::string>(j, "tag", ctx, "Untagged");
    int layer = ReadMember<int>(j, "layer", ctx, 0);
    if (layer < 0 || layer > 31) {
        // ReadMember has already left the key, so it is entered again to make the error point at
        // "/layer".
        auto s = ctx.Enter("layer");
        ctx.Fail("a layer is a number from 0 to 31, got " + std::to_string(layer));
    }
    bool active = ReadMember<bool>(j, "active", ctx, true);

    SceneObject* o = SceneObject::CreateInactive(std::move(name), staging_);  // nothing of it may run until the whole tree is built
    // Noted before its children are built, so a parent comes before its children in the list that
    // Finish walks.
    NoteBuilt(o, active);
    if (parent) o->transform().SetParent(parent, false);
    o->setTag(std::move(tag));
    o->setLayer(layer);
    // Asks for the key rather than for a non-empty id, so that an "id" given as empty text reaches
    // AddId and is refused there.
    if (j.contains("id")) {
        auto s = ctx.Enter("id");
        ctx.AddId(id, o);
    }
    if (j.contains("transform")) {
        auto s = ctx.Enter("transform");
        ReadTransform(j["transform"], ctx, o->transform());
    }
    if (j.contains("components")) {
        auto s = ctx.Enter("components");
        const json& cs = j["components"];
        if (!cs.is_array()) ctx.Fail("expected an array of components, got " + FieldReading::Describe(cs));
        for (size_t i = 0; i < cs.size(); ++i) {
            auto e = ctx.Enter(i);
            ReadComponent(cs[i], ctx, *o);
        }
    }
    if (j.contains("children")) {
        auto s = ctx.Enter("children");
        const json& ch = j["children"];
        if (!ch.is_array()) ctx.Fail("expected an array of objects, got " + FieldReading::Describe(ch));
        for (size_t i = 0; i < ch.size(); ++i) {
            auto e = ctx.Enter(i);
            Build(ch[i], ctx, &o->transform());
        }
    }
    return o;
}

// Sets only the members that are present. A template instance relies on this: with just a
// "position" it keeps the rotation and scale of its template. The fallbacks passed below are never
// used, as each key is tested first.
void ObjectBuilder::ReadTransform(const json& j, LoadContext& ctx, Transform& t) {
    if (!j.is_object()) ctx.Fail("expected an object {\"position\", \"rotation\", \"scale\"}, got " + FieldReading::Describe(j));
    FieldReading::CheckKeys(j, ctx, {"position", "rotation", "scale"}, "a transform");
    // Bounded so that the world's arithmetic (physics, culling, the camera) stays finite.
    if (j.contains("position")) t.setLocalPosition(ReadMember<Vector3>(j, "position", ctx, {}, Between(-1e6, 1e6)));
    if (j.contains("rotation")) t.setLocalRotation(ReadMember<Quaternion>(j, "rotation", ctx, {}));
    if (j.contains("scale")) t.setLocalScale(ReadMember<Vector3>(j, "scale", ctx, {1, 1, 1}, Between(-1e4, 1e4)));
}

// Looks up the type, creates the component, attaches it, then reads its fields. The type checks
// come first, so that a wrong name fails before anything is created.
void ObjectBuilder::ReadComponent(const json& j, LoadContext& ctx, SceneObject& owner) {
    if (!j.is_object()) ctx.Fail("expected a component {\"type\": ..., fields...}, got " + FieldReading::Describe(j));
    if (!j.contains("type")) ctx.Fail("the component has no \"type\"");
    const TypeInfo* info = nullptr;
    {
        auto s = ctx.Enter("type");
        if (!j["type"].is_string()) ctx.Fail("expected a component type name, got " + FieldReading::Describe(j["type"]));
        const std::string type = j["type"].get<std::string>();
        if (type == "Transform") ctx.Fail("every object has its transform; give it in the object's \"transform\", not as a component");
        info = TypeRegistry::Instance().Find(type);
        if (!info) ctx.Fail("unknown component type \"" + type + "\"" + ctx.UnknownTypeHint(type, TypeKind::Component));
        if (info->kind != TypeKind::Component) ctx.Fail("\"" + type + "\" is not a component type");
        if (!info->create || !info->cast) ctx.Fail("\"" + type + "\" cannot be created from data (it is abstract or has no default constructor)");
    }
    std::unique_ptr<Object> obj = info->create();
    auto* c = dynamic_cast<Component*>(obj.get());
    if (!c) ctx.Fail("\"" + info->name + "\" is registered as a component type but is not a component");
    // The registered type's own address is taken here, because the field readers work on that
    // untyped pointer and not on the Object or Component base.
    void* typed = info->cast(obj.get());
    // From here to Attach nobody owns the component, so nothing that can throw may come between
    // the two. Until this line `obj` frees it on failure.
    obj.release();
    // Attached first (the owner is inactive, so nothing runs): field readers may look at the owner.
    owner.Attach(std::unique_ptr<Component>(c), false);
    // A type may register its own "enabled" field, which is then read like any other. Otherwise
    // the key means the flag of a Behaviour, and is an error on any component that is not one.
    bool hasEnabledField = info->FindField("enabled") != nullptr;
    if (j.contains("enabled") && !hasEnabledField) {
        auto s = ctx.Enter("enabled");
        auto* b = dynamic_cast<Behaviour*>(c);
        if (!b) ctx.Fail("\"" + info->name + "\" has no enabled flag");
        bool e = true;
        FieldReader<bool>::Read(e, j["enabled"], ctx);
        b->setEnabled(e);
    }
    // The last list names the members dealt with above, so that they are not taken for fields.
    // "enabled" is left out of it here because the type's own field still has to be read.
    if (hasEnabledField) FieldReading::Fields(*info, typed, j, ctx, {"type"});
    else FieldReading::Fields(*info, typed, j, ctx, {"type", "enabled"});
}

// Builds a fresh copy of the template's tree in a context of its own, then lays the instance's
// name, active flag, transform, id and overrides over it. The order matters: each of these
// replaces what the template gave.
SceneObject* ObjectBuilder::BuildInstance(const json& j, LoadContext& ctx, Transform* parent) {
    static constexpr std::string_view kInstanceKeys[] = {"template", "id", "name", "active", "transform", "overrides"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(std::begin(kInstanceKeys), std::end(kInstanceKeys), it.key()) == std::end(kInstanceKeys)) {
            // The usual slip is writing a template's components or fields on the copy: say where they go.
            auto s = ctx.Enter(it.key());
            ctx.Fail("unknown member \"" + it.key() + "\" in a template instance (its members: template, id, name, active, transform, "
                     "overrides); a copy changes its template's component fields with \"overrides\": [{\"component\": \"TYPE\", "
                     "\"FIELD\": VALUE}], and \"target\": \"ID\" for an object inside the template");
        }
    std::string path;
    const ObjectTemplate* tmpl = nullptr;
    {
        auto s = ctx.Enter("template");
        FieldReader<std::string>::Read(path, j["template"], ctx);
        // `templateStack_` holds the templates being copied by this builder, and IsLoading covers
        // those whose files are still being read. Without this test a template that contains
        // itself would recurse until the depth limit and fail with a less useful message.
        if (std::find(templateStack_.begin(), templateStack_.end(), path) != templateStack_.end() || (db_ && db_->IsLoading(path)))
            ctx.Fail("the template \"" + path + "\" contains itself (circular template instance)");
        Asset& a = ctx.LoadAssetRef(path);
        tmpl = dynamic_cast<const ObjectTemplate*>(&a);
        if (!tmpl) ctx.Fail("the asset \"" + path + "\" is a " + ReadableTypeName(typeid(a)) + ", not an object template");
    }
    // Errors inside the template name the template's file, and its ids get their own table. Two
    // copies of one template in a scene therefore do not clash over their inner ids.
    LoadContext inner(db_, tmpl->file());
    templateStack_.push_back(path);
    SceneObject* root = nullptr;
    {
        std::optional<LoadContext::Scope> s;
        // The scope must last until the end of the block, and an empty root key means that the
        // template's object is the whole document. With the root key "object" a wrong layer is
        // reported at "/object/layer".
        if (!tmpl->rootKey().empty()) s.emplace(inner.Enter(tmpl->rootKey()));
        root = Build(tmpl->root(), inner, parent);
        if (!parent) roots_.pop_back();  // Build counted it; the caller's Build counts it again
        // References inside the template are resolved against its own ids, before the overrides
        // are applied. Run later, they could write over a field that an override had set.
        inner.RunFixups();
    }
    templateStack_.pop_back();

    if (j.contains("name")) root->setName(ReadMember<std::string>(j, "name", ctx, root->name()));
    // Changes only the recorded wish; the object itself stays inactive until Finish or
    // ActivateRoot.
    if (j.contains("active")) WantedActive(root) = ReadMember<bool>(j, "active", ctx, true);
    if (j.contains("transform")) {
        auto s = ctx.Enter("transform");
        ReadTransform(j["transform"], ctx, root->transform());
    }
    if (j.contains("id")) {
        auto s = ctx.Enter("id");
        std::string id;
        FieldReader<std::string>::Read(id, j["id"], ctx);
        ctx.AddId(id, root);
        // Inner ids become reachable under the instance's id: "bulb" in the instance "lamp" is
        // "lamp/bulb" outside, and a further level gives "hall/lamp/bulb". An instance without an
        // id publishes none of them, so nothing in the outer file can refer to its inner objects.
        for (const auto& [innerId, obj] : inner.ids()) ctx.AddId(id + "/" + innerId, obj);
    }
    if (j.contains("overrides")) {
        auto s = ctx.Enter("overrides");
        const json& ov = j["overrides"];
        if (!ov.is_array()) ctx.Fail("expected an array of overrides, got " + FieldReading::Describe(ov));
        // Applied in the order written, so of two overrides of the same field the later one
        // counts.
        for (size_t i = 0; i < ov.size(); ++i) {
            auto e = ctx.Enter(i);
            ApplyOverride(ov[i], ctx, inner, *root);
        }
    }
    return root;
}

// Two contexts are at work: `inner` finds the target by the template's ids, while `ctx` carries
// the place for errors and reads the values. A reference written in an override thus belongs to
// the file that holds the instance, not to the template.
void ObjectBuilder::ApplyOverride(const json& j, LoadContext& ctx, LoadContext& inner, SceneObject& instanceRoot) {
    if (!j.is_object()) ctx.Fail("expected an override {\"target\"?, \"component\", fields...}, got " + FieldReading::Describe(j));
    SceneObject* target = &instanceRoot;
    if (j.contains("target")) {
        auto s = ctx.Enter("target");
        std::string id;
        FieldReader<std::string>::Read(id, j["target"], ctx);
        target = inner.FindId(id);
        if (!target) ctx.Fail("the template has no object with the id \"" + id + "\"");
    }
    // Without a component an override can only switch an object on or off: {"target": "bulb",
    // "active": false} records the wish for "bulb". Any other key is refused, which catches fields
    // written without their "component".
    if (!j.contains("component")) {
        FieldReading::CheckKeys(j, ctx, {"target", "active"}, "an override without a component");
        if (j.contains("active")) WantedActive(target) = ReadMember<bool>(j, "active", ctx, true);
        return;
    }
    const TypeInfo* info = nullptr;
    {
        auto s = ctx.Enter("component");
        std::string type;
        FieldReader<std::string>::Read(type, j["component"], ctx);
        info = TypeRegistry::Instance().Find(type);
        if (!info || info->kind != TypeKind::Component || !info->cast) ctx.Fail("unknown component type \"" + type + "\"" + ctx.UnknownTypeHint(type, TypeKind::Component));
    }
    void* typed = nullptr;
    // Stops at the first component of the type. If the target has two of them, the second cannot
    // be reached by an override.
    for (auto& c : target->components())
        if ((typed = info->cast(c.get()))) break;
    if (!typed) ctx.Fail("the object \"" + target->name() + "\" of the template has no " + info->name + " component");
    FieldReading::Fields(*info, typed, j, ctx, {"target", "component"});
}

// One object's JSON, checked and read ahead so that repeated builds skip that work. Keys and
// undecoded values point into the JSON document, so a plan must not outlive or survive a change of
// the document it was made from.
struct ObjectPlan {
    struct Field {
        std::string_view key;  // the JSON member's own key
        const FieldInfo* info;
        const json* value;
        // A plain value read once when the plan is made (FieldInfo::decode), assigned to each
        // object built; without it the field is read from `value` at each build.
        bool decoded = false;
        // Raw storage that `decode` fills and `assign` reads. It is copied byte for byte with its
        // Field and no destructor runs for its content, so only values that bear both may be
        // decoded.
        alignas(std::max_align_t) unsigned char bytes[FieldInfo::kDecodedSize] = {};
    };
    struct Component {
        const TypeInfo* info;
        std::optional<bool> enabled;  // "enabled" of a type without such a field (a behaviour's flag)
        std::vector<Field> fields;    // in the order the JSON gives them
    };
    // Empty when the JSON has no "id", which differs from an id of empty text: that one is kept
    // and refused by AddId at the build.
    std::optional<std::string> id;
    std::string name, tag;
    int layer = 0;
    bool active = true;
    std::optional<Vector3> position, scale;
    std::optional<Quaternion> rotation;
    std::vector<Component> components;
    std::vector<ObjectPlan> children;
};

namespace {
// Reads what BuildPlain reads, in its order and with its readers; any failure (or a template
// instance) throws, and the caller keeps no plan.
void PlanObject(const json& j, LoadContext& ctx, ObjectPlan& p, int depth) {
    // The messages in this function are short because MakePlan discards them; the build from JSON
    // reports the same error in full.
    if (!j.is_object()) ctx.Fail("expected an object");
    // This holds for children too: one instance deep in the tree costs the whole top-level object
    // its plan.
    if (j.contains("template")) ctx.Fail("a template instance is built from its template");
    FieldReading::CheckKeys(j, ctx, {"id", "name", "tag", "layer", "active", "transform", "components", "children"}, "an object");
    std::string id = ReadMember<std::string>(j, "id", ctx, "");
    p.name = ReadMember<std::string>(j, "name", ctx, id.empty() ? "Object" : id);
    p.tag = ReadMember<std::string>(j, "tag", ctx, "Untagged");
    p.layer = ReadMember<int>(j, "layer", ctx, 0);
    if (p.layer < 0 || p.layer > 31) ctx.Fail("layer out of range");
    p.active = ReadMember<bool>(j, "active", ctx, true);
    if (j.contains("id")) p.id = std::move(id);
    if (auto t = j.find("transform"); t != j.end()) {
        auto s = ctx.Enter("transform");
        if (!t->is_object()) ctx.Fail("expected a transform");
        FieldReading::CheckKeys(*t, ctx, {"position", "rotation", "scale"}, "a transform");
        if (t->contains("position")) p.position = ReadMember<Vector3>(*t, "position", ctx, {}, Between(-1e6, 1e6));
        if (t->contains("rotation")) p.rotation = ReadMember<Quaternion>(*t, "rotation", ctx, {});
        if (t->contains("scale")) p.scale = ReadMember<Vector3>(*t, "scale", ctx, {1, 1, 1}, Between(-1e4, 1e4));
    }
    if (auto cs = j.find("components"); cs != j.end()) {
        if (!cs->is_array()) ctx.Fail("expected an array of components");
        for (const json& c : *cs) {
            if (!c.is_object() || !c.contains("type") || !c.at("type").is_string()) ctx.Fail("expected a component");
            const std::string& type = c.at("type").get_ref<const std::string&>();
            if (type == "Transform") ctx.Fail("the transform is no component");
            ObjectPlan::Component& pc = p.components.emplace_back();
            // The type is resolved once for the plan, and later builds use the stored pointer, so
            // registered types must stay where they are while plans exist.
            pc.info = TypeRegistry::Instance().Find(type);
            if (!pc.info || pc.info->kind != TypeKind::Component || !pc.info->create || !pc.info->cast) ctx.Fail("not a component type");
            const bool hasEnabledField = pc.info->FindField("enabled") != nullptr;
            pc.fields.reserve(c.size());
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type") continue;
                if (it.key() == "enabled" && !hasEnabledField) {
                    bool e = true;
                    FieldReader<bool>::Read(e, it.value(), ctx);
                    pc.enabled = e;
                    continue;
                }
                const FieldInfo* f = pc.info->FindField(it.key());
                if (!f) ctx.Fail("unknown field");
                ObjectPlan::Field& pf = pc.fields.emplace_back();
                pf.key = it.key();
                pf.info = f;
                pf.value = &it.value();
                // A field lacking either function stays as JSON and is read at every build, with
                // the context of that build.
                if (f->decode && f->assign) {
                    // A value that does not read leaves the object without a plan: its build from
                    // the JSON reports the error where it is.
                    f->decode(*f, it.value(), ctx, pf.bytes);
                    pf.decoded = true;
                }
            }
        }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
        if (!ch->is_array()) ctx.Fail("expected an array of objects");
        // (How deep the copy may nest is checked as it is built, as for every build.)
        if (depth >= kMaxObjectDepth) ctx.Fail("objects nest too deep");
        // Counts nesting from 1 at the top-level object. An object at the limit that has a
        // "children" member gets no plan even if the array is empty; Build still accepts it then.
        for (const json& c : *ch) PlanObject(c, ctx, p.children.emplace_back(), depth + 1);
    }
}
}  // namespace

// Null means "build this object from its JSON", not that the scene is broken. The scopes unwind
// with the exception, so `ctx` is back at the caller's place.
std::shared_ptr<const ObjectPlan> ObjectBuilder::MakePlan(const json& object, LoadContext& ctx) {
    auto plan = std::make_shared<ObjectPlan>();
    try {
        PlanObject(object, ctx, *plan, 1);
    } catch (const std::exception&) {
        return nullptr;
    }
    return plan;
}

void ObjectBuilder::BuildScene(const SceneAsset& scene, LoadContext& ctx) {
    const json& objects = scene.objects();
    auto s = ctx.Enter("objects");
    // The plans are made at the first build and kept with the scene asset for the next ones.
    // Objects without a plan keep a null entry, so that index i means the same object in both
    // lists.
    if (!scene.plans()) {
        std::vector<std::shared_ptr<const ObjectPlan>> plans;
        plans.reserve(objects.size());
        for (size_t i = 0; i < objects.size(); ++i) {
            auto e = ctx.Enter(i);
            plans.push_back(MakePlan(objects[i], ctx));
        }
        scene.setPlans(std::move(plans));
    }
    const auto& plans = *scene.plans();
    for (size_t i = 0; i < objects.size(); ++i) {
        auto e = ctx.Enter(i);
        // If object 3 of 5 holds an error, its plan is null: objects 0 to 2 are built from their
        // plans, then Build reads object 3 and throws with the exact place.
        if (i < plans.size() && plans[i]) BuildFromPlan(*plans[i], ctx, nullptr);
        else Build(objects[i], ctx, nullptr);
    }
}

// The counterpart of Build for planned objects, with the same depth count and the same bookkeeping
// of roots. The depth is tested here because a plan knows only the depth of its own tree.
SceneObject* ObjectBuilder::BuildFromPlan(const ObjectPlan& plan, LoadContext& ctx, Transform* parent) {
    DepthGuard depth;
    if (tBuildDepth > kMaxObjectDepth)
        ctx.Fail("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels (children and template copies together)");
    SceneObject* o = BuildPlanned(plan, ctx, parent);
    if (!parent) roots_.push_back(o);
    return o;
}

// BuildPlain and ReadComponent, step for step, with what they read taken from the plan.
SceneObject* ObjectBuilder::BuildPlanned(const ObjectPlan& p, LoadContext& ctx, Transform* parent) {
    SceneObject* o = SceneObject::CreateInactive(p.name, staging_);  // nothing of it may run until the whole tree is built
    NoteBuilt(o, p.active);
    if (parent) o->transform().SetParent(parent, false);
    o->setTag(p.tag);
    o->setLayer(p.layer);
    if (p.id) {
        // The scopes are entered although the JSON is not read again, so that errors found only at
        // the build, such as a repeated id, name the same place as in a build from JSON.
        auto s = ctx.Enter("id");
        ctx.AddId(*p.id, o);
    }
    if (p.position) o->transform().setLocalPosition(*p.position);
    if (p.rotation) o->transform().setLocalRotation(*p.rotation);
    if (p.scale) o->transform().setLocalScale(*p.scale);
    if (!p.components.empty()) {
        auto s = ctx.Enter("components");
        for (size_t i = 0; i < p.components.size(); ++i) {
            auto e = ctx.Enter(i);
            const ObjectPlan::Component& pc = p.components[i];
            const TypeInfo& info = *pc.info;
            std::unique_ptr<Object> obj = info.create();
            // Made by the type's own factory: it is exactly that type, so no cast needs to test it.
            Component* c = info.madeComponent ? info.madeComponent(obj.get()) : nullptr;
            if (!c) ctx.Fail("\"" + info.name + "\" is registered as a component type but is not a component");
            // Must come before `release`, as in ReadComponent, and gives the address that the
            // `assign` and `Read` calls below write through.
            void* typed = info.made(obj.get());
            obj.release();
            o->Attach(std::unique_ptr<Component>(c), false);
            if (pc.enabled) {
                auto se = ctx.Enter("enabled");
                auto* b = c->asBehaviour();
                // Known only once a component exists, so the plan cannot test it: "enabled" on a
                // type without such a flag gets its plan and fails here.
                if (!b) ctx.Fail("\"" + info.name + "\" has no enabled flag");
                b->setEnabled(*pc.enabled);
            }
            for (const ObjectPlan::Field& f : pc.fields) {
                // A decoded value was read and checked when the plan was made, so no place is
                // entered for it. Decoded and undecoded fields are still set in the JSON's order.
                if (f.decoded) {
                    f.info->assign(*f.info, typed, f.bytes);
                    continue;
                }
                auto sf = ctx.Enter(f.key);
                f.info->Read(typed, *f.value, ctx);
            }
        }
    }
    if (!p.children.empty()) {
        auto s = ctx.Enter("children");
        for (size_t i = 0; i < p.children.size(); ++i) {
            auto e = ctx.Enter(i);
            BuildFromPlan(p.children[i], ctx, &o->transform());
        }
    }
    return o;
}

// Call it once the whole tree is built, when the overrides have had their say in the recorded
// flags. Objects without a parent are left inactive here; ActivateRoot switches each of them
// separately.
void ObjectBuilder::Finish() {
    for (auto& [o, active] : built_)
        if (o->transform().parent()) o->SetActive(active);
}

// Takes only an object this builder has made, since WantedActive throws for any other. A root
// whose data says "active": false stays inactive.
void ObjectBuilder::ActivateRoot(SceneObject* root) { root->SetActive(WantedActive(root)); }

}  // namespace Vorland::Engine
