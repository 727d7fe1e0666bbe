// The level's lifecycle, its frames and logic machine, the services it lends
// to frames and objects, and its level-global variables.
#include "scene/CGLevel.h"

#include "audio/CGAmbientSndPlayer.h"
#include "audio/CGSndManager.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "render/CGERenderer.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGSysCommand.h"
#include "scene/CTxtHelpArray.h"
#include "scene/IGResourceHolder.h"
#include "scene/IGUIManagerServices.h"
#include "scene/NameSearch.h"

namespace KV3 {
namespace {

constexpr const char16_t* kConstructFrameName = u"c";
constexpr const char16_t* kConstructFrameDescription = u"Construct";

// The level's clean-up callback, passed through the frames' clean-up.
struct SCleanUpRelay {
    // A plain function plus a `void*` is what the frames' clean-up takes, so the callback travels
    // inside this struct. Call uses it unchecked; CGLevel::CleanUp therefore passes no relay at
    // all when its callback is null.
    LevelCleanUpCallback callback;
    static void Call(void* user) { static_cast<SCleanUpRelay*>(user)->callback(0); }
};

// Empties the level's member before the frame is cleaned, so code that asks the level for this
// frame meanwhile gets null. The local reference keeps the frame alive until its CleanUp returns.
// An empty member is skipped.
void CleanUpFrame(CGCountedRef<CGLevelFrame>& frame, SCleanUpRelay* relay) {
    if (!frame) return;
    CGCountedRef<CGLevelFrame> held = frame;
    frame.Release();
    held->CleanUp(relay ? &SCleanUpRelay::Call : nullptr, relay);
}

}  // namespace

CGLevel::CGLevel() { m_pTxtHelp.Adopt(new CTxtHelpArray()); }

// Covers a level nobody cleaned. After an explicit CleanUp the members released there are already
// empty, so this pass finds no machine or frames to take down and mostly repeats the two log
// lines.
CGLevel::~CGLevel() { CleanUp(nullptr); }

// ---- Lifecycle ----

CGLevel* CGLevel::CreateFromPath(const char16_t* path, IGUIManagerServices* gui, CGERenderer* renderer,
                                 CGSndManager* sound) {
    CGDiskFile file;
    DataFileOpenOptions options;
    // The application builds the path; it is not confined or searched here.
    options.confine = false;
    options.search = false;
    if (!DataFile_Open(file, u"CGLevel::CreateFromPath", path, options)) return nullptr;
    auto* level = new CGLevel();
    const bool loaded = level->Load(renderer, gui, &file, sound, nullptr, nullptr, 0);
    file.Close();
    if (loaded) return level;
    // Release alone would not free the level: frames read before the failure hold it with
    // references of their own. CleanUp lets those frames go first, then Release gives up the
    // creation reference.
    level->CleanUp(nullptr);
    level->Release();
    return nullptr;
}

bool CGLevel::Load(CGERenderer* renderer, IGUIManagerServices* gui, CGFile* file, CGSndManager* sound,
                   IUserHandler* handler, LevelProgressCallback progress, int32_t user) {
    if (!renderer || !file || !file->IsOpen()) return false;
    // Set before reading because the load creates the logic machine, and CreateLogicVM tells the
    // machine whether a GUI manager is present. The manager stays stored even when the read fails.
    SetGUIManager(gui);
    return ReadLevelDataFromFile(file, renderer, sound, handler, progress, user);
}

void CGLevel::CleanUp(LevelCleanUpCallback callback) {
    GLog_Write(nullptr, u"CGLevel::CleanUp(%s) started \n", m_strLevelName.GetText());
    GLog_Indent();
    SCleanUpRelay relay{callback};
    // The relay lives on this stack frame, so the frames may use the pointer during their CleanUp
    // but must not keep it.
    SCleanUpRelay* relayed = callback ? &relay : nullptr;
    m_pAmbientPlayer.Release();
    if (m_pLogicVM) {
        // The member is cleared before Detach, so a call back into the level from there sees no
        // machine. The local reference keeps the machine alive until Detach is done.
        CGCountedRef<CGLogicVM> machine = m_pLogicVM;
        m_pLogicVM.Release();
        machine->Detach();
    }
    // These three slots just drop their references. The clean-up itself runs on the root and
    // templates frames below.
    m_pActiveFrame.Release();
    m_pModalFrame.Release();
    m_pConstructFrame.Release();
    CleanUpFrame(m_pRootFrame, relayed);
    CleanUpFrame(m_pTemplatesFrame, relayed);
    m_arrSysVariables.RemoveAll();
    m_arrSysCommands.RemoveAll();
    m_pTxtHelp.Release();
    m_pStringTable.Release();
    // The services go after the frames, so a frame being cleaned can still reach the renderer,
    // sound manager and GUI manager through the level.
    m_pRenderer.Release();
    m_pSndManager.Release();
    m_pResourceHolder.Release();
    m_pGUIManager.Release();
    m_strLevelName.Assign(u"");
    GLog_Unindent();
    GLog_Write(nullptr, u"CGLevel::CleanUp() ended \n");
}

// ---- Frames and logic ----

CGLevelFrame* CGLevel::GetRootFrame() { return m_pRootFrame.Get(); }
CGLevelFrame* CGLevel::GetActiveFrame() { return m_pActiveFrame.Get(); }
CGLevelFrame* CGLevel::GetModalFrame() { return m_pModalFrame.Get(); }
CGLevelFrame* CGLevel::GetTemplatesFrame() { return m_pTemplatesFrame.Get(); }
CGLevelFrame* CGLevel::GetConstructFrame() { return m_pConstructFrame.Get(); }
CGLogicVM* CGLevel::GetLogicVM() { return m_pLogicVM.Get(); }
CGERenderer* CGLevel::GetRenderer() { return m_pRenderer.Get(); }
CGSndManager* CGLevel::GetSoundManager() { return m_pSndManager.Get(); }
IGUIManagerServices* CGLevel::GetGUIManager() { return m_pGUIManager.Get(); }

void CGLevel::SetActiveFrame(CGLevelFrame* frame) {
    // Guards the case where the caller passes the frame that is already active: the Release below
    // could otherwise drop its last reference before OnActivated is called.
    CGCountedRef<CGLevelFrame> held(frame);
    m_pActiveFrame.Release();
    if (frame) {
        // While this runs the level has no active frame: the old one is gone and the new one is
        // stored afterwards.
        frame->OnActivated();
        m_pActiveFrame.Assign(frame);
    }
    if (m_pLogicVM) {
        // The switch happens inside the machine, so a local reference keeps it alive even if the
        // level lets go of it meanwhile. By now the member already holds the new frame.
        CGCountedRef<CGLogicVM> machine = m_pLogicVM;
        machine->SetActiveFrame(frame);
    }
}

// Follows the same steps as SetActiveFrame for the modal slot, with the same need to hold the
// frame first. The active slot is left as it is.
void CGLevel::SetModalFrame(CGLevelFrame* frame) {
    CGCountedRef<CGLevelFrame> held(frame);
    m_pModalFrame.Release();
    if (frame) {
        frame->OnActivated();
        m_pModalFrame.Assign(frame);
    }
    if (m_pLogicVM) {
        CGCountedRef<CGLogicVM> machine = m_pLogicVM;
        machine->SetModalFrame(frame);
    }
}

bool CGLevel::SetActiveFrameByPath(const char16_t* path) {
    CGCountedRef<CGLevelFrame> frame;
    // FindFrame hands over a counted frame, which Adopt takes without raising the count again;
    // SetActiveFrame then takes its own reference. When nothing is found the active frame does not
    // change.
    frame.Adopt(FindFrame(path));
    if (!frame) return false;
    SetActiveFrame(frame.Peek());
    return true;
}

CGLevelFrame* CGLevel::FindFrame(const char16_t* path) {
    if (!path || !m_pRootFrame) return nullptr;
    return m_pRootFrame->FindFrame(path);
}

void CGLevel::SetRootFrame(CGLevelFrame* frame) {
    m_pRootFrame.Assign(frame);
    // From here level and frame hold each other, a cycle that CleanUp breaks. A replaced root
    // frame is merely released, not cleaned.
    if (frame) frame->SetLevel(this);
}

void CGLevel::SetTemplatesFrame(CGLevelFrame* frame) {
    m_pTemplatesFrame.Assign(frame);
    if (frame) frame->SetLevel(this);
}

void CGLevel::EnsureConstructFrame() {
    if (!m_pRootFrame) return;
    CGCountedRef<CGLevelFrame> existing;
    existing.Adopt(m_pRootFrame->FindConstructFrame());
    if (existing) return;
    CGCountedRef<CGLevelFrame> construct;
    construct.Adopt(new CGLevelFrame());
    construct->m_strName.Assign(kConstructFrameName);
    construct->m_strDescription.Assign(kConstructFrameDescription);
    // The frame joins the tree under the root; this method does not itself store it in
    // `m_pConstructFrame`.
    m_pRootFrame->AddChildFrame(construct.Peek());
}

void CGLevel::CloseActiveFrame() {
    if (m_pLogicVM) m_pLogicVM->CloseActiveFrame();
}

void CGLevel::AddFadingFrame(CGLevelFrame* frame) { m_arrFadingFrames.Add(frame); }

void CGLevel::ResetFadingFramesAlpha() {
    for (int32_t i = 0; i < m_arrFadingFrames.GetCount(); ++i) {
        // Makes the frames fully transparent but leaves them in the list; OnTimeUpdate is where
        // finished ones are dropped.
        m_arrFadingFrames.CGArray<CGLevelFrame*>::GetAt(i)->SetAlpha(0.0f);
    }
}

bool CGLevel::GetTargetPosition(const char16_t* path, CGVector3& out, const char16_t* objectName, bool useGUI) {
    // With a GUI manager this branch is final: `objectName` is ignored, and a missing control
    // gives false without a search of the scene. Without a manager, `useGUI` has no effect and the
    // scene is searched. A control centred at (512, 384) yields (512, 384, 0). `out` is not
    // written on failure.
    if (useGUI && m_pGUIManager) {
        CGVector2 centre;
        if (!m_pGUIManager->GetControlCenter(path, centre)) return false;
        out = CGVector3{centre.x, centre.y, 0.0f};
        return true;
    }
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(FindFrame(path));
    if (!frame) return false;
    CGCountedRef<CGLevelObject> object;
    object.Adopt(frame->FindByPath(objectName));
    if (!object) return false;
    out = object->GetWorldPosition();
    return true;
}

bool CGLevel::SetUserHandler(IUserHandler* handler) {
    if (!m_pLogicVM) return false;
    m_pLogicVM->SetUserHandler(handler);
    return true;
}

bool CGLevel::CreateLogicVM(IUserHandler* handler) {
    // Runs before the root check, so the system variables exist even when this returns false. It
    // also sets their values back to false on a level that had them already.
    EnsureSysVariables();
    if (!m_pRootFrame) return false;
    if (m_pLogicVM) {
        // An existing machine is detached and used again, so pointers to it held elsewhere stay
        // valid.
        m_pLogicVM->Detach();
    } else {
        m_pLogicVM.Adopt(new CGLogicVM());
    }
    // A machine made just now missed any earlier SetGUIManager call, which informs a machine only
    // if there is one at the time.
    m_pLogicVM->SetGUIManagerPresent(static_cast<bool>(m_pGUIManager));
    // The handler goes in before Attach, so it is in place for whatever attaching sets off.
    SetUserHandler(handler);
    return m_pLogicVM->Attach(m_pRootFrame.Peek(), m_pTemplatesFrame.Peek());
}

CGLevelObject* CGLevel::GetCursorObject() {
    if (!m_pLogicVM) return nullptr;
    CGLevelObject* object = m_pLogicVM->PeekCursorObject();
    // The machine's pointer is borrowed; the added reference belongs to the caller.
    if (object) object->AddRef();
    return object;
}

bool CGLevel::HasCursorObject() { return m_pLogicVM && m_pLogicVM->HasCursorObject(); }

bool CGLevel::DetachCursorObject() { return m_pLogicVM && m_pLogicVM->DetachCursorObject(); }

bool CGLevel::PlaySetToCursorSound(CGLevelObject* object) {
    return m_pLogicVM && m_pLogicVM->PlaySetToCursorSound(object);
}

int32_t CGLevel::CollectActiveFramePaths(CGStringArray& list, char16_t separator) {
    return m_pLogicVM ? m_pLogicVM->CollectActiveFramePaths(list, separator) : 0;
}

bool CGLevel::IsLogicIdle() { return !m_pLogicVM || m_pLogicVM->IsLogicIdle(); }

void CGLevel::SetAutoHintDelay(float seconds) {
    if (m_pLogicVM) m_pLogicVM->SetAutoHintDelay(seconds);
}

void CGLevel::SetAutoHintShowTime(float seconds) {
    if (m_pLogicVM) m_pLogicVM->SetAutoHintShowTime(seconds);
}

void CGLevel::EnableTeleportHints() {
    if (m_pLogicVM) m_pLogicVM->EnableTeleportHints();
}

void CGLevel::SetAdvancedMode(bool on) {
    if (!m_pLogicVM) return;
    m_pLogicVM->SetAdvancedMode(on);
    // The variable is constant to others, so the value goes in with `constant` set. CreateLogicVM
    // puts it back to false, so a mode chosen before that call has to be set again.
    SetSysVariable(u"SysVar_AdvancedMode", on, true);
}

void CGLevel::SetRootFrameInputExternal(bool on) {
    if (m_pLogicVM) m_pLogicVM->SetRootInputExternal(on);
}

bool CGLevel::DeliverChanelData(const char16_t* address, CGChanelData* channel) {
    return m_pLogicVM && m_pLogicVM->DeliverChanelData(address, channel);
}

bool CGLevel::DeliverChanelDataToGUI(uint32_t keyState, CGChanelData* channel) {
    return m_pGUIManager && m_pGUIManager->DeliverChanelData(channel, static_cast<int32_t>(keyState));
}

void CGLevel::SetGUIManager(IGUIManagerServices* gui) {
    m_pGUIManager.Assign(gui);
    if (m_pLogicVM) m_pLogicVM->SetGUIManagerPresent(gui != nullptr);
}

void CGLevel::SetRenderer(CGERenderer* renderer) { m_pRenderer.Assign(renderer); }

void CGLevel::SetSoundManager(CGSndManager* sound) { m_pSndManager.Assign(sound); }

void CGLevel::SetResourceHolder(IGResourceHolder* holder) { m_pResourceHolder.Assign(holder); }

// ---- Services ----

const char16_t* CGLevel::TranslateString(const char16_t* id) {
    if (!id) return nullptr;
    if (m_pStringTable) {
        if (const char16_t* text = m_pStringTable->GetString(id)) return text;
    }
    // A holder's answer is final, whatever it is; the GUI manager is asked only when no holder is
    // set.
    if (m_pResourceHolder) return m_pResourceHolder->Localize(id);
    if (m_pGUIManager) return m_pGUIManager->Localize(id);
    return id;
}

const char16_t* CGLevel::LookupString(const char16_t* id) {
    if (!id) return nullptr;
    if (m_pStringTable) {
        if (const char16_t* text = m_pStringTable->GetString(id)) return text;
    }
    if (m_pResourceHolder) return m_pResourceHolder->LookupString(id);
    if (m_pGUIManager) return m_pGUIManager->LookupString(id);
    return nullptr;
}

int32_t CGLevel::GetStringInt(const char16_t* key) {
    int32_t value = 0;
    if (m_pStringTable && m_pStringTable->TryGetInt(key, &value)) return value;
    // Unlike the text look-ups, a holder that lacks the key does not end the search: the GUI
    // manager is asked next. The result is 0 when there is no manager either, so a stored 0 and a
    // missing key can look alike.
    if (m_pResourceHolder && m_pResourceHolder->GetInt(key, value)) return value;
    return m_pGUIManager ? m_pGUIManager->GetStringInt(key) : 0;
}

CGImgFontR* CGLevel::GetFont(const char16_t* name) {
    if (m_pResourceHolder) return m_pResourceHolder->GetFont(name);
    return m_pGUIManager ? m_pGUIManager->GetFont(name) : nullptr;
}

bool CGLevel::GetMousePos(CGVector2& out) {
    if (!m_pRenderer) {
        out = CGVector2{};
        return false;
    }
    return m_pRenderer->GetMousePos(&out);
}

void CGLevel::SetMouseCursor(const CGString& name) {
    if (m_pRenderer) m_pRenderer->SetCursorByString(name);
}

void CGLevel::SetCursor(const char16_t* name) {
    if (m_pRenderer) m_pRenderer->SetCursor(name);
}

void CGLevel::SetAmbientPlayer(CGAmbientSndPlayer* player) {
    // Without this test, setting the current player again would stop and restart its sound.
    if (player == m_pAmbientPlayer.Peek()) return;
    // Stopped before Assign, which may drop the last reference to the old player.
    if (m_pAmbientPlayer) m_pAmbientPlayer->Stop();
    m_pAmbientPlayer.Assign(player);
    if (player) player->Start();
}

void CGLevel::StartAmbientSound() {
    if (m_pAmbientPlayer) m_pAmbientPlayer->Start();
}

// ---- Level-global variables ----

bool CGLevel::SetSysVariable(const char16_t* name, bool value, bool constant) {
    if (!name) return false;
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(FindSysVariable(name));
    if (!variable) {
        variable.Adopt(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
        variable->m_strName.Assign(name);
        // The array keeps a reference of its own, so the variable outlives the local one.
        m_arrSysVariables.Add(variable.Peek());
    }
    if (!constant) {
        variable->SetValue(value);
        return true;
    }
    // The Constant flag is lifted just for the write and then set, leaving the other flag bits
    // alone. A variable that was not constant before becomes so here.
    variable->m_nFlags &= ~CGBasicLogicVariable::kConstant;
    variable->SetValue(value);
    variable->m_nFlags |= CGBasicLogicVariable::kConstant;
    return true;
}

bool CGLevel::GetSysVariableValue(const char16_t* name) {
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(FindSysVariable(name));
    return variable && variable->GetValue();
}

// `want`: 0 any value, 1 true, 2 false.
CGBasicLogicVariable* CGLevel::FindSysVariableHolding(const char16_t* name, int32_t want) {
    for (int32_t i = 0; i < m_arrSysVariables.GetCount(); ++i) {
        CGBasicLogicVariable* variable = m_arrSysVariables.CGArray<CGBasicLogicVariable*>::GetAt(i);
        // NameSearch_ElementMatches decides what counts as a match. The first fitting variable in
        // array order wins.
        if (!NameSearch_ElementMatches(variable->m_strName, name)) continue;
        // A match with the wrong value does not end the search; a later variable may still fit.
        // With `want` 2 and a false variable, false != false fails, so it is returned; with `want`
        // 1 the same variable gives false != true and is passed over.
        if (want != 0 && variable->GetValue() != (want == 1)) continue;
        variable->AddRef();
        return variable;
    }
    return nullptr;
}

CGBasicLogicVariable* CGLevel::FindSysVariable(const char16_t* name) { return FindSysVariableHolding(name, 0); }

// Null means either that no variable matches or that those matching are false; FindSysVariable
// tells the two apart.
CGBasicLogicVariable* CGLevel::FindTrueSysVariable(const char16_t* name) {
    return FindSysVariableHolding(name, 1);
}

CGBasicLogicVariable* CGLevel::FindFalseSysVariable(const char16_t* name) {
    return FindSysVariableHolding(name, 2);
}

void CGLevel::EnsureSysVariables() {
    SetSysVariable(u"SysVar_AdvancedMode", false, true);
    SetSysVariable(u"SysVar_DoUnblockStep", false, false);
    // CGISpyLetter::OnEvent reads this one. While true, the draw count is the full set's size,
    // which BuildSubset caps at the number of groups: six names in two groups ask for 6 and draw
    // both.
    SetSysVariable(u"SysVar_HOTestMode", false, false);
}

bool CGLevel::SetVariableValue(const char16_t* name, bool value) {
    if (!m_pRootFrame) return false;
    CGCountedRef<CGBasicLogicVariable> variable;
    // Searches the scene's variables from the root frame, not the level-global list that
    // SetSysVariable fills. A missing variable is not created.
    variable.Adopt(m_pRootFrame->FindVariable(name));
    if (!variable) return false;
    variable->SetValue(value);
    return true;
}

bool CGLevel::GetVariableValue(const char16_t* name) {
    if (!m_pRootFrame) return false;
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(m_pRootFrame->FindVariable(name));
    // A missing variable and a false one both answer false.
    return variable && variable->GetValue();
}

}  // namespace KV3
