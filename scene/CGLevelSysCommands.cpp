// The level's system commands with their GUI buttons, its text hints and
// its target strings.
#include "foundation/CGStringArray.h"
#include "foundation/StrFunctions.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/CGSysCommand.h"
#include "scene/CTxtHelpArray.h"
#include "scene/IGUIManagerServices.h"

namespace KV3 {
namespace {

// The buttons a level hides when it has no command for them.
constexpr const char16_t* kStandardButtons[] = {u"SysCmd_BtnHelp", u"SysCmd_BtnSkip", u"SysCmd_BtnBack"};

bool IsDisabled(const CGSysCommand& command) { return (command.m_nCmdFlags & CGSysCommand::kDisabled) != 0; }

}  // namespace

// ---- System commands ----

CGSysCommand* CGLevel::FindSysCommand(const char16_t* name) {
    // The first match in list order wins, and a command with an empty id matches whatever name is
    // asked for. The result carries a reference of its own, which the callers here take over with
    // Adopt.
    for (int32_t i = 0; i < m_arrSysCommands.GetCount(); ++i) {
        CGSysCommand* command = m_arrSysCommands.CGArray<CGSysCommand*>::GetAt(i);
        if (command->m_strCmdID.GetLength() > 0 && Str_Compare(command->m_strCmdID.GetText(), name) != 0) continue;
        command->AddRef();
        return command;
    }
    return nullptr;
}

void CGLevel::ShowCommandButtons(const char16_t* name, bool show) {
    if (!m_pGUIManager) return;
    if (show) {
        m_pGUIManager->EnableCommand(name);
    } else {
        m_pGUIManager->DisableCommand(name);
    }
}

bool CGLevel::ExecSysCommand(const char16_t* name) {
    // The answer is false without a machine, in an inactive level, while execution is switched
    // off, and for an unknown or disabled command; otherwise it is that of Execute.
    if (!m_pLogicVM || !m_blActive || !m_blSysCmdExecEnabled) return false;
    CGCountedRef<CGSysCommand> command;
    command.Adopt(FindSysCommand(name));
    if (!command || IsDisabled(*command.Peek())) return false;
    // A one-time command is disabled, and its button with it, before it runs, so a second request
    // finds it disabled even if its own events make that request.
    if (command->m_nCmdFlags & CGSysCommand::kOneTime) {
        command->m_nCmdFlags |= CGSysCommand::kDisabled;
        ShowCommandButtons(command->m_strCmdID.GetText(), false);
    }
    CGCountedRef<CGLogicVM> machine = m_pLogicVM;
    return command->Execute(m_pRootFrame.Peek(), machine.Peek());
}

bool CGLevel::DoSkip() {
    // ExecSysCommand does not ask whether the UI logic is enabled, so the three button commands
    // check it first.
    if (!m_pLogicVM || !m_blActive || !m_pLogicVM->IsUILogicEnabled()) return false;
    return ExecSysCommand(u"SysCmd_BtnSkip");
}

bool CGLevel::DoHelp() {
    if (!m_pLogicVM || !m_blActive || !m_pLogicVM->IsUILogicEnabled()) return false;
    return ExecSysCommand(u"SysCmd_BtnHelp");
}

bool CGLevel::DoBack() {
    if (!m_pLogicVM || !m_blActive || !m_pLogicVM->IsUILogicEnabled()) return false;
    return ExecSysCommand(u"SysCmd_BtnBack");
}

// The level stores a copy, not the command passed in. A command already found under this id is
// removed first, which also disables its button; the last step sets the button again from the
// copy's disabled flag.
bool CGLevel::AddSysCommand(CGSysCommand* command) {
    if (!command) return false;
    RemoveSysCommand(command->m_strCmdID.GetText());
    CGCountedRef<CGSysCommand> copy;
    copy.Adopt(CGSysCommand::CreateCopy(command));
    m_arrSysCommands.Add(copy.Peek());
    ShowCommandButtons(copy->m_strCmdID.GetText(), !IsDisabled(*copy.Peek()));
    return true;
}

bool CGLevel::MergeSysCommand(CGSysCommand* command) {
    if (!command) return false;
    CGCountedRef<CGSysCommand> existing;
    existing.Adopt(FindSysCommand(command->m_strCmdID.GetText()));
    if (!existing) return AddSysCommand(command);
    // Just the events are merged: the existing command keeps its flags, so its button is not
    // touched. Without an event list to append to, the answer is false.
    CGEventArray* events = existing->GetEvents();
    return events && events->AppendCopies(command->GetEvents());
}

bool CGLevel::RemoveSysCommand(const char16_t* name) {
    CGCountedRef<CGSysCommand> command;
    command.Adopt(FindSysCommand(name));
    if (!command) return false;
    command->Clear();
    // The entry is looked up by pointer, so exactly the command found above leaves the list; the
    // local reference keeps it alive until the method ends.
    for (int32_t i = 0; i < m_arrSysCommands.GetCount(); ++i) {
        if (m_arrSysCommands.CGArray<CGSysCommand*>::GetAt(i) != command.Peek()) continue;
        m_arrSysCommands.RemoveAt(i);
        break;
    }
    ShowCommandButtons(name, false);
    return true;
}

// Brings the GUI in line with the command list. With SysCmd_BtnHelp as the single command, and
// enabled, the first loop enables its button and the second disables SysCmd_BtnSkip and
// SysCmd_BtnBack, which have no command.
bool CGLevel::RegisterSysCmdButtons() {
    if (!m_pGUIManager) return false;
    for (int32_t i = 0; i < m_arrSysCommands.GetCount(); ++i) {
        CGSysCommand* command = m_arrSysCommands.CGArray<CGSysCommand*>::GetAt(i);
        ShowCommandButtons(command->m_strCmdID.GetText(), !IsDisabled(*command));
    }
    for (const char16_t* button : kStandardButtons) {
        CGCountedRef<CGSysCommand> command;
        command.Adopt(FindSysCommand(button));
        if (!command) ShowCommandButtons(button, false);
    }
    return true;
}

// ---- Text hints ----

void CGLevel::SetTextHint(const char16_t* id) { m_strDefaultTextHint.Assign(TranslateString(id)); }

// The top help text wins; if there is no help array, or it answers null, the default hint is used,
// which SetTextHint has already translated.
const char16_t* CGLevel::GetTextHint() {
    if (m_pTxtHelp) {
        if (const char16_t* text = m_pTxtHelp->GetTopText()) return text;
    }
    return m_strDefaultTextHint.GetText();
}

bool CGLevel::RemoveTextHint(const char16_t* key) { return m_pTxtHelp && m_pTxtHelp->RemoveByKey(key); }

bool CGLevel::MoveTextHintToTop(const char16_t* key) { return m_pTxtHelp && m_pTxtHelp->MoveToTop(key); }

bool CGLevel::MoveTextHintsToTop(const std::vector<const char16_t*>& keys) {
    return m_pTxtHelp && m_pTxtHelp->MoveKeysToTop(keys);
}

bool CGLevel::MoveTextHintsToTop(const CGStringArray& keys) {
    std::vector<const char16_t*> texts;
    texts.reserve(static_cast<size_t>(keys.GetCount()));
    for (int32_t i = 0; i < keys.GetCount(); ++i) {
        const CGString* key = keys.GetAt(i);
        // A missing entry goes on as null, so the positions stay those of the array. The pointers
        // are borrowed from keys, which outlives the call.
        texts.push_back(key ? key->GetText() : nullptr);
    }
    return MoveTextHintsToTop(texts);
}

// ---- Target strings ----

int32_t CGLevel::GetTargetStringCount() { return m_TargetStrings.GetCount(); }

// The caller gets a reference it must release, as OnLanguageChanged does through Adopt.
CGTargetString* CGLevel::GetTargetString(int32_t index) { return m_TargetStrings.Get(index); }

bool CGLevel::AddTargetString(CGTargetString* entry, bool shift) { return m_TargetStrings.Add(entry, shift); }

bool CGLevel::RemoveTargetStringAt(int32_t index) { return m_TargetStrings.RemoveAt(index); }

bool CGLevel::RemoveTargetString(CGTargetString* entry) { return m_TargetStrings.Remove(entry); }

int32_t CGLevel::IndexOfTargetString(CGTargetString* entry) { return m_TargetStrings.IndexOf(entry); }

CGTargetString* CGLevel::FindTargetString(const char16_t* id) { return id ? m_TargetStrings.Find(id) : nullptr; }

}  // namespace KV3
