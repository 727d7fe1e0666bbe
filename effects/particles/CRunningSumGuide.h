#pragma once
// Running sums (the summed triangle areas of a mesh, the summed weights of a
// frame's layers) and the search a birth in a born region makes over them:
// the first sum that a random value does not pass.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace KV3 {

// The first of the `count` sums from `first` for which `isShort` is false,
// for sums that are short up to one place and not short from there on;
// first + count when every sum is short. For sums that are not short up to
// one place and short from there on, it is the first sum or first + count.
// A binary search: the comparisons' outcomes follow a random value, which no
// processor predicts, so it chooses its half without a branch on them.
template <class IsShort>
const float* RunningSum_FirstReached(const float* first, size_t count, IsShort isShort) {
    if (count == 0) return first;
    while (count > 1) {
        const size_t half = count / 2;
        first = isShort(first[half - 1]) ? first + half : first;
        count -= half;
    }
    return isShort(*first) ? first + 1 : first;
}

// A guide to running sums that never fall and end at a finite sum above 0:
// the range from 0 to the last sum split evenly into as many buckets as
// there are sums, and for each bucket the first sum that reaches its start.
// The first sum that reaches a value stands between the first sums of the
// value's bucket and of the next one, one or two sums apart on average,
// whatever the sums.
class CRunningSumGuide {
public:
    // Fewer sums are searched whole: their search takes no longer than the
    // guide's window.
    static constexpr size_t kMinGuidedSums = 16;

    // Guides these sums; fewer than kMinGuidedSums, sums with a NaN or an
    // infinity, or whose last is 0 or less, leave the guide empty.
    void Build(const float* sums, size_t count);
    void Clear() { m_arrFirst.clear(); }

    // The part [begin, end) of the `count` sums guided in which the first sum
    // that reaches `value` stands (as far as the value's bucket, found in
    // floating point, tells); all of them without a guide, for a value
    // outside the buckets or NaN.
    std::pair<size_t, size_t> Window(float value, size_t count) const;

private:
    double m_dBucketsPerUnit = 0.0;
    std::vector<int32_t> m_arrFirst;
};

// What RunningSum_FirstReached finds over the `count` sums from `first`,
// searched in the guide's window for `value` (what isShort compares, in the
// sums' measure) when the sums at its ends show that it holds the answer,
// else in all of them.
template <class IsShort>
const float* RunningSum_Find(const float* first, size_t count, const CRunningSumGuide& guide, float value,
                             IsShort isShort) {
    auto [begin, end] = guide.Window(value, count);
    const bool holds = (begin == 0 || isShort(first[begin - 1])) && (end == count || !isShort(first[end - 1]));
    if (!holds) {
        begin = 0;
        end = count;
    }
    return RunningSum_FirstReached(first + begin, end - begin, isShort);
}

}  // namespace KV3
