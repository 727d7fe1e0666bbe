// A frame's links to its level and its logic machine, and the level
// services frames hand on to their objects.
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/IGBalloonClose.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {

// Connects a frame to its level and its logic machine and passes requests on to them. SetLevel and
// SetLogicVM store the pointer and push it down through the child frames, so a subtree shares one
// level and one machine. The service calls test the pointer first and answer with null, false or a
// neutral value while it is unset. CloseOpenBalloons works on the frame's own objects instead.
CGLevel* CGLevelFrame::GetLevel() { return m_pLevel.Get(); }

// Reaches the child frames present at the time of the call; null detaches the whole subtree.
void CGLevelFrame::SetLevel(CGLevel* level) {
    m_pLevel.Assign(level);
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->SetLevel(level);
}

void CGLevelFrame::SetLogicVM(CGLogicVM* machine) {
    m_pLogicVM.Assign(machine);
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) frame->SetLogicVM(machine);
}

CGLogicVM* CGLevelFrame::GetLogicVMRef() { return m_pLogicVM.Get(); }

// On false, mode keeps the caller's old value, so test the result before using it.
bool CGLevelFrame::GetLevelGameMode(int32_t& mode) {
    if (!m_pLevel) return false;
    mode = m_pLevel->GetGameMode();
    return true;
}

CGERenderer* CGLevelFrame::GetLevelRenderer() { return m_pLevel ? m_pLevel->PeekRenderer() : nullptr; }

void CGLevelFrame::SetMouseCursor(const char16_t* name) {
    if (m_pLevel) m_pLevel->SetMouseCursor(CGString(name));
}

// The level takes out as its second argument, not its last. Without a level, out is left
// untouched.
bool CGLevelFrame::GetTargetPosition(const char16_t* path, const char16_t* name, bool guiControl, CGVector3& out) {
    return m_pLevel && m_pLevel->GetTargetPosition(path, out, name, guiControl);
}

// Moves the cursor one frame up and returns the frame it left. From a child, repeated calls return
// the child, its parent and so on, then null once the cursor has passed the root.
CGLevelFrame* CGLevelFrame::PopToParent(CGCountedRef<CGLevelFrame>& cursor) {
    CGLevelFrame* held = cursor.Get();
    // The parent is read through held before Assign replaces what the cursor refers to.
    cursor.Assign(held ? held->PeekParent() : nullptr);
    return held;
}

CGBasicLogicVariable* CGLevelFrame::FindLevelVariable(const char16_t* name, EGVarWant want) {
    if (!m_pLevel) return nullptr;
    switch (want) {
        case EGVarWant::True: return m_pLevel->FindTrueSysVariable(name);
        case EGVarWant::False: return m_pLevel->FindFalseSysVariable(name);
        // Any leaves the switch for the lookup below, which does not look at the variable's value.
        case EGVarWant::Any: break;
    }
    return m_pLevel->FindSysVariable(name);
}

// ---- Level services ----

CGERenderer* CGLevelFrame::GetRenderer() { return m_pLevel ? m_pLevel->GetRenderer() : nullptr; }

CGSndManager* CGLevelFrame::GetSoundManager() { return m_pLevel ? m_pLevel->GetSoundManager() : nullptr; }

IGUIManagerServices* CGLevelFrame::GetGUIManager() { return m_pLevel ? m_pLevel->GetGUIManager() : nullptr; }

bool CGLevelFrame::GetMousePos(CGVector2& out) { return m_pLevel && m_pLevel->GetMousePos(out); }

void CGLevelFrame::SetCursor(const char16_t* name) {
    if (m_pLevel) m_pLevel->SetCursor(name);
}

CGImgFontR* CGLevelFrame::GetFont(const char16_t* name) { return m_pLevel ? m_pLevel->GetFont(name) : nullptr; }

// Without a level the id itself comes back, so the caller still has text to show.
const char16_t* CGLevelFrame::TranslateString(const char16_t* id) {
    return m_pLevel ? m_pLevel->TranslateString(id) : id;
}

void CGLevelFrame::SetTextHint(const char16_t* id) {
    if (m_pLevel) m_pLevel->SetTextHint(id);
}

const char16_t* CGLevelFrame::GetTextHint() { return m_pLevel ? m_pLevel->GetTextHint() : u""; }

bool CGLevelFrame::AddSysCommand(CGSysCommand* command) { return m_pLevel && m_pLevel->AddSysCommand(command); }

bool CGLevelFrame::MergeSysCommand(CGSysCommand* command) {
    return m_pLevel && m_pLevel->MergeSysCommand(command);
}

bool CGLevelFrame::RemoveSysCommand(const char16_t* name) { return m_pLevel && m_pLevel->RemoveSysCommand(name); }

// This one asks the logic machine, so it can be false while a level is set.
bool CGLevelFrame::HasCursorObject() { return m_pLogicVM && m_pLogicVM->HasCursorObject(); }

int32_t CGLevelFrame::CloseOpenBalloons() {
    int32_t closed = 0;
    // The loop walks the live list, so CloseBalloon must not add or remove objects of this frame.
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (object->GetCLSID() != EGLevObjCLSID_BalonTextMessage) continue;
        auto* balloon = dynamic_cast<IGBalloonClose*>(object.Peek());
        // Counts just the balloons whose CloseBalloon answers true; an object that lacks the
        // interface gives a null cast and is passed over.
        if (balloon && balloon->CloseBalloon()) ++closed;
    }
    return closed;
}

}  // namespace KV3
