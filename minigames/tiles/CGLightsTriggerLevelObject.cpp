// The lights trigger: lever inputs toggling lights toward their true values.
#include "minigames/tiles/CGLightsTriggerLevelObject.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/tiles/TNumberListRow.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"

namespace KV3 {
namespace {

// A list of records with a present word each: a reader appends what it
// reads and refuses a damaged element.
template <class Item>
bool TransferItems(CRecordTransfer& t, CGRefArray<Item>& items) {
    // When writing, the count comes from the list; the lambda then handles one element per index,
    // in list order.
    int32_t count = items.GetCount();
    return t.List(count, sizeof(int32_t), [&](int32_t index) {
        bool present = t.IsWriting();
        return t.Optional(present, [&] {
            if (t.IsWriting()) return items.GetItems()[index]->Write(&t.File());
            auto* item = new Item();
            const bool read = item->Read(&t.File());
            // Only a fully read element joins the list. The Release that follows gives up the
            // reference from new, so a damaged element goes away here while an added one lives on
            // through the list.
            if (read) items.Add(item);
            item->Release();
            return read;
        });
    });
}

}  // namespace

// ---- Inputs ----

bool CGLeverInput::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The version goes first, and && stops at the first failed step, so the caller gets false as
    // soon as something cannot be written.
    return t.Version() && t.ValueList(m_arrIndexes);
}

bool CGLeverInput::Read(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.ValueList(m_arrIndexes);
}

const CPropertyRowTable& CGLeverInput::GetPropertyRows() {
    using O = CGLeverInput;
    using R = TPropertyRows<O>;
    // The row is named m_strLightIndexes although it edits m_arrIndexes: the index list is offered
    // as one row, not as an element array.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Lever Input Object"),
        NumberListRow<O, &O::m_arrIndexes>(u"m_strLightIndexes", u"Light Indexes"),
        R::End(u"__Lever Input Object"),
    };
    // The table refers to kRows, so both are static and outlive the returned reference.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Lights ----

void CGLightStateObject::Clear() {
    m_blLightOn = false;
    m_arrONEvents.RemoveAll();
    m_arrOFFEvents.RemoveAll();
}

bool CGLightStateObject::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // This order is the file layout and must stay in step with Read, which takes the fields back
    // one by one.
    return t.Version() && t.Bool(m_blLightOn) && t.Bool(m_blTrueLightValue) && GameEvents_Transfer(t, m_arrONEvents) &&
           GameEvents_Transfer(t, m_arrOFFEvents);
}

bool CGLightStateObject::Read(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // A version 1 record has no true value: after the on flag come the ON events at once. The
    // From(2) test skips that byte, and m_blTrueLightValue keeps what it had, which is true for a
    // newly made light.
    return t.Version() && t.Bool(m_blLightOn) && (!t.From(2) || t.Bool(m_blTrueLightValue)) &&
           GameEvents_Transfer(t, m_arrONEvents) && GameEvents_Transfer(t, m_arrOFFEvents);
}

IElementArray* CGLightStateObject::FindElementArray(const char16_t* name) {
    // The names compared are those given to the two arrays in the header, and the array rows below
    // use the same spelling; any other name gives null.
    if (m_OnArray.Names(name)) return &m_OnArray;
    return m_OffArray.Names(name) ? &m_OffArray : nullptr;
}

