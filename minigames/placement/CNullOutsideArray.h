#pragma once
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

// An element array whose reads outside it succeed: with a null object, or
// leaving the value as it was.
class CNullOutsideArray final : public IElementArray {
public:
    CNullOutsideArray(IElementArray& inner, bool setNull) : m_Inner(inner), m_blSetNull(setNull) {}
    int32_t Size() const override { return m_Inner.Size(); }
    bool Element(int32_t index, CEditParamValue& value) const override {
        if (m_Inner.Element(index, value)) return true;
        if (m_blSetNull) value.SetObjectRef(nullptr);
        return true;
    }
    int32_t AddNew() override { return m_Inner.AddNew(); }
    bool Remove(int32_t index) override { return m_Inner.Remove(index); }
    bool Clear() override { return m_Inner.Clear(); }
    bool Swap(int32_t i, int32_t j) override { return m_Inner.Swap(i, j); }

private:
    IElementArray& m_Inner;
    bool m_blSetNull;
};

}  // namespace KV3
