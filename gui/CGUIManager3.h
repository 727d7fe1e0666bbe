#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
class CGImgFontR;
class CGSndManager;
class CGString;
class CGUIControl3;
class CGUIWnd3;
class CStrLocTable;

// The window manager: the open windows (each holding the manager counted
// until it is cleared), the renderer and the sound manager they load with,
// the fonts and the string table every control reaches through its window,
// the screen rect, and the delivery of messages by control path.
class CGUIManager3 : public CRefCounter {
public:
    CGUIManager3();
    ~CGUIManager3() override;

    // CleanUp, then keeps the sound manager and the renderer (each may be
    // null) and starts an empty string table.
    bool Init(CGSndManager* sound, CGERenderer* renderer);
    // Releases everything; every window is cleared, which breaks its link
    // back to the manager.
    void CleanUp();

    // Counted, or null.
    CGERenderer* GetRenderer() const;
    CGSndManager* GetSoundManager() const;
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }
    CGSndManager* PeekSoundManager() const { return m_pSndManager.Peek(); }

    // Screen rect := {x, y, x + width, y + height}, z unchanged.
    void SetScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void CopyScreenRect(CGRect& out) const { out = m_rcScreen; }

    // Appends a window to the list and gives it this manager; false for
    // null or a window already listed.
    bool AddWindow(CGUIWnd3* window);
    // Clears the window and takes it out of the list; false when it was not
    // listed.
    bool CloseWindow(CGUIWnd3* window);
    int32_t GetWindowCount() const { return m_arrWindows.GetCount(); }
    // Counted, or null.
    CGUIWnd3* GetWindow(int32_t index) const;
    // The first control found by FindByPath(path, child) over the windows in
    // list order, counted, or null.
    CGUIControl3* FindControl(const char16_t* path, const char16_t* childName);
    // Delivers the message to the control at the path with that control's
    // own ID; true when a control was found. False without a path and while
    // a delivery by path is under way anywhere in the program.
    bool SendToPath(const char16_t* path, int32_t msgID, int32_t sysCmd, const char16_t* userCmd, int32_t flags);
    static bool IsDeliveringByPath();

    // The renderer's cursor by name; an empty name hides it.
    void SetCursorID(const CGString& name);
    // The font of the (localised) name, loaded on first use and kept; null
    // for no name or a font that cannot be loaded.
    CGImgFontR* GetFont(const char16_t* name);
    // The table's text for the key, else the key itself.
    const char16_t* Localize(const char16_t* key);
    // The table's text, or null.
    const char16_t* LookupString(const char16_t* key);
    CStrLocTable* PeekStringTable() const { return m_pStringTable.Peek(); }

private:
    CGCountedRef<CGSndManager> m_pSndManager;
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CStrLocTable> m_pStringTable;
    CGRefArray<CGUIWnd3> m_arrWindows{8};
    CGRefArray<CGImgFontR> m_arrFonts{8};
    CGRect m_rcScreen;
};

}  // namespace KV3
