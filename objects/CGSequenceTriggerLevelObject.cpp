// The sequence trigger: numbered inputs checked against a set order.
#include "objects/CGSequenceTriggerLevelObject.h"

#include <algorithm>
#include <climits>

#include "foundation/CGFile.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/ScriptedEventArrays.h"
#include "objects/SecondStateStream.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// The bits added to the available mask: Enable, and the completion flags that CheckComplete sets
// and Reset clears.
constexpr uint32_t kSequenceTriggerOwnAvailable = EGLevObjFlags_Enable | kLevObjCompletionFlags;

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The decimal integer at the start of the n units after spaces (an optional
// sign, then digits); false when none stands there. Values beyond int32
// saturate.
bool LeadingInt(const char16_t* text, int32_t n, int32_t& out) {
    int32_t i = 0;
    while (i < n && IsSpace(text[i])) ++i;
    bool negative = false;
    // One sign at most is taken, so "+-5" fails at the digit test that follows.
    if (i < n && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
    if (i >= n || text[i] < u'0' || text[i] > u'9') return false;
    int64_t value = 0;
    for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The value is held at 2147483648, one above the int32 maximum, so a long run of digits
        // cannot overflow the int64 and "-2147483648" still comes out exactly. "99999999999" stops
        // at that limit and the clamp below brings it to 2147483647.
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT32_MAX} + 1);
    }
    if (negative) value = -value;
    out = static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
    return true;
}

}  // namespace

CGSequenceTriggerLevelObject::CGSequenceTriggerLevelObject() : CGLevelObject(EGLevObjCLSID_SequenceTrigger) {
    // Added to what the base allows, not put in its place.
    m_nAvailableFlags |= kSequenceTriggerOwnAvailable;
    SetName(u"sequence_trigger_");
    m_pOnCorrectEvents.Adopt(new CGEventArray());
    m_pOnIncorrectEvents.Adopt(new CGEventArray());
    m_pOnCompleteEvents.Adopt(new CGEventArray());
}

CGSequenceTriggerLevelObject::~CGSequenceTriggerLevelObject() { CGSequenceTriggerLevelObject::CleanUp(); }

// Turns two event kinds into trigger actions and leaves the others to the base. An event is marked
// processed once its cast succeeds, even if its command or text changes nothing.
void CGSequenceTriggerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    switch (event->GetKind()) {
        case EGLEID_CmdEvent:
            if (auto* command = dynamic_cast<CGCmdEvent*>(event)) {
                if (command->m_nCmdID == EGCEC_DoSkip) Skip();
                event->SetProcessed(true);
            }
            return;
        case EGLEID_CmdStringEvent:
            if (auto* command = dynamic_cast<CGCmdStringEvent*>(event)) {
                const CGString& text = command->m_strCmdID;
                // Empty text and "reset" in any letter case both start over. Other text is read as
                // a number, with -1 standing in when there is none; Input ignores that, so "abc"
                // neither advances nor restarts the sequence.
                if (!text.IsNotEmpty() || Str_ICompare(text.GetText(), u"reset") == 0) {
                    Reset();
                } else {
                    Input(text.ScanInt(u"%d", -1));
                }
                event->SetProcessed(true);
            }
            return;
        default:
            CGLevelObject::ExecuteEvent(event);
    }
}

void CGSequenceTriggerLevelObject::Input(int32_t value) {
    // Stored values are all above 0, so such an input could never match; it is dropped here
    // without counting as a mistake.
    if (value <= 0) return;
    // Nothing to enter: the first input completes the sequence.
    if (m_arrSequence.GetCount() == 0 && !(m_nFlags & EGLevObjFlags_AutoLogic)) {
        // Index 0 is not below a count of 0, so the check passes at once. With AutoLogic set, the
        // range test further down ends the call instead.
        CheckComplete();
        return;
    }
    // A finished sequence has its index at the count, so more inputs do nothing until Reset.
    if (m_nCurIndex < 0 || m_nCurIndex >= m_arrSequence.GetCount()) return;
    if (value == m_arrSequence.GetAt(m_nCurIndex)) {
        // The correct events run while the index still points at the matched value, and on the
        // last value they come before the complete events. For 3-1-2 the inputs 3, 1, 2 move the
        // index to 1, 2 and 3, and the third reaches the count.
        ScriptedEvents_Run(*this, m_pOnCorrectEvents.Peek());
        ++m_nCurIndex;
        CheckComplete();
        return;
    }
    ScriptedEvents_Run(*this, m_pOnIncorrectEvents.Peek());
    // The wrong value is not tried again as a first one: for 1-2 the inputs 1, 1 leave the index
    // at 0, and 1 has to be entered once more.
    m_nCurIndex = 0;
}

