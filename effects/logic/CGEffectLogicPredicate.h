#pragma once
#include <cstdint>

#include "effects/logic/CGEffectLogicProc.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"

namespace KV3 {

class CGEffectEvent;
class CGEffectLetter;

// A rule: when every condition letter finds its variable holding (false for
// a negated letter), the conditions are consumed (set false), the action
// letters set their variables, and the events are sent through the effect.
// Owns its letters outright and holds its events by reference.
//
// Kind part of its record: int32 version 1, the condition letters (int32
// count, then each letter's record), the action letters (the same), the
// events (int32 count, then each event's record). A letter or event that
// cannot be read fails the whole record.
class CGEffectLogicPredicate : public CGEffectLogicProc {
public:
    CGEffectLogicPredicate();
    ~CGEffectLogicPredicate() override;

    // Deletes both letter lists, releases the events, frees the name.
    void Clear() override;
    // When the source is a predicate, also appends clones of its letters and
    // events to what this one holds.
    void CopyFrom(const CGEffectLogicProc& source) override;
    CGEffectLogicProc* Clone() const override;
    bool Execute(CGEffect* effect, CGEffectLogicVariableList* locals, const EffectEventContext* context,
                 ExtVarChangedCallback callback, void* user) override;

    // Lists the predicate owns: an added letter passes to the predicate; an
    // added event gets a reference of the predicate's own. False for null
    // (and when there is no room: the caller then keeps the letter).
    bool AddCondition(CGEffectLetter* letter);
    bool AddAction(CGEffectLetter* letter);
    bool AddEvent(CGEffectEvent* event);
    int32_t GetConditionCount() const { return m_arrConditions.GetCount(); }
    int32_t GetActionCount() const { return m_arrActions.GetCount(); }
    int32_t GetEventCount() const { return m_arrEvents.GetCount(); }
    CGEffectLetter* GetCondition(int32_t index) const { return m_arrConditions.GetAt(index); }
    CGEffectLetter* GetAction(int32_t index) const { return m_arrActions.GetAt(index); }
    // The event without touching its count, or null.
    CGEffectEvent* PeekEvent(int32_t index) const;

private:
    // Deletes the letters and empties the list.
    static void DeleteLetters(CGArray<CGEffectLetter*>& letters);
    bool TransferOwn(CRecordTransfer& t) override;
    static bool TransferLetters(CRecordTransfer& t, CGArray<CGEffectLetter*>& letters);
    void UnbindAll();
    // Step of a firing: sets the variable of one action letter.
    void ApplyAction(CGEffectLetter* action, CGEffect* effect, CGEffectLogicVariableList* locals,
                     ExtVarChangedCallback callback, void* user);
    // The first condition letter whose MatchesName accepts the name, or null.
    CGEffectLetter* FindMatchingCondition(const char16_t* name) const;

    CGArray<CGEffectLetter*> m_arrConditions{8};
    CGArray<CGEffectLetter*> m_arrActions{8};
    CGRefArray<CGEffectEvent> m_arrEvents{8};
};

}  // namespace KV3
