// ObjectBuilder: builds scene-object trees from designer JSON, inactive, into a staging scene.
//
// An object is {"id", "name", "tag", "layer", "active", "transform": {"position", "rotation",
// "scale"}, "components": [{"type", "enabled", fields...}], "children": [objects]}, or an instance of
// a template: {"template": "Templates/Dollar", "id", "name", "active", "transform", "overrides":
// [{"target"?: id inside the template, "component": type, fields...}]}. An instance's objects keep
// their own ids, reachable from the outer file as "instanceId/innerId".
//
// Every object is built with its own active flag off, so no lifecycle moment runs while the tree is
// half-built; the caller resolves the file's references (LoadContext::RunFixups), calls Finish, moves
// the roots where they belong and activates them with ActivateRoot, so creation and activation run
// in hierarchy order. On failure the caller destroys the staging scene's objects: none of them ever
// reached a moment.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>
#include <nlohmann/json_fwd.hpp>

namespace Vorland::Engine {

class AssetDatabase;
class LoadContext;
class Scene;
class SceneAsset;
class SceneObject;
class Transform;

// How deep objects may nest (children, template copies inside templates); deeper data is refused.
inline constexpr int kMaxObjectDepth = 64;

// An object tree read once from its JSON (ObjectBuilder::MakePlan): its objects' names, tags,
// layers, flags and poses as values, and each component's type and fields resolved to their
// registered readers, each with the JSON value it reads. Building from it makes the same objects as
// building from the JSON, without looking up a member, a type or a field by name; a template copied
// many times (a sold pickup) is built that way, and so is a level's scene at its load for play after
// its check at start-up. It points into the JSON it was made from, which
// must outlive it (an ObjectTemplate keeps both).
struct ObjectPlan;

class ObjectBuilder {
public:
    ObjectBuilder(AssetDatabase* db, Scene& staging);

    // Builds one object and its subtree under `parent` (nullptr: a root of the staging scene).
    SceneObject* Build(const nlohmann::json& object, LoadContext& ctx, Transform* parent = nullptr);
    // The plan of `object` (read at `ctx`'s place, which is left as it was), or nullptr when the
    // tree holds a template instance or anything that does not read: such data is built from its
    // JSON, which reports its errors as always.
    static std::shared_ptr<const ObjectPlan> MakePlan(const nlohmann::json& object, LoadContext& ctx);
    // The root objects of a scene (`ctx` at the scene file's top), each from its plan (made at the
    // scene's first build) or, where it has none, from its JSON.
    void BuildScene(const SceneAsset& scene, LoadContext& ctx);
    // Builds what Build(object, ctx, parent) would build from the plan's JSON.
    SceneObject* BuildFromPlan(const ObjectPlan& plan, LoadContext& ctx, Transform* parent = nullptr);
    // Gives every non-root object built its own active flag back (they stay inactive in the
    // hierarchy until their root is activated).
    void Finish();
    // Sets a root's own active flag as the data asked; moments run inside the call when it is active.
    void ActivateRoot(SceneObject* root);
    // The roots built, in order.
    const std::vector<SceneObject*>& roots() const { return roots_; }

private:
    SceneObject* BuildPlain(const nlohmann::json& j, LoadContext& ctx, Transform* parent);
    SceneObject* BuildPlanned(const ObjectPlan& plan, LoadContext& ctx, Transform* parent);
    SceneObject* BuildInstance(const nlohmann::json& j, LoadContext& ctx, Transform* parent);
    void ReadTransform(const nlohmann::json& j, LoadContext& ctx, Transform& t);
    void ReadComponent(const nlohmann::json& j, LoadContext& ctx, SceneObject& owner);
    void ApplyOverride(const nlohmann::json& j, LoadContext& ctx, LoadContext& inner, SceneObject& instanceRoot);
    bool& WantedActive(SceneObject* o);

    AssetDatabase* db_;
    Scene& staging_;
    // Every object built, in build order, with its own active flag from the data.
    std::vector<std::pair<SceneObject*, bool>> built_;
    // Where each object is in built_, made at the first look-up among many (a copy of a small
    // template looks among its few objects without one) and kept up to date from then on.
    std::unordered_map<SceneObject*, size_t> builtAt_;
    void NoteBuilt(SceneObject* o, bool active);
    std::vector<SceneObject*> roots_;
    std::vector<std::string> templateStack_;              // templates being instantiated, for cycles
};

}  // namespace Vorland::Engine
