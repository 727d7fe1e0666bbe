/*
 * Named true/false variables for scene logic: a plain one, one with a randomly drawn delay, and a
 * counter that is true while it lies in one of its intervals. The base class keeps name, flags,
 * record and editor properties, and leaves the value and the last part of the record to the kinds.
 * A stored variable starts with its kind, which ReadFromFile uses to create the object; Read then
 * loads the rest into a blank object and moves it over with TakeFrom. The constant flag is tested
 * in the operations that change a plain or timer value, not in the loading path.
 */
#include "scene/CGBasicLogicVariable.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using CInterval = CGRefCounterLogicVariable::CInterval;

// Used for the property row and for IsIntervals, so the row and the array functions cannot drift
// apart.
constexpr const char16_t* kIntervalsName = u"m_arrTrueIntervals";
// One stored interval: two int32 values, the least and the greatest.
constexpr uint32_t kIntervalBytes = 8;

constexpr const char16_t* kFlagNames[] = {u"WantTU", u"Constant"};
constexpr int32_t kFlagValues[] = {static_cast<int32_t>(CGBasicLogicVariable::kWantTU),
                                   static_cast<int32_t>(CGBasicLogicVariable::kConstant)};
constexpr SEditChoices kFlags[] = {EditChoices(u"m_nFlags", kFlagNames, kFlagValues)};

bool IsIntervals(const char16_t* name) { return name && Str_Compare(name, kIntervalsName) == 0; }

// The flags are unsigned but the editor value is a signed int, so this pair of functions converts
// where a direct field row would not fit.
bool GetFlagsRow(CGBasicLogicVariable& variable, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(variable.m_nFlags));
    return true;
}

bool SetFlagsRow(CGBasicLogicVariable& variable, const CEditParamValue& value) {
    variable.m_nFlags = static_cast<uint32_t>(value.m_nValue);
    return true;
}

}  // namespace

// ---- Base ----

CGBasicLogicVariable::CGBasicLogicVariable(int32_t kind, const char16_t* name) : m_strName(name), m_nKind(kind) {}

// The table is built on the first call, so it is ready even for a kind registered during static
// initialization.
TKindTable<CGBasicLogicVariable>& CGBasicLogicVariable::Kinds() {
    static TKindTable<CGBasicLogicVariable> table(u"CGBasicLogicVariable");
    return table;
}

CGBasicLogicVariable* CGBasicLogicVariable::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

// Reads a variable of any registered kind. The caller receives the reference that came with
// creation and has to release it; on failure it is released here and null is returned. The file
// position is not put back after a failure.
CGBasicLogicVariable* CGBasicLogicVariable::ReadFromFile(CGFile* file) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = -1;
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGBasicLogicVariable::ReadFromFile: the variable kind is missing");
        return nullptr;
    }
    CGBasicLogicVariable* variable = CreateByKind(kind);
    if (!variable) {
        GLog_Write(nullptr, u"CGBasicLogicVariable::ReadFromFile: unknown variable kind %d", kind);
        return nullptr;
    }
    if (!variable->Read(file)) {
        GLog_Write(nullptr, u"CGBasicLogicVariable::ReadFromFile: damaged variable record");
        variable->Release();
        return nullptr;
    }
    return variable;
}

// Returns the value held afterwards, not the negation asked for: a constant plain variable ignores
// SetValue, so a constant true stays true and true is returned.
bool CGBasicLogicVariable::Not() {
    SetValue(!GetValue());
    return GetValue();
}

// Write and Read both pass through here, which keeps their field order the same. The kind's own
// part comes last, so its layout can differ without moving the common fields.
bool CGBasicLogicVariable::TransferCommon(CRecordTransfer& t) {
    int32_t version = 1;
    return t.Int32(version) && t.String(m_strName) && t.UInt32(m_nFlags) && TransferOwn(t);
}

bool CGBasicLogicVariable::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    // The kind is written here but not read by Read: ReadFromFile has to consume it first in order
    // to know which class to create.
    return t.Int32(m_nKind) && TransferCommon(t);
}

bool CGBasicLogicVariable::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // Loading into a blank object means a damaged record leaves this variable as it was. TakeFrom
    // casts the blank to its own class, so CreateBlank must return the same kind as this one.
    CGBasicLogicVariable* read = CreateBlank();
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool ok = read->TransferCommon(t);
    if (ok) TakeFrom(*read);
    read->Release();
    return ok;
}

