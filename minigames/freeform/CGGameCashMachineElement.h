#pragma once
#include <cstdint>

#include "minigames/freeform/CGGameCashMachineStatic.h"

namespace KV3 {

// A money piece of the cash machine: a bill or a coin with a value. The
// puzzle's palette holds one per kind of piece; a deal clones palette
// entries into the pieces the player moves, and a piece dropped into a
// receiver is drawn with its receiver look from then on.
//
// Record after the base part: int32 version 2, value, shift by y, the coin
// byte, the receiver geometry (present word, record); from version 2 the
// elements count. State: int32 1, value, shift by y, coin byte, elements
// count; the second stream int32 1 and the receiver geometry.
class CGGameCashMachineElement : public CGGameCashMachineStatic {
    KV3_PROPERTY_INTERFACE(CGGameCashMachineStatic)

public:
    static constexpr int32_t kVersion = 2;
    // The smallest record: the base part, then version, value, shift, coin
    // byte and a present word.
    static constexpr uint32_t kRecordBytes = CGGameCashMachineStatic::kRecordBytes + 17;
    static constexpr uint32_t kStateBytes = CGGameCashMachineStatic::kStateBytes + 17;
    // The elements count that lets a deal choose how many pieces it makes.
    static constexpr int32_t kRandomCount = -1;

    CGGameCashMachineElement();
    ~CGGameCashMachineElement() override;
    static CGGameCashMachineElement* Make();

    CGGameCashMachineElement* Clone() override;
    // CopyFrom, then value, shift, receiver index, the coin and placed
    // flags and the elements count; the receiver look is shared.
    void CopyAll(const CGGameCashMachineElement& other);
    void CreateVB(CGERenderer* renderer) override;
    // Render: the base look; when that drew nothing and the piece lies in a
    // receiver, the receiver look at the position.
    KV3_CASH_MACHINE_PIECE_SLOTS

    bool IsCoin() const { return m_blIsCoin != 0; }

    // The step between the pieces of a stack, which the stack's count
    // multiplies: records refuse one beyond the reach of a record.
    float m_fShiftByY = 0.0f;
    int32_t m_nValue = 0;
    int32_t m_nReceiverIndex = -1;
    uint8_t m_blIsCoin = 0;
    uint8_t m_blPlaced = 0;
    int32_t m_nElementsCount = kRandomCount;
    CGCountedRef<CGExpSimpleGeometryR> m_pReceiverGeometry;
};

}  // namespace KV3
