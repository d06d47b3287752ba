// ObjectTemplate: the parts that see the whole JSON type.
#include "engine/assets/ObjectTemplate.hpp"
#include <nlohmann/json.hpp>

namespace Vorland::Engine {

// Each constructor leaves root_ pointing into the document doc_ owns; doc_ is declared before
// root_, so it is already set when doc_.get() runs.
ObjectTemplate::ObjectTemplate() : doc_(std::make_shared<const nlohmann::json>(nlohmann::json::object())), root_(doc_.get()) {}
ObjectTemplate::ObjectTemplate(nlohmann::json root, std::string file)
    : doc_(std::make_shared<const nlohmann::json>(std::move(root))), root_(doc_.get()), file_(std::move(file)) {}
// `root` must lie inside `doc`: moving the shared pointer leaves the document in place, so its
// address stays valid.
ObjectTemplate::ObjectTemplate(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json& root, std::string file)
    : doc_(std::move(doc)), root_(&root), file_(std::move(file)) {}
ObjectTemplate::~ObjectTemplate() = default;

}  // namespace Vorland::Engine
