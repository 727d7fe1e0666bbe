/*
 * Declares the adapter through which the GUI manager drives a level without knowing its class. It
 * holds one counted reference from construction to destruction and has no other state.
 */
#pragma once
#include <cstdint>

#include "gui/IGUILevelLink.h"

namespace KV3 {

// A declaration is enough here, since only pointers to the level are handled in this header.
class CGLevel;

// The GUI manager's link to a CGLevel (held counted): each operation is the
// level's own, the mouse position goes to its logic machine.
class CGUILevelLink final : public IGUILevelLink {
public:
    // The level must not be null: the forwarding methods use it unchecked.
    explicit CGUILevelLink(CGLevel* level);
    ~CGUILevelLink() override;

    // Not counted for the caller; a caller that outlives the link needs its own reference.
    CGLevel* PeekLevel() const { return m_pLevel.Peek(); }

    void OnTimeUpdate(float seconds) override;
    void Render(CGERenderer* renderer) override;
    void RenderOverGUI(CGERenderer* renderer) override;
    bool OnMouseMoveDrawOverGUI(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDownDrawOverGUI(float x, float y) override;
    bool TestMouseOverDrawOverGUI(float x, float y, uint32_t keys) override;
    bool OnMouseMove(float x, float y, uint32_t keys) override;
    bool OnMouseLBtnDown(float x, float y) override;
    bool OnMouseLBtnUp(float x, float y) override;
    bool OnMouseRBtnDown(float x, float y) override;
    bool OnMouseRBtnUp(float x, float y) override;
    bool OnMouseMoveUnderGUI(float x, float y) override;
    bool OnMouseLBtnDownUnderGUI(float x, float y) override;
    bool TestMouseOver(float x, float y, uint32_t keys) override;
    const void* PeekCursorObject() override;
    bool PlaySetToCursorSound() override;
    void SetMousePos(float x, float y) override;
    bool DeliverChanelData(const char16_t* address, CGChanelData* channel) override;
    bool ExecSysCommand(const char16_t* name) override;

private:
    CGCountedRef<CGLevel> m_pLevel;
};

}  // namespace KV3
