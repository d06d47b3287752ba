// Collection, selection and query helpers.
#include <climits>
#include <cmath>
#include <list>
#include <map>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "engine/app/HeadlessHost.hpp"
#include "engine/core/SceneObject.hpp"
#include "framework/modules/TesselCommonException.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/RaycastHit.hpp"
#include "framework/utility/Extensions.hpp"
#include "framework/utility/LinqToScene.hpp"
#include "framework/utility/ListUtility.hpp"
#include "framework/utility/ReferenceEqualityComparer.hpp"
#include "framework/utility/SelectionUtilities.hpp"

namespace {

using namespace Vorland::Engine;
using namespace Vorland::Tessel::Common::Utility;
using namespace Vorland::Tessel::Common::Utility::Extensions;
using Vorland::Tessel::Common::Core::TesselCommonException;
using Strings = std::vector<std::string>;

// Pins down the edge cases of the collection helpers: circular indexing, list edits, lazy
// sequences, picking the best element and finding components on scene objects. Most tests call the
// free functions on small literal containers, while the component lookups need a headless host
// because they create real scene objects. Three distinctions recur: equality by value against
// identity, an absent reference against a destroyed object, and lookups that throw against those
// that return a default.
TEST(CircularNavigation, WrapsForwardAndFromOutsideTheList) {
    const Strings abc = {"a", "b", "c"};
    // Found at index 2, so the next index 3 wraps to 0.
    EXPECT_EQ(GetNextItemCircular(abc, std::string("c")), "a");
    // An item that is not in the list counts as index -1, so its successor is index 0.
    EXPECT_EQ(GetNextItemCircular(abc, std::string("zzz")), "a");
    EXPECT_EQ(GetNextItemCircular(abc, 5), "a");
    // An integer is taken as an index: -2 + 1 = -1, which wraps to the last element.
    EXPECT_EQ(GetNextItemCircular(abc, -2), "c");
    // The sum is formed in 64 bits because INT_MAX + 1 does not fit an int; 2147483648 % 3 gives
    // 2.
    EXPECT_EQ(GetNextIndexCircular(abc, INT_MAX), static_cast<int>((int64_t{INT_MAX} + 1) % 3));  // no overflow
    EXPECT_EQ(WrapIndex(std::list<int>{1, 2, 3}, -1), 2);
    // An empty list has no index to wrap to, so it raises an error instead of dividing by zero.
    EXPECT_THROW(GetNextIndexCircular(Strings{}, 0), TesselCommonException);
    EXPECT_THROW(WrapIndex(Strings{}, 3), TesselCommonException);
}

TEST(IndexOf, UsesTheGivenComparerOrDefaultEquality) {
    const std::string x = "x";
    const std::vector<const std::string*> items = {&x, &x};
    const std::string alike = "x";
    // With duplicates the first match wins.
    EXPECT_EQ(IndexOf(items, &x), 0);
    // The elements are pointers, so default equality compares addresses, and alike is a different
    // object with the same text.
    EXPECT_EQ(IndexOf(items, &alike), -1);
    const Strings values = {"a", "x"};
    EXPECT_EQ(IndexOf(values, alike), 1);
    // The text matches, but the comparer asks for the same object, and the list holds its own
    // copy.
    EXPECT_EQ(IndexOf(values, alike, ReferenceEqualityComparer<std::string>::Default()), -1);
    // Passing the element itself satisfies the identity comparer at index 1; the next index 2
    // wraps to 0 in a list of two.
    EXPECT_EQ(GetNextIndexCircular(values, values[1], ReferenceEqualityComparer<std::string>::Default()), 0);
}

TEST(ListEdits, TrimPopResizeAndLast) {
    Strings l = {"a", "b", "c", "d", "e"};
    // The argument is the length to keep, not the number to remove, so a limit above the current
    // size changes nothing.
    TrimEnd(l, 7);
    EXPECT_EQ(l.size(), 5u);
    TrimEnd(l, 2);
    EXPECT_EQ(l, (Strings{"a", "b"}));
    EXPECT_THROW(TrimEnd(l, -1), ArgumentOutOfRangeException);
    EXPECT_EQ(PopLast(l), "b");
    EXPECT_EQ(l, Strings{"a"});
    ListUtility::Resize(l, 3, std::string("x"));
    EXPECT_EQ(l, (Strings{"a", "x", "x"}));
    // When shrinking, the filler is not used.
    ListUtility::Resize(l, 1, std::string("y"));
    EXPECT_EQ(l, Strings{"a"});
    EXPECT_THROW(ListUtility::Resize(l, -1, std::string()), ArgumentOutOfRangeException);
    ListUtility::RemoveLast(l);
    // GetLast answers an empty list with a default value, whereas PopLast and RemoveLast below
    // throw, each with its own exception type.
    EXPECT_EQ(ListUtility::GetLast(l), "");
    EXPECT_EQ(ListUtility::GetLast(std::vector<int*>{}), nullptr);
    EXPECT_THROW(PopLast(l), InvalidOperationException);
    EXPECT_THROW(ListUtility::RemoveLast(l), ArgumentOutOfRangeException);
}

TEST(SequenceQueries, ContainsIndexSameElementsOrderRepeatJoin) {
    const std::vector<int> v = {3, 1, 2};
    EXPECT_FALSE(ContainsIndex(v, -1));
    EXPECT_FALSE(ContainsIndex(v, 3));
    EXPECT_TRUE(ContainsIndex(v, 2));
    // Order is ignored but duplicates are counted, so {1, 2} and {1, 2, 2} differ.
    EXPECT_TRUE(HasSameElementsWith(std::vector<int>{1, 2, 2}, std::vector<int>{2, 1, 2}));
    EXPECT_FALSE(HasSameElementsWith(std::vector<int>{1, 2}, std::vector<int>{1, 2, 2}));

    std::vector<int> source = {3, 1, 2};
    // The result refers to source instead of copying it, so source must stay alive until the walk
    // is over.
    auto ordered = Order(source);
    source.push_back(0);  // lazy: read when walked
    EXPECT_EQ(std::vector<int>(ordered.begin(), ordered.end()), (std::vector<int>{0, 1, 2, 3}));

    auto repeated = Repeat(std::string("ab"), 3);
    EXPECT_EQ(JoinToString(repeated, "-"), "ab-ab-ab");
    EXPECT_THROW(Repeat(1, -1), ArgumentOutOfRangeException);
    EXPECT_EQ(JoinToString(std::vector<const char*>{nullptr, "x", "y"}, ","), ",x,y");  // an absent element is ""
    EXPECT_EQ(JoinToString(std::vector<float>{1.5f, 2}, ", "), "1.5, 2");

    std::map<std::string, int> m = {{"k", 4}};
    std::string key;
    int value = 0;
    Deconstruct(*m.begin(), key, value);
    EXPECT_EQ(key, "k");
    EXPECT_EQ(value, 4);
}

TEST(SelectFittest, LastOfEquallyFitWinsAndSingleElementsNeedNoComparer) {
    int comparisons = 0;
    auto count = [&](int a, int b) { ++comparisons; return a < b; };
    // A single element wins without a contest, so the counter stays at 0.
    EXPECT_EQ(SelectionUtilities::SelectFittest(std::vector<int>{7}, [](int v) { return v; }, count), 7);
    EXPECT_EQ(comparisons, 0);
    EXPECT_THROW(SelectionUtilities::SelectFittest(std::vector<int>{}, [](int v) { return v; }, count), InvalidOperationException);
    const std::vector<Vector3> points = {{2, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    // (1,0,0) and (0,1,0) both lie at distance 1, and the later one is returned.
    const Vector3 closest = LinqToScene::SelectClosest(points, Vector3::zero());
    EXPECT_EQ(closest, Vector3(0, 1, 0));
    const std::vector<Vector3> far = {{3, 0, 0}, {0, 0, 3}, {1, 0, 0}};
    EXPECT_EQ(LinqToScene::SelectFarthest(far, Vector3::zero()), Vector3(0, 0, 3));
    // Comparisons with NaN are false, so the current leader cannot prove itself better and gives
    // way.
    const std::vector<Vector3> withNan = {{1, 0, 0}, {std::nanf(""), 0, 0}};
    EXPECT_TRUE(std::isnan(LinqToScene::SelectClosest(withNan, Vector3::zero()).x));  // a NaN contender takes the lead
    EXPECT_THROW(LinqToScene::SelectFarthest(std::vector<Vector3>{}, Vector3::zero()), InvalidOperationException);
}

struct Wheel : Behaviour {};
struct Door : Behaviour {};

TEST(LinqToScene, ComponentLookupsAndClosestObjects) {
    HeadlessHost host;
    auto* car = SceneObject::Create("car");
    auto* wheel = car->AddComponent<Wheel>();
    auto* house = SceneObject::Create("house");
    auto* door = house->AddComponent<Door>();
    car->transform().setPosition({5, 0, 0});
    house->transform().setPosition({1, 0, 0});

    const std::vector<SceneObject*> objects = {house, car};
    std::vector<Wheel*> wheels;
    for (Wheel* w : LinqToScene::SelectComponent<Wheel>(objects)) wheels.push_back(w);
    // One entry comes out per object, in input order, with null where the component is missing:
    // house has no Wheel.
    EXPECT_EQ(wheels, (std::vector<Wheel*>{nullptr, wheel}));
    EXPECT_EQ(LinqToScene::FirstComponent<Wheel>(objects), wheel);
    // The search covers the object each component sits on. The wheel's car has no Door, so the
    // result comes from house.
    EXPECT_EQ(LinqToScene::FirstComponent<Door>(std::vector<Component*>{wheel, door}), door);
    EXPECT_EQ(LinqToScene::FirstComponentOrDefault<Door>(std::vector<SceneObject*>{car}), nullptr);
    EXPECT_THROW(LinqToScene::FirstComponent<Door>(std::vector<SceneObject*>{car}), InvalidOperationException);
    RaycastHit hit;
    hit.collider = house->AddComponent<BoxCollider>();
    // A hit leads to the object that owns its collider, here house.
    EXPECT_EQ(LinqToScene::FirstComponent<Door>(std::vector<RaycastHit>{hit}), door);

    EXPECT_EQ(LinqToScene::SelectClosest(objects, Vector3::zero()), house);
    const std::vector<Transform*> transforms = {&house->transform(), &car->transform()};
    EXPECT_EQ(LinqToScene::SelectFarthest(transforms, Vector3::zero()), &car->transform());

    std::vector<Ref<SceneObject>> refs = {Ref<SceneObject>(), Ref<SceneObject>(car)};
    // Destroyed only now because the lookups above still need car. Its reference remains set but
    // points to a dead object.
    Object::DestroyImmediate(car);
    size_t kept = 0;
    // An empty reference that slipped through would add 100, so a total of 1 shows that exactly
    // the destroyed one passed.
    for (const auto& r : WhereNotNull(refs)) kept += r.IsEmpty() ? 100 : 1;
    EXPECT_EQ(kept, 1u);  // the destroyed one passes: absence is not liveness
    EXPECT_THROW(LinqToScene::FirstComponent<Wheel>(refs), NullReferenceException);
}

TEST(ReferenceEqualityComparer, EqualValuesAreNotTheSameObject) {
    const std::string a = "same", b = "same";
    // Default returns one shared instance, as the address check at the end confirms, so holding a
    // reference is enough.
    const auto& cmp = ReferenceEqualityComparer<std::string>::Default();
    EXPECT_FALSE(cmp.Equals(a, b));
    EXPECT_TRUE(cmp.Equals(a, a));
    // Only the same object is required to hash alike; nothing is claimed about the hashes of a and
    // b.
    EXPECT_EQ(cmp.GetHashCode(a), cmp.GetHashCode(a));
    EXPECT_EQ(&ReferenceEqualityComparer<std::string>::Default(), &cmp);
}

}  // namespace
