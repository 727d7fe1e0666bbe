/*
 * Passes the GUI manager's calls on to one level through the IGUILevelLink interface and hands the
 * level's answers back unchanged. The level is set once in the constructor and used without a null
 * test, so a link must be made with a real level. The few methods that do more than forward deal
 * with the object on the cursor and with the logic machine.
 */
#include "gui/CGUILevelLink.h"

#include "scene/CGLevel.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace KV3 {

CGUILevelLink::CGUILevelLink(CGLevel* level) { m_pLevel.Assign(level); }

// Defined here, where CGLevel is a complete type, because the header only declares it and the
// counted reference has to release it.
CGUILevelLink::~CGUILevelLink() = default;

void CGUILevelLink::OnTimeUpdate(float seconds) { m_pLevel->OnTimeUpdate(seconds); }

void CGUILevelLink::Render(CGERenderer* renderer) { m_pLevel->Render(renderer); }

void CGUILevelLink::RenderOverGUI(CGERenderer* renderer) { m_pLevel->RenderOverGUI(renderer); }

bool CGUILevelLink::OnMouseMoveDrawOverGUI(float x, float y, uint32_t keys) {
    return m_pLevel->OnMouseMoveDrawOverGUI(x, y, keys);
}

bool CGUILevelLink::OnMouseLBtnDownDrawOverGUI(float x, float y) { return m_pLevel->OnMouseLBtnDownDrawOverGUI(x, y); }

bool CGUILevelLink::TestMouseOverDrawOverGUI(float x, float y, uint32_t keys) {
    return m_pLevel->TestMouseOverDrawOverGUI(x, y, keys);
}

bool CGUILevelLink::OnMouseMove(float x, float y, uint32_t keys) { return m_pLevel->OnMouseMove(x, y, keys); }

bool CGUILevelLink::OnMouseLBtnDown(float x, float y) { return m_pLevel->OnMouseLBtnDown(x, y); }

bool CGUILevelLink::OnMouseLBtnUp(float x, float y) { return m_pLevel->OnMouseLBtnUp(x, y); }

bool CGUILevelLink::OnMouseRBtnDown(float x, float y) { return m_pLevel->OnMouseRBtnDown(x, y); }

bool CGUILevelLink::OnMouseRBtnUp(float x, float y) { return m_pLevel->OnMouseRBtnUp(x, y); }

bool CGUILevelLink::OnMouseMoveUnderGUI(float x, float y) { return m_pLevel->OnMouseMoveUnderGUI(x, y); }

bool CGUILevelLink::OnMouseLBtnDownUnderGUI(float x, float y) { return m_pLevel->OnMouseLBtnDownUnderGUI(x, y); }

bool CGUILevelLink::TestMouseOver(float x, float y, uint32_t keys) { return m_pLevel->TestMouseOver(x, y, keys); }

const void* CGUILevelLink::PeekCursorObject() {
    // GetCursorObject gives a counted reference, which ends with this method. The returned address
    // is therefore only good for telling objects apart, not for using the object.
    CGCountedRef<CGLevelObject> object;
    object.Adopt(m_pLevel->GetCursorObject());
    return object.Peek();
}

// False when the cursor carries no object, and the level is then not asked to play anything. The
// local reference keeps the object alive during the call.
bool CGUILevelLink::PlaySetToCursorSound() {
    CGCountedRef<CGLevelObject> object;
    object.Adopt(m_pLevel->GetCursorObject());
    return object && m_pLevel->PlaySetToCursorSound(object.Peek());
}

void CGUILevelLink::SetMousePos(float x, float y) {
    // A level without a logic machine simply ignores the position.
    if (CGLogicVM* logic = m_pLevel->PeekLogicVM()) logic->SetMousePos(x, y);
}

bool CGUILevelLink::DeliverChanelData(const char16_t* address, CGChanelData* channel) {
    return m_pLevel->DeliverChanelData(address, channel);
}

bool CGUILevelLink::ExecSysCommand(const char16_t* name) { return m_pLevel->ExecSysCommand(name); }

}  // namespace KV3
