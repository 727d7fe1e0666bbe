/*
 * Stores GUI messages, reads and writes their records and opens them to the property editor. A
 * message answers the editor through its property rows and two tables of choices. The array offers
 * its messages as one array property and passes other property names on to the base class. Both
 * levels read into temporaries first, so a failed read does not touch the live data. Messages
 * created here enter a list through one helper that settles their references.
 */
#include "scene/CGUIMessageArray.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kMessagesName = u"m_arrMessages";

// Names pair with kMsgValues by position, so an entry must be added, moved or removed in both
// tables together.
constexpr const char16_t* kMsgNames[] = {
    u"c_nGUIMsg3_None",
    u"c_nGUIMsg3_MouseMoved",
    u"c_nGUIMsg3_MouseClicked",
    u"c_nGUIMsg3_MouseRClicked",
    u"c_nGUIMsg3_KeyEsc",
    u"c_nGUIMsg3_KeyReturn",
    u"c_nGUIMsg3_Command",
    u"c_nGUIMsg3_RangeCtrlChangePos",
    u"c_nGUIMsg3_RangeCtrlChangePosMouseUp",
    u"c_nGUIMsg3_MovieCtrlPlayEnd",
    u"c_nGUIMsg3_Anim3DEndCycle",
    u"c_nGUIMsg3_MapOnAddZoomPercent",
    u"c_nGUIMsg3_FillComplete",
    u"c_nGUIMsg3_CloseWnd",
    u"c_nGUIMsg3_CreateWnd",
    u"c_nGUIMsg3_SetText",
    u"c_nGUIMsg3_PlayMusic",
    u"c_nGUIMsg3_PlayFx",
    u"c_nGUIMsg3_StopSound",
    u"c_nGUIMsg3_ChangeLeverState",
};
constexpr int32_t kMsgValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19};

// Pairs by position with kSysCmdValues in the same way; "Show" is at position 5 and so stands for
// value 5.
constexpr const char16_t* kSysCmdNames[] = {
    u"None",
    u"UserCommand",
    u"FixHidePanel",
    u"SetTabPanelSheet",
    u"DoFill",
    u"Show",
    u"Hide",
    u"RecalcLayout",
    u"ShowTabPanelSheet",
    u"Set FullScreenRect",
    u"Set NormalRect",
    u"Invert Show//Hide",
    u"Reset",
    u"Scroll Left",
    u"Scroll Right",
    u"Scroll Up",
    u"Scroll Down",
    u"Set Blink Mode On",
    u"Set Blink Mode Off",
    u"Command <On>",
    u"Command <Off>",
    u"Visible",
    u"Enable",
    u"Disable",
    u"AnimStop",
    u"AnimPlay",
    u"AnimReverse",
    u"AnimResetAndPlay",
    u"WantUI_On",
    u"WantUI_Off",
    u"WantTU_On",
    u"WantTU_Off",
    u"Freeze",
    u"UnFreeze",
    u"SysToolTipEnable",
    u"SysToolTipDisable",
};
constexpr int32_t kSysCmdValues[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                                     18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35};

// EditChoices takes one size for both arrays, so tables of different length do not compile. A
// wrong order within them would still go unnoticed. The property strings must match the row names
// in GetPropertyRows, because lookups compare them as text.
constexpr SEditChoices kMessageEnums[] = {
    EditChoices(u"m_nMsgID", kMsgNames, kMsgValues),
    EditChoices(u"m_nSysCmdID", kSysCmdNames, kSysCmdValues),
};

// Every array override below asks this first; a null name counts as no match and goes to the base
// class.
bool IsMessages(const char16_t* name) { return name && Str_Compare(name, kMessagesName) == 0; }

// Takes a new message into the list (released either way).
bool Append(CGRefArray<CGUIMessage3CPI>& list, CGUIMessage3CPI* message) {
    // The caller hands over the reference it got from creating the message. The list takes its own
    // on success, so after the release the list's is the one left. When the add fails, the release
    // gives up the creator's reference and the message does not leak.
    const bool added = list.Add(message);
    message->Release();
    return added;
}

}  // namespace

void CGUIMessage3::Assign(const CGUIMessage3& other) {
    m_nMsgID = other.m_nMsgID;
    m_nSysCmdID = other.m_nSysCmdID;
    m_nFlags = other.m_nFlags;
    m_strCtrlID.Assign(other.m_strCtrlID);
    m_strUserCmdID.Assign(other.m_strUserCmdID);
}

// ---- Message ----

CGUIMessage3CPI* CGUIMessage3CPI::Clone() {
    CGUIMessage3CPI* copy = new CGUIMessage3CPI();
    // Only the message data is copied; the copy starts with its own reference count.
    copy->m_Msg.Assign(m_Msg);
    return copy;
}

bool CGUIMessage3CPI::Transfer(CRecordTransfer& t) {
    // Reading and writing share this one field order, so the two cannot drift apart. The chain
    // stops at the first field that fails. Its shortest form is three ints and two empty strings,
    // 12 + 8 = 20 bytes, which is kMinRecordBytes; a new field must raise that constant too.
    return t.Int32(m_Msg.m_nMsgID) && t.Int32(m_Msg.m_nSysCmdID) && t.Int32(m_Msg.m_nFlags) &&
           t.String(m_Msg.m_strCtrlID) && t.String(m_Msg.m_strUserCmdID);
}

