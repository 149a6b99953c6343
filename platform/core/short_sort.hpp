#pragma once
// stable_sort_short: a stable sort that allocates nothing, for the short lists a frame sorts
// (cameras by depth, canvases by sorting order). std::stable_sort takes a buffer from the heap
// on every call; an insertion sort in place does not, and on a handful of items it is as quick.
// Equal items keep their order, exactly as std::stable_sort leaves them.

#include <iterator>
#include <utility>

namespace fr {

template <typename It, typename Less>
void stable_sort_short(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i) {
        auto item = std::move(*i);
        It j = i;
        for (; j != first && less(item, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(item);
    }
}

}  // namespace fr
