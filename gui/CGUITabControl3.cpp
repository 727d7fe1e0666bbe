/*
 * Shows one of a container's sheets at a time and keeps the tab buttons in step. Sheets are
 * children with the group flag, found by ID; a button belongs to the sheet named by its user
 * command. SetActiveSheet stores a lasting choice, while ShowSheetFor shows another sheet for some
 * seconds without touching the stored name, and Update counts down and returns to it. Messages,
 * command channels and data blocks all lead to these two calls, and both end in ShowSheet, which
 * alone changes the children's visibility.
 */
#include "gui/CGUITabControl3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIButton3.h"
#include "scene/CGChanelData.h"

namespace KV3 {
namespace {

// Null equals nothing, not even another null, so a child without an ID is never taken for the
// wanted sheet.
bool Equal(const char16_t* a, const char16_t* b) { return a && b && Str_Compare(a, b) == 0; }
bool IsEmpty(const char16_t* text) { return !text || !*text; }

// A tab button: a direct button child that is not a sheet.
CGUIButton3* TabButton(CGUIControl3& child) {
    // The group flag wins over the kind: a button carrying it is treated as a sheet, to be shown
    // and hidden.
    if (child.GetKind() != GUIKind_Button || (child.GetGUIFlags() & GUICtrl_Group)) return nullptr;
    return dynamic_cast<CGUIButton3*>(&child);
}

}  // namespace

CGUITabControl3::CGUITabControl3() : CGUIContainer3(GUIKind_TabControl) {
    m_strID.Assign(u"tabctrl_");
    // Assigned rather than added, so flags set by the base constructors are dropped.
    m_nGUICtrlFlags = GUICtrl_Visible | GUICtrl_WantTU | GUICtrl_WantUI;
}

void CGUITabControl3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIContainer3::CopyFrom(other);
    auto* tabs = dynamic_cast<CGUITabControl3*>(other);
    if (!tabs) return;
    m_strActiveSheetName.Assign(tabs->m_strActiveSheetName);
    m_blDisableActiveBtn = tabs->m_blDisableActiveBtn;
}

// ---- Sheets ----

void CGUITabControl3::ShowSheet(const char16_t* name) {
    // The name may be a child's own text: work on a copy.
    const CGString wanted(name);
    const char16_t* shown = wanted.GetText();
    ForEachChild([&](CGUIControl3& child) {
        const bool sheet = (child.GetGUIFlags() & GUICtrl_Group) != 0;
        // Without a name the sheets are hidden and the buttons keep their state.
        if (IsEmpty(shown)) {
            if (sheet) child.SendMessage(nullptr, GUIMsg_Command, GUISysCmd_Hide, nullptr, 0);
            return;
        }
        if (sheet) {
            const bool show = Equal(child.GetID(), shown);
            child.SendMessage(nullptr, GUIMsg_Command, show ? GUISysCmd_Show : GUISysCmd_Hide, nullptr, 0);
            return;
        }
        CGUIButton3* button = TabButton(child);
        if (!button) return;
        // With sheets "a" and "b", showing "b" returns the button of "a" to normal, which also
        // enables it again if it was disabled as the active one. The button of "b" is disabled
        // only when m_blDisableActiveBtn is set; otherwise its state is left alone.
        if (!Equal(button->m_strUserCmdID.GetText(), shown)) {
            button->SetStateFlags(GUICtrlState_Normal);
        } else if (m_blDisableActiveBtn) {
            button->SetStateFlags(GUICtrlState_Disabled);
        }
    });
}

void CGUITabControl3::SetActiveSheet(const char16_t* name) {
    // Copied before the assignment below, because the name may be the text of m_strActiveSheetName
    // itself, as it is when Update calls.
    const CGString wanted(name);
    if (name && !Equal(name, m_strActiveSheetName.GetText())) m_strActiveSheetName.Assign(wanted);
    // Ends a timed showing in progress, so Update will not switch again afterwards. A null name
    // leaves the stored one unchanged.
    m_fSwitchCountdown = -1.0f;
    m_nSwitchState = kActiveShown;
    ShowSheet(wanted.GetText());
}

void CGUITabControl3::ShowSheetFor(const char16_t* name, float seconds) {
    // Asking for the active sheet does nothing, even while another is shown: that one stays until
    // its time runs out. A call for a different sheet during a showing replaces the sheet and
    // starts the time afresh.
    if (!name || Equal(name, m_strActiveSheetName.GetText())) return;
    m_fSwitchCountdown = seconds;
    m_nSwitchState = kOtherShown;
    ShowSheet(name);
}

void CGUITabControl3::Update(float seconds) {
    // Keeps the control alive through the base update, after which its members are still read.
    CGCountedRef<CGUIControl3> self(this);
    CGUIContainer3::Update(seconds);
    // Time passes only while the control is visible, so a hidden one resumes with the remaining
    // seconds.
    if (!IsVisible() || m_nSwitchState != kOtherShown) return;
    m_fSwitchCountdown -= seconds;
    // A showing of 2 seconds updated in steps of 0.5 ends on the fourth update, when the countdown
    // reaches 0. A time of 0 or less ends at the next visible update.
    if (m_fSwitchCountdown <= 0.0f) SetActiveSheet(m_strActiveSheetName.GetText());
}