bool CGUIMessage3CPI::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return Transfer(t);
}

bool CGUIMessage3CPI::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // A stack object takes the fields, since Transfer may fail after filling some of them. It is
    // used only within this call, so no reference to it may be handed out.
    CGUIMessage3CPI read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!read.Transfer(t)) return false;
    m_Msg.Assign(read.m_Msg);
    return true;
}

const CPropertyRowTable& CGUIMessage3CPI::GetPropertyRows() {
    using R = TPropertyRows<CGUIMessage3CPI>;
    using K = CGUIMessage3CPI;
    // The two id rows are listed as enumerations but still exchange plain ints. The editor gets
    // their choices from the GetEnum methods below.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &K::m_Msg, &CGUIMessage3::m_strCtrlID>(u"m_strCtrlID", u"Ctrl ID"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_Msg, &CGUIMessage3::m_nMsgID>(u"m_nMsgID", u"Message ID"),
                        nEPT_Enum),
        EditRow_ShownAs(
            R::Field<nEPT_Int, &K::m_Msg, &CGUIMessage3::m_nSysCmdID>(u"m_nSysCmdID", u"System Command"), nEPT_Enum),
        R::Field<nEPT_String, &K::m_Msg, &CGUIMessage3::m_strUserCmdID>(u"m_strUserCmdID", u"User Command"),
        R::Field<nEPT_Int, &K::m_Msg, &CGUIMessage3::m_nFlags>(u"m_nFlags", u"Flags"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIMessage3CPI::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kMessageEnums, name);
    // Unlike the three methods after it, this one does not ask the base class about unknown names.
    return choices ? choices->count : -1;
}

int32_t CGUIMessage3CPI::GetEnumValueType(const char16_t* name) {
    // The choices are int32 values, so both enumerations report int as their value type.
    return EditChoices_Find(kMessageEnums, name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGUIMessage3CPI::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kMessageEnums, name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

const int32_t* CGUIMessage3CPI::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kMessageEnums, name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

// ---- Array ----

bool CGUIMessageArray::CopyFrom(CGUIMessageArray* source) {
    if (source == this) {
        Clear();
        return true;
    }
    Clear();
    if (!source) return false;
    // Cloning keeps the two arrays independent: a later edit of a message in one does not show in
    // the other.
    for (CGUIMessage3CPI* message : source->m_arrMessages) Append(m_arrMessages, message->Clone());
    return true;
}

const CGUIMessage3* CGUIMessageArray::GetMessage(int32_t index) const {
    // Works on the slot's address and takes no reference, so the caller has nothing to release.
    CGUIMessage3CPI* const* slot = m_arrMessages.GetItemAddress(index);
    return slot ? &(*slot)->m_Msg : nullptr;
}

bool CGUIMessageArray::Write(CGFile* file) { return m_arrMessages.SaveAll(file, &CGUIMessage3CPI::Write); }

bool CGUIMessageArray::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGRefArray<CGUIMessage3CPI> read(8);
    int32_t version = 0;
    // The version is read only to move the file on to the count.
    const bool ok = Record_ReadInt32(*file, version) &&
                    Record_ReadList(*file, CGUIMessage3CPI::kMinRecordBytes, [&](CGFile& f, int32_t) {
                        CGUIMessage3CPI* message = new CGUIMessage3CPI();
                        if (!message->Read(&f)) {
                            // The message has not reached the list yet, so its only reference must
                            // be dropped here.
                            message->Release();
                            return false;
                        }
                        return Append(read, message);
                    });
    if (!ok) {
        GLog_Write(nullptr, u"CGUIMessageArray::Read: damaged message array");
        return false;
    }
    // Reached only when every message was read, so the member list never sees part of a record.
    return m_arrMessages.CopyFrom(read);
}

const CPropertyRowTable& CGUIMessageArray::GetPropertyRows() {
    using R = TPropertyRows<CGUIMessageArray>;
    static constexpr SPropertyRow kRows[] = {R::Plain(kMessagesName, nEPT_Array, u"Messages")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIMessageArray::GetArrayElementType(const char16_t* name) {
    return IsMessages(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGUIMessageArray::GetArraySize(const char16_t* name) {
    return IsMessages(name) ? GetCount() : CEditParams::GetArraySize(name);
}

bool CGUIMessageArray::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsMessages(name)) return CEditParams::GetArrayElement(name, index, value);
    CGUIMessage3CPI* const* slot = m_arrMessages.GetItemAddress(index);
    if (!slot) return false;
    value.SetObjectRef(*slot);
    return true;
}

int32_t CGUIMessageArray::AddNewArrayElement(const char16_t* name) {
    if (!IsMessages(name)) return CEditParams::AddNewArrayElement(name);
    // The new message goes to the end, so its index is the new count less one: with three messages
    // held, the count becomes 4 and the answer is 3.
    return Append(m_arrMessages, new CGUIMessage3CPI()) ? GetCount() - 1 : -1;
}

bool CGUIMessageArray::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsMessages(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrMessages.RemoveAt(index);
}

bool CGUIMessageArray::ClearArray(const char16_t* name) {
    if (!IsMessages(name)) return CEditParams::ClearArray(name);
    Clear();
    return true;
}

bool CGUIMessageArray::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsMessages(name)) return CEditParams::SwapArrayElements(name, i, j);
    return m_arrMessages.Swap(i, j);
}

}  // namespace KV3
