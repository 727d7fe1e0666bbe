/*
 * Sends one of two stored message lists when told "on" or "off", so one command can fan out into
 * many messages. OnMessage, OnChanelData and the two property commands all end in CommandOn or
 * CommandOff, which gives each list a single sending path. The lists exist from construction until
 * Clear; sending skips a missing list, while copying and reading a stored one make it again. One
 * flag per list stops a list from starting itself again while it is going out.
 */
#include "gui/CGUICmdSender3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

// The list, made empty when missing.
CGUIMessageArray& Ensure(CGCountedRef<CGUIMessageArray>& list) {
    if (!list) list.Adopt(new CGUIMessageArray());
    return *list.Peek();
}

// Serves both directions, so Write and Read cannot drift apart in layout. The present flag is
// taken from the list when writing; when reading, the list is made only inside the callback,
// because Clear may have dropped it.
bool TransferList(CRecordTransfer& t, CGCountedRef<CGUIMessageArray>& list) {
    bool present = list.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return list->Write(&t.File());
        return Ensure(list).Read(&t.File());
    });
}

}  // namespace

CGUICmdSender3::CGUICmdSender3() : CGUIControl3(GUIKind_CmdSender) {
    m_strID.Assign(u"cmd_");
    // Added with |= so the flags set by the common constructor stay.
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_vPos.z = kDepth;
    m_pOnCmdOnMsgArray.Adopt(new CGUIMessageArray());
    m_pOnCmdOffMsgArray.Adopt(new CGUIMessageArray());
}

// The class name is spelled out because a destructor does not dispatch to a derived Clear.
CGUICmdSender3::~CGUICmdSender3() { CGUICmdSender3::Clear(); }

void CGUICmdSender3::Clear() {
    m_pOnCmdOnMsgArray.Release();
    m_pOnCmdOffMsgArray.Release();
    CGUIControl3::Clear();
}

void CGUICmdSender3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    // The common fields are copied from a control of any kind; the lists need a source that is
    // itself a command sender, otherwise this one keeps its own.
    auto* sender = dynamic_cast<CGUICmdSender3*>(other);
    if (!sender) return;
    Ensure(m_pOnCmdOnMsgArray).CopyFrom(sender->m_pOnCmdOnMsgArray.Peek());
    Ensure(m_pOnCmdOffMsgArray).CopyFrom(sender->m_pOnCmdOffMsgArray.Peek());
}

// ---- Sending ----

void CGUICmdSender3::CommandOn() {
    // The local reference keeps the list alive for the whole send, even if one of its messages
    // makes this control drop or clear it.
    CGCountedRef<CGUIMessageArray> list(m_pOnCmdOnMsgArray.Peek());
    if (!list) return;
    // The on and off lists have separate flags, so an on list may trigger the off list. If that
    // off list then asks for "on" again, m_blSendingOn is still set and the inner call sends
    // nothing, which ends the loop.
    CGUIPostGuard guard(*this, m_blSendingOn, u"CGUICmdSender3", m_strID.GetText());
    if (guard) GUIMessageArray_SendAll(list.Peek(), this);
}

void CGUICmdSender3::CommandOff() {
    CGCountedRef<CGUIMessageArray> list(m_pOnCmdOffMsgArray.Peek());
    if (!list) return;
    CGUIPostGuard guard(*this, m_blSendingOff, u"CGUICmdSender3", m_strID.GetText());
    if (guard) GUIMessageArray_SendAll(list.Peek(), this);
}

bool CGUICmdSender3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags) {
    // A null or empty target ID addresses any control, and a sender without an ID of its own
    // accepts any target; only two IDs that are both set and differ turn the message away.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command && sysCmd == GUISysCmd_CommandOn) {
        CommandOn();
        // Reports the command as handled even when the list was missing or the guard refused to
        // send.
        return true;
    }
    if (msgID == GUIMsg_Command && sysCmd == GUISysCmd_CommandOff) {
        CommandOff();
        return true;
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

bool CGUICmdSender3::OnChanelData(CGChanelData* channel) {
    // The kind test is what makes the static_cast below valid, so it must stay ahead of it.
    if (!channel || channel->GetKind() != CGChanelData::kCmdString) return false;
    const CGString& word = static_cast<CGCmdStringChanelData*>(channel)->m_strCmd2;
    // The null test comes first so that Str_Compare is not given a null text. A word other than
    // the two known ones sends nothing, yet the channel still counts as handled.
    if (!word.GetText() || Str_Compare(word.GetText(), u"CmdOn") == 0) {
        CommandOn();
    } else if (Str_Compare(word.GetText(), u"CmdOff") == 0) {
        CommandOff();
    }
    return true;
}

bool CGUICmdSender3::CopyOnToOff() {
    Ensure(m_pOnCmdOffMsgArray).CopyFrom(m_pOnCmdOnMsgArray.Peek());
    return true;
}

// ---- Record ----

bool CGUICmdSender3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && TransferList(t, m_pOnCmdOnMsgArray) && TransferList(t, m_pOnCmdOffMsgArray);
}

bool CGUICmdSender3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Must keep the order of Write: version, on list, off list. The chain stops at the first
    // failure, so a failed read can leave the on list already replaced and the off list untouched.
    return t.Version() && TransferList(t, m_pOnCmdOnMsgArray) && TransferList(t, m_pOnCmdOffMsgArray);
}

// ---- Properties ----

struct CGUICmdSender3::Rows {
    static bool OnList(CGUICmdSender3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pOnCmdOnMsgArray.Peek());
        return true;
    }
    static bool OffList(CGUICmdSender3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pOnCmdOffMsgArray.Peek());
        return true;
    }
    static bool On(CGUICmdSender3& c) {
        c.CommandOn();
        return true;
    }
    static bool Off(CGUICmdSender3& c) {
        c.CommandOff();
        return true;
    }
};

const CPropertyRowTable& CGUICmdSender3::GetPropertyRows() {
    using R = TPropertyRows<CGUICmdSender3>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CmdSender properties"),
        R::Custom<nEPT_Object, Rows::OnList>(u"m_pOnCmdOnMsgArray", u"Command On"),
        R::Command<Rows::On>(u"m_cmdOn", u"Command On"),
        R::Custom<nEPT_Object, Rows::OffList>(u"m_pOnCmdOffMsgArray", u"Command Off"),
        R::Command<Rows::Off>(u"m_cmdOff", u"Command Off"),
        R::Command<&CGUICmdSender3::CopyOnToOff>(u"m_cmdCopyOnToOff", u"Copy On To Off"),
        R::End(u"__CmdSender properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUICmdSender3::GetPropertyClassID(const char16_t* name) {
    // These names must match the two object rows in GetPropertyRows; a renamed row would fall
    // through to the common lookup.
    if (name && (Str_Compare(name, u"m_pOnCmdOnMsgArray") == 0 || Str_Compare(name, u"m_pOnCmdOffMsgArray") == 0)) {
        return CGUIMessageArray::kClassID;
    }
    return CGUIControl3::GetPropertyClassID(name);
}

}  // namespace KV3