// Does nothing for kinds that keep no time; the timer overrides it.
void CGBasicLogicVariable::Update(int32_t, float) {}

void CGBasicLogicVariable::LogValue(const char16_t* logFile) {
    GLog_Write(logFile, u" [%s <%s> = %s]", GetLogWord(), m_strName.GetText(), GetValue() ? u"TRUE" : u"FALSE");
}

bool CGBasicLogicVariable::GetClassRow(CGBasicLogicVariable& variable, CEditParamValue& value) {
    value.SetString(variable.GetClassName());
    return true;
}

// The cast from void* adjusts nothing, so the owner passed in must have been a
// CGBasicLogicVariable pointer.
void CGBasicLogicVariable::FlagsSet(void* owner) { static_cast<CGBasicLogicVariable*>(owner)->OnFlagsSet(); }

const CPropertyRowTable& CGBasicLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGBasicLogicVariable>;
    using K = CGBasicLogicVariable;
    // The class name row has a getter only. The flags row calls FlagsSet after a change, which
    // lets a kind react through OnFlagsSet.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, &K::GetClassRow>(u"m_nCLSID", u"ClassID"),
        R::Field<nEPT_String, &K::m_strName>(u"m_strName", u"Name"),
        EditRow_ShownAs(R::Custom<nEPT_Int, GetFlagsRow, SetFlagsRow>(u"m_nFlags", u"Flags"), nEPT_Flags)
            .Then(&K::FlagsSet),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGBasicLogicVariable::GetPropertyCount() { return GetPropertyRows().GetCount(); }

const char16_t* CGBasicLogicVariable::GetPropertyName(int32_t index) {
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

// A negative type means the name is not in the rows, and the question goes on to CEditParams.
int32_t CGBasicLogicVariable::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

const char16_t* CGBasicLogicVariable::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

// The table answers in three ways: negative for an unknown name, which is passed to CEditParams; 0
// for a known row that refused; anything else for done. A refusal is final and does not reach the
// base. GetProperty works the same way.
bool CGBasicLogicVariable::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

bool CGBasicLogicVariable::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

// The count, names and values functions make the same lookup, so for one property the three
// answers always belong together.
int32_t CGBasicLogicVariable::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlags, name);
    return choices ? choices->count : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGBasicLogicVariable::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlags, name);
    return choices ? choices->names : CEditParams::GetFlagNames(name);
}

const int32_t* CGBasicLogicVariable::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlags, name);
    return choices ? choices->values : CEditParams::GetFlagValues(name);
}

// ---- Plain ----

void CGLogicVariable::SetValue(bool value) {
    if (!IsConstant()) m_blValue = value;
}

// Or, And and Xor return the value held afterwards. On a constant variable that is the old value:
// a constant false stays false after Or(true), and false is returned.
bool CGLogicVariable::Or(bool value) {
    if (!IsConstant()) m_blValue = m_blValue || value;
    return GetValue();
}

bool CGLogicVariable::And(bool value) {
    if (!IsConstant()) m_blValue = m_blValue && value;
    return GetValue();
}

bool CGLogicVariable::Xor(bool value) {
    // For two bools, "not equal" is exclusive or.
    if (!IsConstant()) m_blValue = m_blValue != value;
    return GetValue();
}

bool CGLogicVariable::TransferOwn(CRecordTransfer& t) {
    int32_t version = 1;
    return t.Int32(version) && t.Bool32(m_blValue);
}

// The members are assigned directly: the flags just taken may include constant, and SetValue would
// then refuse the loaded value.
void CGLogicVariable::TakeFrom(CGBasicLogicVariable& read) {
    CGLogicVariable& other = static_cast<CGLogicVariable&>(read);
    m_strName.Assign(other.m_strName);
    m_nFlags = other.m_nFlags;
    m_blValue = other.m_blValue;
}

