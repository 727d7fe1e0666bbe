#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/MechanismGameFields.h"

namespace KV3 {

class CGEvent;
class CRecordTransfer;

// One lever input of a lights trigger: the indexes of the lights it
// toggles. Record: int32 version 1, int32 n, n x int32 indexes.
class CGLeverInput : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x443;
    static constexpr int32_t kRecordVersion = 1;

    int32_t GetClassID() override { return kClassID; }
    void Clear() { m_arrIndexes.Reset(); }
    bool Write(CGFile* file);
    bool Read(CGFile* file);

    CGArray<int32_t> m_arrIndexes{8};
};

// One light of a lights trigger: on or off, the value it must show, and
// the events fired when it turns on or off. Record: int32 version 2; the
// on flag (byte); from 2 the true value (byte); the ON and the OFF event
// lists (count, present word and record each).
class CGLightStateObject : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
    KV3_ELEMENT_ARRAY_SLOTS(CEditParams)

public:
    static constexpr int32_t kClassID = 0x444;
    static constexpr int32_t kRecordVersion = 2;

    int32_t GetClassID() override { return kClassID; }

    // Light off, both event lists emptied; the true value stays.
    void Clear();
    bool Write(CGFile* file);
    bool Read(CGFile* file);

    bool m_blLightOn = false;
    bool m_blTrueLightValue = true;
    CGRefArray<CGEvent> m_arrONEvents{8};
    CGRefArray<CGEvent> m_arrOFFEvents{8};

private:
    IElementArray* FindElementArray(const char16_t* name);

    CEventListArray m_OnArray{u"m_arrONEvents", m_arrONEvents};
    CEventListArray m_OffArray{u"m_arrOFFEvents", m_arrOFFEvents};
};

// Factory id 19: an invisible logic object for levers that switch lights.
// A command text holding a number presses the lever input of that index:
// each light it names toggles and fires its ON or OFF events; when every
// light toggled by the press shows its true value the trigger sets
// AutoLogic (as far as available). It is never cleared by a press.
//
// Own record after the common one: int32 version 1 (not looked at); name;
// the inputs and the lights (count, present word and record each). The
// saved state holds the same, and version 1 alone in the resource stream.
class CGLightsTriggerLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x445;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kCompletionFlag = 0x1;

    CGLightsTriggerLevelObject();
    ~CGLightsTriggerLevelObject() override;

    int32_t GetClassID() override { return kClassID; }

    // Command 13 and "skip_btn" (or empty) skip; other texts press the input
    // of their number; every command event is marked processed.
    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    // Nothing of its own is drawn or hit.
    bool HitTest(float, float, float*) override { return false; }
    bool GetRect(CGRect&, bool) override { return false; }
    void Skip() override;
    KV3_LEVEL_OBJECT_RECORDS

    // Presses the input; light indexes outside the lights are skipped.
    // Always false.
    bool PressLeverInput(int32_t index);
    bool RunEvents(const CGRefArray<CGEvent>& events);

    CGRefArray<CGLeverInput> m_arrLeverInput{8};
    CGRefArray<CGLightStateObject> m_arrLightStates{8};

private:
    void CompleteTrigger();
    bool Transfer(CRecordTransfer& t);
    IElementArray* FindElementArray(const char16_t* name);

    TKindElementArray<CGLeverInput> m_InputArray{u"m_arrLeverInput", m_arrLeverInput, u"Lever Input"};
    TKindElementArray<CGLightStateObject> m_LightArray{u"m_arrLightStates", m_arrLightStates, u"Light State"};
};

}  // namespace KV3
