#pragma once
#include <cstdint>

#include "scene/CGEvent.h"

namespace KV3 {

// Kind 1: sets and clears flags of the scene objects it reaches and changes
// which flags they may have.
// Own record: int32 version 2, int32 flags on, int32 flags off; from version
// 2 the available-on and available-off masks. A mask read with bit 31 set
// has it replaced by UILogicClick and UILogicDrag.
class CGLogicEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1056;
    static constexpr int32_t kVersion = 2;

    CGLogicEvent();

    int32_t GetClassID() override { return kClassID; }
    // Also takes the masks from an appear event, which begins with them.
    void CopyFrom(CGEvent* source) override;

    int32_t m_nOn = 0;
    int32_t m_nOff = 0;
    int32_t m_nAvailableOn = 0;
    int32_t m_nAvailableOff = 0;

protected:
    CGLogicEvent(int32_t kind, const char16_t* name);
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindFlags(const char16_t* name) override;
};

// Kind 6: adds to or sets a counting variable of a frame, or the value of a
// number-showing object.
// Own record: int32 version 2, int32 value; from version 2 the operation.
class CGCounterEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1061;
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kOpAdd = 0;
    static constexpr int32_t kOpSet = 1;

    CGCounterEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    int32_t m_nOpCode = kOpAdd;
    int32_t m_nValue = 1;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 7: a boolean operation on named logic variables of a frame or of the
// level.
// Own record: int32 version 1, int32 operation, int32 operand.
class CGLogicVarEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1062;
    static constexpr int32_t kVersion = 1;
    static constexpr int32_t kOpSet = 0;
    static constexpr int32_t kOpOr = 1;
    static constexpr int32_t kOpAnd = 2;
    static constexpr int32_t kOpXor = 3;
    static constexpr int32_t kOpNot = 4;

    CGLogicVarEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    int32_t m_nCmdID = kOpSet;
    bool m_blValue = true;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindEnum(const char16_t* name) override;
};

// Kind 24: sets and clears flags of a frame.
// Own record: int32 version 2, int32 flags on; from version 2 flags off.
class CGFrameParamsEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1083;
    static constexpr int32_t kVersion = 2;

    CGFrameParamsEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    int32_t m_nFlags = 0;
    int32_t m_nFlagsOff = 0;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindFlags(const char16_t* name) override;
};

}  // namespace KV3
