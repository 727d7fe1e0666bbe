/*
 * Build cuts the range from 0 to the last sum into equal buckets and notes for each the sum where
 * its part begins; Window turns a value into its bucket and answers the short stretch of sums left
 * to search.
 */
#include "effects/particles/CRunningSumGuide.h"

#include <cmath>

namespace KV3 {

void CRunningSumGuide::Build(const float* sums, size_t count) {
    Clear();
    if (count < kMinGuidedSums || count > INT32_MAX) return;
    const float last = sums[count - 1];
    // A NaN or an infinity stays in every later sum.
    if (!std::isfinite(last) || !(last > 0.0f)) return;
    m_dBucketsPerUnit = static_cast<double>(count) / last;
    m_arrFirst.resize(count);
    size_t k = 0;
    for (size_t bucket = 0; bucket < count; ++bucket) {
        // With 16 sums ending at 32 there is half a bucket per unit, so bucket 3 starts at 6. The
        // starts rise, so k never has to go back.
        const double start = static_cast<double>(bucket) / m_dBucketsPerUnit;
        while (k + 1 < count && sums[k] < start) ++k;
        m_arrFirst[bucket] = static_cast<int32_t>(k);
    }
}

std::pair<size_t, size_t> CRunningSumGuide::Window(float value, size_t count) const {
    const size_t buckets = m_arrFirst.size();
    const double at = static_cast<double>(value) * m_dBucketsPerUnit;
    if (buckets == 0 || buckets != count || !(at >= 0.0 && at < static_cast<double>(buckets))) return {0, count};
    const auto bucket = static_cast<size_t>(at);
    const auto begin = static_cast<size_t>(m_arrFirst[bucket]);
    // The next bucket's first sum may itself be the answer, so the exclusive end goes one past it.
    const size_t end = bucket + 1 < buckets ? static_cast<size_t>(m_arrFirst[bucket + 1]) + 1 : count;
    return {begin, end};
}

}  // namespace KV3
