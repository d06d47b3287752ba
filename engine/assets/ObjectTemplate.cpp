// ObjectTemplate: the parts that see the whole JSON type.
#include "engine/assets/ObjectTemplate.hpp"
#include <nlohmann/json.hpp>

namespace Vorland::Engine {

ObjectTemplate::ObjectTemplate() : root_(std::make_unique<nlohmann::json>(nlohmann::json::object())) {}
ObjectTemplate::ObjectTemplate(nlohmann::json root, std::string file)
    : root_(std::make_unique<nlohmann::json>(std::move(root))), file_(std::move(file)) {}
ObjectTemplate::~ObjectTemplate() = default;

}  // namespace Vorland::Engine
