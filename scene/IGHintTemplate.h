#pragma once
#include <cstdint>

namespace KV3 {

class CGLevelObject;

// What the logic machine asks of a hint template (a scene object of the
// "Templates" frame) when it marks the next thing to do: which requests the
// template serves, and to run its events. A template fits a request for N
// objects when min <= N <= max and its automatic switch equals the
// request's mode. The objects library implements it; the runners answer
// false when no logic machine runs the events.
class IGHintTemplate {
public:
    virtual bool IsAutoHintTemplate() const = 0;
    virtual int32_t GetMinLettersCount() const = 0;
    virtual int32_t GetMaxLettersCount() const = 0;
    bool Fits(int32_t count, bool automatic) const {
        return IsAutoHintTemplate() == automatic && GetMinLettersCount() <= count && count <= GetMaxLettersCount();
    }
    // The common events, once per hint.
    virtual bool RunOnActivateEventsCommon() = 0;
    // The per-object events, with the marked object (or null).
    virtual bool RunOnActivateEvents(CGLevelObject* target) = 0;

protected:
    ~IGHintTemplate() = default;
};

}  // namespace KV3