const CPropertyRowTable& CGLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGLogicVariable>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Logic properties"),
        R::Field<nEPT_Bool, &CGLogicVariable::m_blValue>(u"m_blValue", u"Value"),
        R::End(u"__Logic properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Timer ----

CGTimeredLogicVariable::CGTimeredLogicVariable() : CGBasicLogicVariable(kTimer, u"timevar_") { m_nFlags = kWantTU; }

void CGTimeredLogicVariable::DrawDelay() { m_fDelay = m_fDelayMin + (m_fDelayMax - m_fDelayMin) * Math_Random01(); }

// Setting true restarts the timer even if it was already true, with a newly drawn delay and no
// time elapsed. Setting false leaves delay and elapsed time alone, since the next true replaces
// both.
void CGTimeredLogicVariable::SetValue(bool value) {
    if (IsConstant()) return;
    m_blValue = value;
    if (!value) return;
    DrawDelay();
    m_fElapsed = 0.0f;
}

// Goes through SetValue, so any combination that comes out true restarts the delay: Or(false) on a
// variable that is true starts it over.
bool CGTimeredLogicVariable::Combine(bool value) {
    if (!IsConstant()) SetValue(value);
    return GetValue();
}

bool CGTimeredLogicVariable::Or(bool value) { return Combine(GetValue() || value); }

bool CGTimeredLogicVariable::And(bool value) { return Combine(GetValue() && value); }

bool CGTimeredLogicVariable::Xor(bool value) { return Combine(GetValue() != value); }

void CGTimeredLogicVariable::Update(int32_t frameId, float seconds) {
    // Several callers may update the same variable in one frame; the frame's time is added once.
    // The id is noted even while the value is false, so a variable set true later in that frame
    // does not gain the frame's seconds.
    if (frameId == m_nLastUpdateId) return;
    m_nLastUpdateId = frameId;
    if (m_blValue) m_fElapsed += seconds;
}

// A changed bound draws a new delay at once, but elapsed time runs on. When both bounds are set in
// turn, the delay from the second call counts, as it is drawn from both new values.
void CGTimeredLogicVariable::SetDelayMin(float seconds) {
    m_fDelayMin = seconds;
    DrawDelay();
}

void CGTimeredLogicVariable::SetDelayMax(float seconds) {
    m_fDelayMax = seconds;
    DrawDelay();
}

bool CGTimeredLogicVariable::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer block = t.Sub(kVersion);
    block.Version();
    block.Float(m_fDelay);
    block.Bool32(m_blValue);
    // Version 1 records end before the bounds, which then keep the values of the blank object
    // being filled.
    if (block.From(2)) {
        block.Float(m_fDelayMin);
        block.Float(m_fDelayMax);
    }
    return t.Check(block.Ok());
}

void CGTimeredLogicVariable::TakeFrom(CGBasicLogicVariable& read) {
    CGTimeredLogicVariable& other = static_cast<CGTimeredLogicVariable&>(read);
    m_strName.Assign(other.m_strName);
    m_nFlags = other.m_nFlags;
    m_blValue = other.m_blValue;
    m_fDelay = other.m_fDelay;
    m_fDelayMin = other.m_fDelayMin;
    m_fDelayMax = other.m_fDelayMax;
    // Elapsed time is not part of the record, so a variable loaded as true waits its whole delay
    // again. The delay itself is the stored one and is not redrawn.
    m_fElapsed = 0.0f;
}

