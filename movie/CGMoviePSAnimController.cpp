/*
 * Sends playback commands to linked parameters from a list of timed keys. The controller exposes
 * the keys as an array, and edits to it keep the action time equal to the largest key time. A
 * frame update moves the clock, then walks the list and passes due commands to Fire, which uses
 * SetProperty on the bound links. The fired mark on a key stops it repeating until the clock drops
 * below its time again. The action time also decides when the walk ends, so a changed key time
 * needs RecalcActionTime.
 */
#include "movie/CGMoviePSAnimController.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/PSAnimCommands.h"

namespace KV3 {
namespace {

const SEditChoices kCommands = PSAnimCommands_Choices(u"m_nCmd");
// Key time and command.
constexpr uint32_t kKeyBytes = 8;

bool IsCommandName(const char16_t* name) { return name && Str_Compare(name, kCommands.property) == 0; }
bool IsKeys(const char16_t* name) { return name && Str_Compare(name, u"m_arrPoints") == 0; }

}  // namespace

// ---- the key ----

const CPropertyRowTable& CGMPSAnimKey::GetPropertyRows() {
    using R = TPropertyRows<CGMPSAnimKey>;
    // The command is held as an integer but shown as an enumeration, which is why GetEnumValueType
    // answers nEPT_Int.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Float, &CGMPSAnimKey::m_fKeyTime>(u"m_fKeyTime", u"Key time"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGMPSAnimKey::m_nCmd>(u"m_nCmd", u"Command"), nEPT_Enum),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGMPSAnimKey::GetEnumCount(const char16_t* name) {
    return IsCommandName(name) ? kCommands.count : CEditParams::GetEnumCount(name);
}

int32_t CGMPSAnimKey::GetEnumValueType(const char16_t* name) {
    return IsCommandName(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGMPSAnimKey::GetEnumNames(const char16_t* name) {
    return IsCommandName(name) ? kCommands.names : CEditParams::GetEnumNames(name);
}

const int32_t* CGMPSAnimKey::GetEnumValues(const char16_t* name) {
    return IsCommandName(name) ? kCommands.values : CEditParams::GetEnumValues(name);
}

// The text lives in m_strSuffix, so the returned pointer holds only until the next call. A command
// without a name leaves just the time and unit.
const char16_t* CGMPSAnimKey::GetDisplaySuffix() {
    m_strSuffix.Clear();
    m_strSuffix.AppendFloat(m_fKeyTime);
    m_strSuffix.Append(u" sec ");
    if (const char16_t* command = PSAnimCommands_Name(m_nCmd)) m_strSuffix.Append(command);
    return m_strSuffix.GetText();
}

// ---- the controller ----

CGMoviePSAnimController::CGMoviePSAnimController() : CGMovieParamController(MovieCtrl_PSAnim) {
    m_strID.Assign(u"PSAnim_ctrl_");
    // Without keys the action time must be 0, so that SetState returns before the clock moves.
    m_fActionTime = 0.0f;
}

CGMoviePSAnimController::~CGMoviePSAnimController() { m_arrPoints.Free(); }

const CPropertyRowTable& CGMoviePSAnimController::GetPropertyRows() {
    using R = TPropertyRows<CGMoviePSAnimController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PSAnim Controller"),
        R::Plain(u"m_arrPoints", nEPT_Array, u"Key-points"),
        R::End(u"__PSAnim Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMoviePSAnimController::AcceptsType(int32_t type) { return type == nEPT_Enum; }

CGMPSAnimKey* CGMoviePSAnimController::PeekKey(int32_t index) const {
    CGMPSAnimKey* const* slot = const_cast<CGRefArray<CGMPSAnimKey>&>(m_arrPoints).GetItemAddress(index);
    return slot ? *slot : nullptr;
}

void CGMoviePSAnimController::AddKey(float keyTime, int32_t command) {
    auto* key = new CGMPSAnimKey();
    key->m_fKeyTime = keyTime;
    key->m_nCmd = command;
    m_arrPoints.Add(key);
    // The list holds its own reference after Add; this drops the one from creation and leaves the
    // list as owner.
    key->Release();
    RecalcActionTime();
}

// Scans the whole list because keys need not be sorted: times 2, 5 and 3 give 5.
void CGMoviePSAnimController::RecalcActionTime() {
    m_fActionTime = 0.0f;
    for (const CGMPSAnimKey* key : m_arrPoints) {
        if (key->m_fKeyTime > m_fActionTime) m_fActionTime = key->m_fKeyTime;
    }
}

void CGMoviePSAnimController::Fire(int32_t command) {
    CEditParamValue value;
    value.SetInt(command);
    // A target's SetProperty may drop references to this controller, so one is held until the loop
    // ends.
    const CGCountedRef<CGControlable> keep(this);
    for (int32_t i = 0; i < GetLinkCount(); ++i) {
        CLink* link = GetLinkRecord(i);
        if (link && link->m_Target) link->m_Target->SetProperty(link->m_strParamName.GetText(), value);
    }
}

bool CGMoviePSAnimController::SetState(int32_t stamp, float dt) {
    if (!CGMovieParamController::SetState(stamp, dt)) return false;
    if (m_fActionTime == 0.0f) return true;
    // The local time before this step tells whether an earlier update already reached the last
    // key. With delay 1 and largest key time 2, going from running time 2.9 to 3.1 gives previous
    // 1.9, so the last key still fires; the next update sees 2.1 and skips the walk.
    const float previous = m_fLocalTime;
    AdvanceTime(dt);
    if (m_fRunningTime < m_fStartDelay || previous >= m_fActionTime) return true;
    for (int32_t i = 0; i < m_arrPoints.GetCount(); ++i) {
        CGMPSAnimKey* key = PeekKey(i);
        if (m_fRunningTime < key->m_fKeyTime + m_fStartDelay) {
            key->m_blFired = false;
        } else if (!key->m_blFired) {
            key->m_blFired = true;
            Fire(key->m_nCmd);
        }
    }
    return true;
}

void CGMoviePSAnimController::SetTime(float t) {
    CEditParamValue value;
    value.SetFloat(t);
    {
        const CGCountedRef<CGControlable> keep(this);
        for (int32_t i = 0; i < GetLinkCount(); ++i) {
            CLink* link = GetLinkRecord(i);
            if (link && link->m_Target) link->m_Target->SetProperty(link->m_strParamName.GetText(), value);
        }
    }
    // The base sets the local time to 0 before it updates, so with a positive action time the
    // finished check in SetState cannot skip a seek back from the end.
    CGMovieParamController::SetTime(t);
}

int32_t CGMoviePSAnimController::GetArrayElementType(const char16_t* name) {
    return IsKeys(name) ? nEPT_Object : CGMovieParamController::GetArrayElementType(name);
}

int32_t CGMoviePSAnimController::GetArraySize(const char16_t* name) {
    return IsKeys(name) ? m_arrPoints.GetCount() : CGMovieParamController::GetArraySize(name);
}

bool CGMoviePSAnimController::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsKeys(name)) return CGMovieParamController::GetArrayElement(name, index, value);
    CGMPSAnimKey* key = PeekKey(index);
    if (!key) return false;
    value.SetObjectRef(key);
    return true;
}

// Copies fields into the existing key instead of replacing the object. A value without an object,
// or with one of another type, fails the cast and changes nothing.
bool CGMoviePSAnimController::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsKeys(name)) return CGMovieParamController::SetArrayElement(name, index, value);
    CGMPSAnimKey* key = PeekKey(index);
    auto* other = dynamic_cast<CGMPSAnimKey*>(value.m_Object.Peek());
    if (!key || !other) return false;
    key->m_fKeyTime = other->m_fKeyTime;
    key->m_nCmd = other->m_nCmd;
    RecalcActionTime();
    return true;
}

int32_t CGMoviePSAnimController::AddNewArrayElement(const char16_t* name) {
    if (!IsKeys(name)) return -1;
    AddKey(1.0f, MovieCmd_Play);
    return m_arrPoints.GetCount() - 1;
}

bool CGMoviePSAnimController::InsertNewArrayElement(const char16_t* name, int32_t index) {
    if (!IsKeys(name)) return CGMovieParamController::InsertNewArrayElement(name, index);
    return false;
}

bool CGMoviePSAnimController::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsKeys(name)) return CGMovieParamController::RemoveArrayElement(name, index);
    if (!m_arrPoints.RemoveAt(index)) return false;
    RecalcActionTime();
    return true;
}

