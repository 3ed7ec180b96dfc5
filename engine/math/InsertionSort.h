#pragma once
// InsertionSort: a stable sort that allocates nothing, for the short lists a frame sorts
// every time (cameras, touches). std::stable_sort takes a temporary buffer from the heap.
#include <iterator>
#include <utility>

namespace engine {

/// Sorts [first, last) by `less`, keeping equal elements in their order. Quadratic: meant
/// for lists of a handful of elements.
template <class It, class Less>
void InsertionSort(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != first && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace engine