bool CGUITabControl3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                int32_t flags) {
    // Refuses only a message that names a different control; a null or empty ID, or a control
    // without an ID of its own, lets it through.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command && sysCmd == GUISysCmd_SetTabPanelSheet) {
        SetActiveSheet(userCmd);
        return true;
    }
    if (msgID == GUIMsg_Command && sysCmd == GUISysCmd_ShowTabPanelSheet) {
        ShowSheetFor(userCmd, kShowForMessage);
        return true;
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

bool CGUITabControl3::OnChanelData(CGChanelData* channel) {
    // The kind must be tested first, since the static_cast below checks nothing.
    if (!channel || channel->GetKind() != CGChanelData::kCmdString) return false;
    auto* command = static_cast<CGCmdStringChanelData*>(channel);
    const CGString sheet(command->m_strCmd.GetText());
    const char16_t* word = command->m_strCmd2.GetText();
    if (IsEmpty(word) || Equal(word, u"default")) {
        ShowSheetFor(sheet.GetText(), m_fShowTabSheetTime);
    } else if (Equal(word, u"set_active_tab")) {
        SetActiveSheet(sheet.GetText());
    } else if (Equal(word, u"blink")) {
        ForEachChild([&](CGUIControl3& child) {
            CGUIButton3* button = TabButton(child);
            if (button && Equal(button->m_strUserCmdID.GetText(), sheet.GetText()))
                button->SetBlinkMode(true, kBlinkSpeed);
        });
    }
    // An unknown word is ignored but still counts as handled.
    return true;
}

// ---- Record ----

bool CGUITabControl3::Transfer(CRecordTransfer& t) {
    // Version 1 holds the name alone, 2 adds the button option and 3 the time. Each "not from"
    // test lets an older record pass and leaves the field's current value.
    return t.Version() && t.String(m_strActiveSheetName) && (!t.From(2) || t.Bool(m_blDisableActiveBtn)) &&
           (!t.From(3) || t.Float(m_fShowTabSheetTime));
}

bool CGUITabControl3::Write(CGFile* file) {
    if (!CGUIContainer3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

bool CGUITabControl3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    // Keeps child notifications off until the sheet name is read as well; OnChildrenChanged then
    // runs once with everything in place. They are switched on again after a failure too, so a new
    // early return must not skip that.
    SetChildNotifications(false);
    const bool read = CGUIContainer3::Read(file, renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    const bool own = read && Transfer(t);
    SetChildNotifications(true);
    if (own) OnChildrenChanged();
    return own;
}

// ---- Data block ----

CGUIControlDataBlock* CGUITabControl3::CreateDataBlock() {
    auto* block = new CGUITabControlDataBlock();
    FillDataBlock(block);
    return block;
}

bool CGUITabControl3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIContainer3::FillDataBlock(block)) return false;
    auto* own = dynamic_cast<CGUITabControlDataBlock*>(block);
    // A block of another type still gets the container's part, and the answer stays true.
    if (own && block->GetType() == GUIBlock_TabControl) own->m_strActiveSheetName.Assign(m_strActiveSheetName);
    return true;
}

bool CGUITabControl3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIContainer3::ApplyDataBlock(block)) return false;
    auto* own = dynamic_cast<CGUITabControlDataBlock*>(block);
    // Comes after the container's part and uses SetActiveSheet instead of a plain assignment, so
    // sheets and buttons follow the name and a timed showing ends.
    if (own && block->GetType() == GUIBlock_TabControl) SetActiveSheet(own->m_strActiveSheetName.GetText());
    return true;
}

bool CGUITabControlDataBlock::Write(CGFile* file) {
    if (!CGUIContainerDataBlock::Write(file)) return false;
    // The block has its own version number, independent of the control's kOwnVersion.
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    return t.Version() && t.String(m_strActiveSheetName);
}

bool CGUITabControlDataBlock::Read(CGFile* file) {
    if (!CGUIContainerDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.String(m_strActiveSheetName);
}

// ---- Properties ----

struct CGUITabControl3::Rows {
    // Answers true without filling the value.
    static bool Help(CGUITabControl3&, CEditParamValue&) { return true; }
};

const CPropertyRowTable& CGUITabControl3::GetPropertyRows() {
    using R = TPropertyRows<CGUITabControl3>;
    using C = CGUITabControl3;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TabControl properties"),
        R::Field<nEPT_String, &C::m_strActiveSheetName>(u"m_strActiveSheetName", u"ActiveSheet Name"),
        R::Field<nEPT_Bool, &C::m_blDisableActiveBtn>(u"m_blDisableActiveBtn", u"Disable Active Button"),
        R::Field<nEPT_Float, &C::m_fShowTabSheetTime>(u"m_fShowTabSheetTime", u"Show TabSheet Time"),
        R::Custom<nEPT_HelpText, Rows::Help>(u"str_help", u"Help"),
        R::End(u"__TabControl properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