bool CGMoviePSAnimController::ClearArray(const char16_t* name) {
    if (!IsKeys(name)) return CGMovieParamController::ClearArray(name);
    m_arrPoints.Free();
    RecalcActionTime();
    return true;
}

bool CGMoviePSAnimController::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsKeys(name)) return CGMovieParamController::SwapArrayElements(name, i, j);
    // Swapping cannot change the largest key time, so nothing is recalculated; it does change
    // which of two keys due in one update fires first.
    return m_arrPoints.Swap(i, j);
}

bool CGMoviePSAnimController::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    int32_t count = m_arrPoints.GetCount();
    // Reading goes through AddKey, so loaded keys are appended to those already held. A key takes
    // 8 bytes: a 4-byte time and a 4-byte command.
    bool ok = own.Version() && own.List(count, kKeyBytes, [&](int32_t i) {
        if (own.IsWriting()) return own.Float(PeekKey(i)->m_fKeyTime) && own.Int32(PeekKey(i)->m_nCmd);
        float keyTime = 0.0f;
        int32_t command = 0;
        if (!own.Float(keyTime) || !own.Int32(command)) return false;
        AddKey(keyTime, command);
        return true;
    });
    // Replaces the action time from the base record even when the list was empty and AddKey never
    // ran.
    if (own.IsReading()) RecalcActionTime();
    return t.Check(ok);
}

}  // namespace KV3
