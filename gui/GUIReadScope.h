#pragma once
#include <cstdint>

#include "foundation/GLog.h"

namespace KV3 {

// One level of a nested read of a family of records (controls, data
// blocks): it counts the depth across the recursion of one read, and lets
// the first refusal of the whole read write its log line while the outer
// records that fail because of it add none.
template <class Family>
class TGUIReadScope {
public:
    TGUIReadScope() {
        if (++State().depth == 1) State().logged = false;
    }
    ~TGUIReadScope() { --State().depth; }
    TGUIReadScope(const TGUIReadScope&) = delete;
    TGUIReadScope& operator=(const TGUIReadScope&) = delete;

    // Whether this level lies deeper than the bound.
    bool Deeper(int32_t bound) const { return State().depth > bound; }

    // Logs the line unless a refusal of this read was logged already.
    template <class... Args>
    static void Refuse(const char16_t* format, const Args&... args) {
        if (State().logged) return;
        State().logged = true;
        GLog_Write(nullptr, format, args...);
    }

private:
    struct SState {
        int32_t depth = 0;
        bool logged = false;
    };
    static SState& State() {
        thread_local SState state;
        return state;
    }
};

}  // namespace KV3