const CPropertyRowTable& CGTimeredLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGTimeredLogicVariable>;
    using K = CGTimeredLogicVariable;
    // The bounds are set through their setters, so an edit also redraws the delay.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Timer properties"),
        R::Field<nEPT_Bool, &K::m_blValue>(u"m_blValue", u"Value"),
        R::Access<nEPT_Float, &K::m_fDelayMin, &K::SetDelayMin>(u"m_fDelayMin", u"Delay min (s)"),
        R::Access<nEPT_Float, &K::m_fDelayMax, &K::SetDelayMax>(u"m_fDelayMax", u"Delay max (s)"),
        R::End(u"__Timer properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Counter ----

bool CGRefCounterLogicVariable::GetValue() {
    // One matching interval is enough: with 0 to 2 and 5 to 9, a counter of 7 is true through the
    // second. Without intervals the value is always false.
    for (CInterval* interval : m_arrTrueIntervals) {
        if (interval->Contains(m_nCounter)) return true;
    }
    return false;
}

bool CGRefCounterLogicVariable::AddInterval(int32_t min, int32_t max) {
    CInterval* interval = new CInterval(min, max);
    const bool added = m_arrTrueIntervals.Add(interval);
    // The array holds its own reference, so the one from creation is given up here; if Add failed,
    // this frees the interval.
    interval->Release();
    return added;
}

bool CGRefCounterLogicVariable::TransferOwn(CRecordTransfer& t) {
    int32_t version = 1;
    int32_t count = m_arrTrueIntervals.GetCount();
    if (!t.Int32(version) || !t.Int32(m_nCounter)) return false;
    // When reading, the count comes from the file and each interval is appended, so the list has
    // to be empty beforehand; Read ensures this by filling a blank object.
    return t.List(count, kIntervalBytes, [&](int32_t index) {
        if (t.IsWriting()) {
            CInterval* interval = m_arrTrueIntervals.GetItems()[index];
            return t.Int32(interval->m_nMin) && t.Int32(interval->m_nMax);
        }
        int32_t min = 0;
        int32_t max = 0;
        return t.Int32(min) && t.Int32(max) && AddInterval(min, max);
    });
}

void CGRefCounterLogicVariable::TakeFrom(CGBasicLogicVariable& read) {
    CGRefCounterLogicVariable& other = static_cast<CGRefCounterLogicVariable&>(read);
    m_strName.Assign(other.m_strName);
    m_nFlags = other.m_nFlags;
    m_nCounter = other.m_nCounter;
    // Drops the old intervals so that only the loaded ones decide the value.
    m_arrTrueIntervals.RemoveAll();
    m_arrTrueIntervals.CopyFrom(other.m_arrTrueIntervals);
}

namespace {
// The value is computed from the counter and intervals, so its row has no setter.
bool GetCounterValueRow(CGRefCounterLogicVariable& variable, CEditParamValue& value) {
    value.SetBool(variable.GetValue());
    return true;
}
}  // namespace

const CPropertyRowTable& CGRefCounterLogicVariable::GetPropertyRows() {
    using R = TPropertyRows<CGRefCounterLogicVariable>;
    using K = CGRefCounterLogicVariable;
    // The intervals row only announces the array; its elements are reached through the array
    // functions below, under the same name.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Logic properties"),
        R::Field<nEPT_Int, &K::m_nCounter>(u"m_nCounter", u"Counter"),
        R::Plain(kIntervalsName, nEPT_Array, u"True Intervals"),
        R::Custom<nEPT_Bool, GetCounterValueRow>(u"VALUE", u"Value [Read Only]"),
        R::End(u"__Logic properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Each interval is an object of its own in the editor, with these two rows as its properties.
const CPropertyRowTable& CInterval::GetPropertyRows() {
    using R = TPropertyRows<CInterval>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Int, &CInterval::m_nMin>(u"m_nMin", u"Min"),
        R::Field<nEPT_Int, &CInterval::m_nMax>(u"m_nMax", u"Max"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGRefCounterLogicVariable::GetArrayElementType(const char16_t* name) {
    return IsIntervals(name) ? nEPT_Object : CGBasicLogicVariable::GetArrayElementType(name);
}

int32_t CGRefCounterLogicVariable::GetArraySize(const char16_t* name) {
    return IsIntervals(name) ? m_arrTrueIntervals.GetCount() : CGBasicLogicVariable::GetArraySize(name);
}

bool CGRefCounterLogicVariable::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsIntervals(name)) return CGBasicLogicVariable::GetArrayElement(name, index, value);
    CInterval* const* slot = m_arrTrueIntervals.GetItemAddress(index);
    // An index without an element fails here and leaves the value unset.
    if (!slot) return false;
    value.SetObjectRef(*slot);
    return true;
}

int32_t CGRefCounterLogicVariable::AddNewArrayElement(const char16_t* name) {
    if (!IsIntervals(name)) return CGBasicLogicVariable::AddNewArrayElement(name);
    // A new interval starts as 0 to 1 and goes to the end: with three present it gets index 3. -1
    // reports that it could not be added.
    return AddInterval(0, 1) ? m_arrTrueIntervals.GetCount() - 1 : -1;
}

bool CGRefCounterLogicVariable::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsIntervals(name)) return CGBasicLogicVariable::RemoveArrayElement(name, index);
    return m_arrTrueIntervals.RemoveAt(index);
}

bool CGRefCounterLogicVariable::ClearArray(const char16_t* name) {
    if (!IsIntervals(name)) return CGBasicLogicVariable::ClearArray(name);
    m_arrTrueIntervals.RemoveAll();
    return true;
}

// Order matters to the editor list and the record only; GetValue gives the same answer in any
// order.
bool CGRefCounterLogicVariable::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsIntervals(name)) return CGBasicLogicVariable::SwapArrayElements(name, i, j);
    return m_arrTrueIntervals.Swap(i, j);
}

}  // namespace KV3
