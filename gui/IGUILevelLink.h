#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGChanelData;
class CGERenderer;

// What the GUI manager asks of the scene level it hosts: its update, its two
// drawing layers, the mouse (objects drawn over the GUI first, the level
// beneath the windows, and what reaches it under them), the object on the
// mouse cursor, channels and system commands. CGUILevelLink forwards these
// to a CGLevel; a host may put its own link in its place.
class IGUILevelLink : public CRefCounter {
public:
    virtual void OnTimeUpdate(float seconds) = 0;
    virtual void Render(CGERenderer* renderer) = 0;
    virtual void RenderOverGUI(CGERenderer* renderer) = 0;
    virtual bool OnMouseMoveDrawOverGUI(float x, float y, uint32_t keys) = 0;
    virtual bool OnMouseLBtnDownDrawOverGUI(float x, float y) = 0;
    virtual bool TestMouseOverDrawOverGUI(float x, float y, uint32_t keys) = 0;
    virtual bool OnMouseMove(float x, float y, uint32_t keys) = 0;
    virtual bool OnMouseLBtnDown(float x, float y) = 0;
    virtual bool OnMouseLBtnUp(float x, float y) = 0;
    virtual bool OnMouseRBtnDown(float x, float y) = 0;
    virtual bool OnMouseRBtnUp(float x, float y) = 0;
    virtual bool OnMouseMoveUnderGUI(float x, float y) = 0;
    virtual bool OnMouseLBtnDownUnderGUI(float x, float y) = 0;
    virtual bool TestMouseOver(float x, float y, uint32_t keys) = 0;
    // The object on the mouse cursor, only to compare (not counted), or
    // null.
    virtual const void* PeekCursorObject() = 0;
    // Plays the set-to-cursor sound of the object on the cursor.
    virtual bool PlaySetToCursorSound() = 0;
    // Moves the logic's mouse (and the object on the cursor) to the point.
    virtual void SetMousePos(float x, float y) = 0;
    virtual bool DeliverChanelData(const char16_t* address, CGChanelData* channel) = 0;
    virtual bool ExecSysCommand(const char16_t* name) = 0;
};

}  // namespace KV3