void CGSequenceTriggerLevelObject::CheckComplete() {
    if (m_nCurIndex < m_arrSequence.GetCount()) return;
    // The flags go up before the events run, so an event that looks at this trigger finds it
    // completed.
    SetFlags(kLevObjCompletionFlags, 0);
    ScriptedEvents_Run(*this, m_pOnCompleteEvents.Peek());
}

void CGSequenceTriggerLevelObject::Skip() {
    // Jumps to the end without running the correct events of the steps passed over; the complete
    // events do run.
    m_nCurIndex = m_arrSequence.GetCount();
    CheckComplete();
}

// Takes back both marks of completion, flags and index, and runs no events.
void CGSequenceTriggerLevelObject::Reset() {
    SetFlags(0, kLevObjCompletionFlags);
    m_nCurIndex = 0;
}

void CGSequenceTriggerLevelObject::CleanUp() {
    m_arrSequence.Free();
    m_pOnCorrectEvents.Release();
    m_pOnIncorrectEvents.Release();
    m_pOnCompleteEvents.Release();
    CGLevelObject::CleanUp();
}

void CGSequenceTriggerLevelObject::GetSequenceText(CGString& out) const {
    // Whatever out held is dropped first, since the loop only appends. The values 3, 1, 2 give
    // "3-1-2", and an empty sequence gives empty text.
    out.Assign(u"");
    for (int32_t i = 0; i < m_arrSequence.GetCount(); ++i) {
        if (i > 0) out.Append(u"-");
        out.AppendInt(m_arrSequence.GetAt(i));
    }
}

void CGSequenceTriggerLevelObject::SetSequenceText(const char16_t* text) {
    // The old values go first, so null or text without a usable number leaves an empty sequence.
    m_arrSequence.Reset();
    if (!text) return;
    const char16_t* piece = text;
    while (true) {
        // A dash is always a separator here, never a sign, so "-5" is an empty piece followed by
        // 5. Pieces without a number above 0 are skipped: "1- 2x--0-7" gives 1, 2, 7.
        const char16_t* dash = Str_Chr(piece, u'-');
        const int32_t length = dash ? static_cast<int32_t>(dash - piece) : Str_Len(piece);
        int32_t value = 0;
        if (LeadingInt(piece, length, value) && value > 0) m_arrSequence.AppendValue(value);
        if (!dash) return;
        piece = dash + 1;
    }
}

// Name, index, the counted values, then the three optional arrays; a reader
// replaces the values only when the whole list was read, refuses a value no
// input gives (0 or below, the sequence could never be entered) and takes
// the index within 0 .. the count.
bool CGSequenceTriggerLevelObject::Transfer(CRecordTransfer& t) {
    // The results of the single steps are not tested; t remembers a failure and Ok reports it at
    // the end.
    t.String(m_strName);
    t.Int32(m_nCurIndex);
    t.ValueList(m_arrSequence);
    // This has to come after the name, index and values, as the check logs the first and compares
    // the other two. A refusal marks the whole transfer as failed.
    if (t.Ok() && t.IsReading()) t.Check(TakeReadSequence());
    EventArray_TransferOptional(t, m_pOnCorrectEvents);
    EventArray_TransferOptional(t, m_pOnIncorrectEvents);
    EventArray_TransferOptional(t, m_pOnCompleteEvents);
    return t.Ok();
}