const CPropertyRowTable& CGLightStateObject::GetPropertyRows() {
    using O = CGLightStateObject;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Light State Object"),
        R::Field<nEPT_Bool, &O::m_blLightOn>(u"m_blLightOn", u"Light ON"),
        R::Field<nEPT_Bool, &O::m_blTrueLightValue>(u"m_blTrueLightValue", u"True Light"),
        R::Plain(u"m_arrONEvents", nEPT_Array, u"ON Events"),
        R::Plain(u"m_arrOFFEvents", nEPT_Array, u"OFF Events"),
        R::End(u"__Light State Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Trigger ----

CGLightsTriggerLevelObject::CGLightsTriggerLevelObject()
    : CGMiniGameLevelObject(19, u"lights_trigger_", kFlags, kFlags, {}) {}

// The qualified call names this class's own CleanUp, since overrides of a derived class are out of
// reach by the time a destructor runs.
CGLightsTriggerLevelObject::~CGLightsTriggerLevelObject() { CGLightsTriggerLevelObject::CleanUp(); }

void CGLightsTriggerLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    m_strName.Clear();
    m_arrLeverInput.RemoveAll();
    m_arrLightStates.RemoveAll();
    DropContexts();
}

bool CGLightsTriggerLevelObject::RunEvents(const CGRefArray<CGEvent>& events) { return GameEvents_Run(*this, events); }

void CGLightsTriggerLevelObject::CompleteTrigger() {
    // Worked out before the flag is set, so it holds the bit only on a real change. With available
    // 0x7 and flags 0x6 it is 0x1 and OnFlagsChanged runs; on a second call the flags are 0x7, it
    // is 0 and nobody is told again. If the bit is not available, nothing changes.
    const uint32_t turnedOn = m_nAvailableFlags & kCompletionFlag & ~m_nFlags;
    m_nFlags |= m_nAvailableFlags & kCompletionFlag;
    if (turnedOn) OnFlagsChanged(turnedOn, 0);
}

bool CGLightsTriggerLevelObject::PressLeverInput(int32_t index) {
    // The index comes from a command text, so numbers without an input are dropped here, including
    // the -1 ExecuteEvent starts from.
    if (index < 0 || index >= m_arrLeverInput.GetCount()) return false;
    CGLeverInput* input = m_arrLeverInput.GetItems()[index];
    bool allTrue = true;
    for (int32_t light : input->m_arrIndexes) {
        // The unsigned compare covers both ends: -1 turns into 4294967295 and is skipped like an
        // index past the last light.
        if (static_cast<uint32_t>(light) >= static_cast<uint32_t>(m_arrLightStates.GetCount())) continue;
        CGLightStateObject* state = m_arrLightStates.GetItems()[light];
        state->m_blLightOn = !state->m_blLightOn;
        // Chosen by the value after the toggle. An index listed twice flips its light twice and
        // fires both lists.
        RunEvents(state->m_blLightOn ? state->m_arrONEvents : state->m_arrOFFEvents);
        // Compares after the toggle, and only for lights of this press. For input {0, 2} with both
        // true values on, light 0 going on matches but light 2 going off does not, so allTrue ends
        // false. The toggle stands above the test, so a mismatch never stops later lights from
        // switching.
        allTrue = allTrue && state->m_blLightOn == state->m_blTrueLightValue;
    }
    // Runs after the loop, so the events of the lights go out before the completion change.
    if (allTrue) CompleteTrigger();
    return false;
}

void CGLightsTriggerLevelObject::Skip() {
    for (CGLightStateObject* state : m_arrLightStates) {
        // The value is set, not toggled, and the events fire even for a light that already showed
        // it.
        state->m_blLightOn = state->m_blTrueLightValue;
        RunEvents(state->m_blLightOn ? state->m_arrONEvents : state->m_arrOFFEvents);
    }
    CompleteTrigger();
}

void CGLightsTriggerLevelObject::ExecuteEvent(CGEvent* event) {
    if (event && event->GetKind() == EGLEID_CmdStringEvent) {
        auto* command = dynamic_cast<CGCmdStringEvent*>(event);
        // Skip texts are not handled here; they drop through to the base class, as do other kinds
        // of event and null.
        if (command && !CommandMatches(command->m_strCmdID, kSkipText)) {
            int32_t number = -1;
            GameText_ReadInt(command->m_strCmdID.GetText(), number);
            PressLeverInput(number);
            // Set whatever the press did, so a number without an input also ends here and does not
            // reach the base.
            event->SetProcessed(true);
            return;
        }
    }
    CGMiniGameLevelObject::ExecuteEvent(event);
}

// ---- Records ----

bool CGLightsTriggerLevelObject::Transfer(CRecordTransfer& t) {
    // One routine serves both directions, so the reading and writing order cannot drift apart:
    // name, inputs, lights.
    return t.Version() && t.String(m_strName) && TransferItems(t, m_arrLeverInput) &&
           TransferItems(t, m_arrLightStates);
}

bool CGLightsTriggerLevelObject::Save(CGFile* file) {
    // The common record goes first; Load reads it back first too, and a failure there stops before
    // any field of this class.
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return Transfer(t);
}

bool CGLightsTriggerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return ReadIntact(Transfer(t));
}

bool CGLightsTriggerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kRecordVersion);
    if (!Transfer(t)) return false;
    // The second stream is optional. When open it gets a version word alone, as the lights and
    // inputs have no resources to store.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second, kRecordVersion);
    return s.Version();
}

bool CGLightsTriggerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                           bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!ReadIntact(Transfer(t))) return false;
    // Takes back the single word SaveState put there, so that the stream stands right for whoever
    // reads next.
    return !IsOpen(second) || ReadSecondStreamWord(*second);
}

// ---- Properties ----

IElementArray* CGLightsTriggerLevelObject::FindElementArray(const char16_t* name) {
    if (m_InputArray.Names(name)) return &m_InputArray;
    return m_LightArray.Names(name) ? &m_LightArray : nullptr;
}

const CPropertyRowTable& CGLightsTriggerLevelObject::GetPropertyRows() {
    using O = CGLightsTriggerLevelObject;
    using R = TPropertyRows<O>;
    // The array rows carry only names; the elements are reached through FindElementArray, so a
    // renamed row must be renamed in the header's array as well.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"LightsTrigger Level Object"),
        R::Plain(u"m_arrLeverInput", nEPT_Array, u"Lever Input"),
        R::Plain(u"m_arrLightStates", nEPT_Array, u"Light States"),
        R::End(u"__LightsTrigger Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
