// LinqToScene: component lookups over sequences of components, scene objects or ray-cast hits, and closest/farthest queries.
#pragma once
#include <string>
#include <type_traits>
#include "engine/core/Component.hpp"
#include "engine/core/Exceptions.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "framework/utility/CollectionExtensions.hpp"
#include "framework/utility/LazyViews.hpp"
#include "framework/utility/SelectionUtilities.hpp"

namespace Vorland::Tessel::Common::Utility::LinqToScene {

namespace detail {
template <class E>
auto* Deref(const E& e) {
    if constexpr (std::is_pointer_v<E>) return e;
    else return e.get();  // a Ref: nullptr when empty or dead
}

// The first T on the element's scene object (for a hit: on the hit's transform). An absent or
// destroyed element raises NullReferenceException.
template <class T, class E>
T* ComponentOf(const E& element) {
    if constexpr (std::is_same_v<std::remove_cvref_t<E>, Engine::RaycastHit>) {
        Engine::Transform* t = element.transform();
        if (!t) throw Engine::NullReferenceException("SelectComponent: the ray-cast hit has no collider.");
        return t->GetComponent<T>();
    } else {
        auto* object = Deref(element);
        if (!object || !object->IsAlive()) throw Engine::NullReferenceException("SelectComponent: an element of the sequence is absent or destroyed.");
        return object->template GetComponent<T>();
    }
}

template <class E>
Engine::Vector3 PointOf(const E& element) {
    using U = std::remove_cvref_t<E>;
    if constexpr (std::is_same_v<U, Engine::Vector3>) {
        return element;
    } else {
        auto* object = Deref(element);
        if (!object || !object->IsAlive()) throw Engine::NullReferenceException("SelectClosest: an element of the sequence is absent or destroyed.");
        if constexpr (std::is_base_of_v<Engine::Transform, std::remove_pointer_t<decltype(object)>>) return object->position();
        else return object->transform().position();
    }
}

inline float SquaredDistance(Engine::Vector3 r, Engine::Vector3 p) {
    return (r.x - p.x) * (r.x - p.x) + (r.y - p.y) * (r.y - p.y) + (r.z - p.z) * (r.z - p.z);
}
}  // namespace detail

// Lazy: for each component, scene object or hit, the first T on its scene object, or nullptr.
template <class T, class Seq>
auto SelectComponent(Seq&& source) {
    auto pick = [](const auto& e) -> T* { return detail::ComponentOf<T>(e); };
    return Views::TransformView<Seq, decltype(pick)>(std::forward<Seq>(source), pick);
}

// The first T found; none raises InvalidOperationException("Sequence contains no elements").
template <class T, class Seq>
T* FirstComponent(Seq&& source) {
    for (T* t : Extensions::WhereNotNull(SelectComponent<T>(std::forward<Seq>(source)))) return t;
    throw Engine::InvalidOperationException("Sequence contains no elements");
}

// The first T found, or nullptr.
template <class T, class Seq>
T* FirstComponentOrDefault(Seq&& source) {
    for (T* t : Extensions::WhereNotNull(SelectComponent<T>(std::forward<Seq>(source)))) return t;
    return nullptr;
}

// The element (a point, a transform or a scene object) nearest to reference by squared distance;
// on a tie the later element; an empty sequence raises "Sequence contains no elements".
template <class Seq>
auto SelectClosest(const Seq& source, Engine::Vector3 reference) {
    return SelectionUtilities::SelectFittest(
        source, [&](const auto& e) { return detail::SquaredDistance(reference, detail::PointOf(e)); },
        [](float leader, float contender) { return leader < contender; });
}

// The element farthest from reference; ties and errors as SelectClosest.
template <class Seq>
auto SelectFarthest(const Seq& source, Engine::Vector3 reference) {
    return SelectionUtilities::SelectFittest(
        source, [&](const auto& e) { return detail::SquaredDistance(reference, detail::PointOf(e)); },
        [](float leader, float contender) { return leader > contender; });
}

}  // namespace Vorland::Tessel::Common::Utility::LinqToScene
