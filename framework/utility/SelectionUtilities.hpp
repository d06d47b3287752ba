// SelectionUtilities: the single-pass search for the fittest element of a sequence.
#pragma once
#include <functional>
#include <iterator>
#include <type_traits>
#include "engine/core/Exceptions.hpp"

namespace Vorland::Tessel::Common::Utility::SelectionUtilities {

template <class TItem, class TCriteria>
using CriteriaCalculator = std::function<TCriteria(const TItem&)>;
// (leaderByproduct, contenderByproduct): true when the leader stays ahead of the contender.
template <class TCriteria>
using CriteriaComparer = std::function<bool(const TCriteria&, const TCriteria&)>;

// One pass, each criteria value computed once. A contender replaces the leader unless the comparer
// says the leader stays ahead, so among equally fit elements the last one wins. An empty sequence
// raises InvalidOperationException("Sequence contains no elements"). The comparer is not called for
// a single element.
template <class Seq, class Calculator, class Comparer>
auto SelectFittest(const Seq& source, Calculator&& criteriaCalculator, Comparer&& criteriaComparer) {
    auto it = std::begin(source);
    const auto end = std::end(source);
    if (it == end) throw Engine::InvalidOperationException("Sequence contains no elements");
    std::remove_cvref_t<decltype(*it)> leader = *it;
    auto leaderCriteria = criteriaCalculator(leader);
    for (++it; it != end; ++it) {
        auto contenderCriteria = criteriaCalculator(*it);
        if (!criteriaComparer(leaderCriteria, contenderCriteria)) {
            leader = *it;
            leaderCriteria = std::move(contenderCriteria);
        }
    }
    return leader;
}

}  // namespace Vorland::Tessel::Common::Utility::SelectionUtilities