bool CGSequenceTriggerLevelObject::TakeReadSequence() {
    for (int32_t i = 0; i < m_arrSequence.GetCount(); ++i) {
        if (m_arrSequence.GetAt(i) > 0) continue;
        GLog_Write(nullptr, u"CGSequenceTriggerLevelObject ->> \"%s\": sequence value %d at %d is no input",
                   m_strName.GetText(), m_arrSequence.GetAt(i), i);
        return false;
    }
    // An index equal to the count is legal and means finished. With 3 values, 7 becomes 3 and -2
    // becomes 0.
    m_nCurIndex = std::clamp(m_nCurIndex, 0, m_arrSequence.GetCount());
    return true;
}

bool CGSequenceTriggerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && Transfer(t);
}

// The version word is not looked at.
bool CGSequenceTriggerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && Transfer(t);
}

bool CGSequenceTriggerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The state holds the full record, sequence and events included, so a restored trigger does
    // not depend on the values loaded with the level. Its version number is separate from that of
    // Save.
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    if (!(t.Version() && Transfer(t))) return false;
    return SecondState_Write(second, kStateVersion);
}

bool CGSequenceTriggerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                             CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    // The second stream is read only after the own record succeeded, matching the order in
    // SaveState.
    if (!(t.Version() && Transfer(t))) return false;
    return SecondState_Read(second);
}

// Accessors for the property table, nested so that the rows can name them as plain static
// functions.
struct CGSequenceTriggerLevelObject::Rows {
    using O = CGSequenceTriggerLevelObject;
    // No setter goes with it in the table, which keeps the index changeable only through play,
    // Reset, Skip and loading.
    static bool GetIndex(O& o, CEditParamValue& value) {
        value.SetInt(o.m_nCurIndex);
        return true;
    }
    static bool GetSequence(O& o, CEditParamValue& value) {
        CGString text;
        o.GetSequenceText(text);
        value.SetString(text.GetText());
        return true;
    }
    static bool SetSequence(O& o, const CEditParamValue& value) {
        o.SetSequenceText(value.m_strValue.GetText());
        return true;
    }
    // One getter serves the three event arrays; the member pointer is fixed at compile time, so
    // each use is a function of its own.
    template <CGCountedRef<CGEventArray> O::*Field>
    static bool GetEvents(O& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Field).Peek());
        return true;
    }
    static bool Init(O& o) {
        o.Reset();
        return true;
    }
    // This is the same path as the skip command, so the complete events run when the row is used.
    static bool DoSkip(O& o) {
        o.Skip();
        return true;
    }
};

const CPropertyRowTable& CGSequenceTriggerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSequenceTriggerLevelObject>;
    using O = CGSequenceTriggerLevelObject;
    // The sequence is shown and edited as text through GetSequenceText and SetSequenceText, so a
    // typed value comes back in its normal form: "1- 2x" reads as "1-2" afterwards.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sequence Trigger"),
        R::Custom<nEPT_Int, Rows::GetIndex>(u"m_nCurIndex", u"CurIndex (Read Only)"),
        R::Custom<nEPT_String, Rows::GetSequence, Rows::SetSequence>(u"m_arrSequence", u"Sequence (1-2-3-...)"),
        R::Custom<nEPT_Object, Rows::GetEvents<&O::m_pOnCorrectEvents>>(u"m_pOnCorrectEvents",
                                                                        u"On Correct Events"),
        R::Custom<nEPT_Object, Rows::GetEvents<&O::m_pOnIncorrectEvents>>(u"m_pOnIncorrectEvents",
                                                                          u"On Incorrect Events"),
        R::Custom<nEPT_Object, Rows::GetEvents<&O::m_pOnCompleteEvents>>(u"m_pOnCompleteEvents",
                                                                         u"On Complete Events"),
        R::Command<Rows::Init>(u"Init", nullptr),
        R::Command<Rows::DoSkip>(u"Skip", nullptr),
        R::End(u"__Sequence Trigger"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
