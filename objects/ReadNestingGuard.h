#pragma once
// What the kinds that read other objects inside their own records share
// (containers, paths, counters, text boxes): a bound on how deep those reads nest.

namespace KV3 {

// Counts, while it lives, one more level of reads held by `Holder` across
// the recursion of one read; more than `Max` levels are too deep. Each
// holder kind keeps its own count.
template <class Holder, int Max>
class TReadNestingGuard {
public:
    TReadNestingGuard() { ++Depth(); }
    ~TReadNestingGuard() { --Depth(); }
    TReadNestingGuard(const TReadNestingGuard&) = delete;
    TReadNestingGuard& operator=(const TReadNestingGuard&) = delete;

    bool TooDeep() const { return Depth() > Max; }

private:
    static int& Depth() {
        thread_local int depth = 0;
        return depth;
    }
};

}  // namespace KV3
