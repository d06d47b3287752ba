// Lazy sequence views over a source range: filter, transform, repeat and ordered (sorted on first walk).
//
// A view keeps an lvalue source by reference (the source must outlive the view) and an rvalue
// source by value. Nothing is read from the source until the view is walked; the filter, transform
// and repeat views read it again on every walk. Their iterators are input iterators, enough for
// range-for and the helpers here.
#pragma once
#include <algorithm>
#include <cstddef>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace Vorland::Tessel::Common::Utility::Views {

// Holds a range: a pointer for an lvalue, the value itself for an rvalue.
template <class R>
class Source {
public:
    using Range = std::remove_cvref_t<R>;
    explicit Source(R&& r) : held_(Hold(std::forward<R>(r))) {}
    const Range& get() const {
        if constexpr (std::is_lvalue_reference_v<R>) return *held_;
        else return held_;
    }

private:
    using Held = std::conditional_t<std::is_lvalue_reference_v<R>, const Range*, Range>;
    static Held Hold(R&& r) {
        if constexpr (std::is_lvalue_reference_v<R>) return &r;
        else return std::move(r);
    }
    Held held_;
};

template <class Range>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>;

// The elements for which pred(element) holds.
template <class R, class Pred>
class FilterView {
    using Range = typename Source<R>::Range;
    using It = decltype(std::begin(std::declval<const Range&>()));
    using End = decltype(std::end(std::declval<const Range&>()));

public:
    using value_type = ElementOf<Range>;
    FilterView(R&& r, Pred p) : source_(std::forward<R>(r)), pred_(std::move(p)) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = FilterView::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = decltype(*std::declval<It>());
        iterator(It it, End end, const Pred* pred) : it_(it), end_(end), pred_(pred) { Skip(); }
        reference operator*() const { return *it_; }
        iterator& operator++() {
            ++it_;
            Skip();
            return *this;
        }
        bool operator==(const iterator& o) const { return it_ == o.it_; }

    private:
        void Skip() {
            while (it_ != end_ && !(*pred_)(*it_)) ++it_;
        }
        It it_;
        End end_;
        const Pred* pred_;
    };
    iterator begin() const { return {std::begin(source_.get()), std::end(source_.get()), &pred_}; }
    iterator end() const { return {std::end(source_.get()), std::end(source_.get()), &pred_}; }

private:
    Source<R> source_;
    Pred pred_;
};

// fn(element) for each element.
template <class R, class Fn>
class TransformView {
    using Range = typename Source<R>::Range;
    using It = decltype(std::begin(std::declval<const Range&>()));

public:
    using value_type = std::remove_cvref_t<std::invoke_result_t<const Fn&, decltype(*std::declval<It>())>>;
    TransformView(R&& r, Fn fn) : source_(std::forward<R>(r)), fn_(std::move(fn)) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = TransformView::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = value_type;
        iterator(It it, const Fn* fn) : it_(it), fn_(fn) {}
        value_type operator*() const { return (*fn_)(*it_); }
        iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const iterator& o) const { return it_ == o.it_; }

    private:
        It it_;
        const Fn* fn_;
    };
    iterator begin() const { return {std::begin(source_.get()), &fn_}; }
    iterator end() const { return {std::end(source_.get()), &fn_}; }

private:
    Source<R> source_;
    Fn fn_;
};

// `count` copies of one item.
template <class T>
class RepeatView {
public:
    using value_type = T;
    RepeatView(T item, size_t count) : item_(std::move(item)), count_(count) {}

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;
        iterator(const T* item, size_t i) : item_(item), i_(i) {}
        const T& operator*() const { return *item_; }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const iterator& o) const { return i_ == o.i_; }

    private:
        const T* item_;
        size_t i_;
    };
    iterator begin() const { return {&item_, 0}; }
    iterator end() const { return {&item_, count_}; }
    size_t size() const { return count_; }

private:
    T item_;
    size_t count_;
};

// The elements in ascending order of key(element), stable. The source is read and sorted once, when
// the first walk begins (begin() or end()); later walks go over that sorted copy.
template <class R, class Key>
class OrderView {
    using Range = typename Source<R>::Range;

public:
    using value_type = ElementOf<Range>;
    using iterator = typename std::vector<value_type>::const_iterator;
    OrderView(R&& r, Key key) : source_(std::forward<R>(r)), key_(std::move(key)) {}

    iterator begin() const { return Sorted().begin(); }
    iterator end() const { return Sorted().end(); }

private:
    const std::vector<value_type>& Sorted() const {
        if (!sorted_) {
            std::vector<value_type> v(std::begin(source_.get()), std::end(source_.get()));
            std::stable_sort(v.begin(), v.end(), [this](const value_type& a, const value_type& b) { return key_(a) < key_(b); });
            sorted_ = std::move(v);
        }
        return *sorted_;
    }
    Source<R> source_;
    Key key_;
    mutable std::optional<std::vector<value_type>> sorted_;
};

}  // namespace Vorland::Tessel::Common::Utility::Views
