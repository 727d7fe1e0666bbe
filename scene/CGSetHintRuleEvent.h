#pragma once
#include <cstdint>

#include "scene/CGEvent.h"

namespace KV3 {

// Production flags that rule events set and clear.
enum EGProductionFlags : int32_t {
    EGProductionFlags_Hint = 0x1,
    EGProductionFlags_Enable = 0x2,
    EGProductionFlags_OneTime = 0x4,
};

// Kind 15: sets or clears the Hint flag of the productions named by its ids.
// Own record: int32 version 1, one byte value.
class CGSetHintRuleEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1066;
    static constexpr int32_t kVersion = 1;

    CGSetHintRuleEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    bool m_blValue = false;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

// Kind 18: sets and clears flags of the productions named by its ids.
// Own record: int32 version 1, int32 flags on, int32 flags off.
class CGRuleParamsEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1073;
    static constexpr int32_t kVersion = 1;

    CGRuleParamsEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;

    int32_t m_nOn = 0;
    int32_t m_nOff = 0;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
    const SEditChoices* FindFlags(const char16_t* name) override;
};

// Kind 21: makes the I-spy letters of the named productions draw a new
// subset of their objects and show it as text strings. It reports the class
// id of the rule-parameter event; the two are told apart by kind.
// Own record: int32 version 4, one byte generate-root-strings, the template
// name; from version 2 the int32 subset count, from 3 the container name,
// from 4 the number-object name.
class CGISpyEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1073;
    static constexpr int32_t kVersion = 4;

    CGISpyEvent();

    int32_t GetClassID() override { return kClassID; }
    void CopyFrom(CGEvent* source) override;
    const char16_t* GetEditorKind(const char16_t* name) override;

    int32_t m_nSubSetElementsCount = 0;
    bool m_blGenerateRootStrings = true;
    CGString m_strISpyContainerID;
    CGString m_strTemplateStringName;
    CGString m_strNumberObjectID;

protected:
    bool TransferOwn(CRecordTransfer& t) override;
};

}  // namespace KV3
