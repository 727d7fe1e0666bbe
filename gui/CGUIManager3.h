#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "scene/IGUIManagerServices.h"

namespace KV3 {

class CGChanelData;
class CGERenderer;
class CGFile;
class CGImgFontR;
class CGLevel;
class CGSndManager;
class CGUIControl3;
class CGUICtrlHandler3;
class CGUIWnd3;
class CStrLocTable;
class IGUILevelLink;
struct CGVector2;

// The window manager: the open windows in front-to-back order (each holding
// the manager counted until it is cleared), the active window that gets the
// mouse first and the key window that gets typed characters, the renderer
// and the sound manager windows load with, the fonts and the string table
// every control reaches through its window, the screen rect and the screen
// transform, the delivery of messages by control path, and the scene level
// that is updated, drawn and fed with input together with the windows.
//
// Order: SystemTopmost windows first, then Topmost ones, then the rest;
// within a class by depth (z of the position, nearer first; depths closer
// than 1/10000 count as equal), then by ID. Every activation rewrites the
// depths: the active window -100, the others -99, -89, ... in list order.
class CGUIManager3 : public IGUIManagerServices {
public:
    // Manager flags.
    enum EFlags : uint32_t {
        kLevelInput = 0x01,
        kWindowInput = 0x02,
        kLevelUpdate = 0x04,
        kWindowUpdate = 0x08,
        kLevelDraw = 0x10,
        kLevelOverlayDraw = 0x20,
        kWindowDraw = 0x40,
        kAllFlags = 0x7F,
    };
    // The dimming shade under an active ShadeOther window, its alpha scaled
    // by the window's effective alpha.
    static constexpr uint32_t kShadeColor = 0xB0000000u;
    static constexpr float kShadeDepth = -99.0f;
    static constexpr float kActiveDepth = -100.0f;

    CGUIManager3();
    ~CGUIManager3() override;

    // ---- Life and set-up ----
    // CleanUp, then keeps the sound manager and the renderer (each may be
    // null) and the GUI folder, enters it, sets the screen rect and starts
    // an empty string table.
    bool Init(CGSndManager* sound, CGERenderer* renderer, const char16_t* guiFolder = nullptr);
    // Releases the level, the active and key windows, the sound manager,
    // every window (cleared, which breaks its link back), the fonts, the
    // string table, the folder and the renderer.
    void CleanUp();
    // Wide-screen layout from the next UpdateScreenRect and for windows
    // loaded later.
    void EnableWideScreen() { m_blWideScreen = true; }
    bool IsWideScreen() const { return m_blWideScreen; }
    // From the renderer's device settings: in wide-screen mode the screen
    // rect spans the design width around the centred 4:3 area and the
    // screen transform moves windows into it (the windows are realigned);
    // otherwise the client area with the identity. Without a renderer the
    // rect and the transform stay. The inverse is recomputed in every case.
    void UpdateScreenRect(CGERenderer* renderer);
    // Screen rect := {x, y, x + width, y + height}, z unchanged.
    void SetScreenRect(int32_t x, int32_t y, int32_t width, int32_t height);
    void CopyScreenRect(CGRect& out) const { out = m_rcScreen; }
    const CGMatrix& GetScreenTransform() const { return m_mtrxScreen; }
    const CGMatrix& GetInverseScreenTransform() const { return m_mtrxInvScreen; }
    // A point of the renderer's client space carried into window
    // coordinates through the inverse screen transform.
    CGVector2 ScreenToWindow(float x, float y) const;
    void RealignWindows();
    // Makes the GUI folder current when it is not empty.
    void EnterGUIFolder();
    const char16_t* GetGUIFolder() const { return m_strGUIFolder.GetText(); }
    // Keeps the level (counted) and tells it its GUI manager; null detaches
    // without telling the old one.
    void SetLevel(CGLevel* level);
    CGLevel* PeekLevel() const { return m_pLevel.Peek(); }
    // Hosts the level behind its own link in place of a CGLevel's (the
    // level set before is let go); null detaches.
    void SetLevelLink(IGUILevelLink* link);
    IGUILevelLink* PeekLevelLink() const { return m_pLevelLink.Peek(); }
    // flags := (flags | set) & ~clear; the new flags.
    uint32_t ModifyFlags(uint32_t set, uint32_t clear);
    uint32_t GetFlags() const { return m_nFlags; }
    void EnableLevelInput(bool on) { Switch(kLevelInput, on); }
    void EnableWindowInput(bool on) { Switch(kWindowInput, on); }
    void EnableLevelUpdate(bool on) { Switch(kLevelUpdate, on); }
    void EnableLevelDraw(bool on) { Switch(kLevelDraw, on); }
    void EnableLevelOverlayDraw(bool on) { Switch(kLevelOverlayDraw, on); }

    // ---- Windows ----
    // Loads the window and attaches the handler to it, then focuses it; the
    // handler's answer. False without a handler or when the load fails.
    bool OpenWindow(const char16_t* path, CGUICtrlHandler3* handler, uint32_t wndFlags);
    // The open window whose ID is the path (flags unchanged), else the
    // window read from the file of that name (plain, then disguised),
    // counted; a name ending in ".gui3" reads the ".wnd" file of the same
    // stem. Null without a path or a renderer, for a name that leaves
    // the data folders, or when no file opens or the read fails (logged).
    CGUIWnd3* LoadWindow(const char16_t* path, uint32_t wndFlags);
    // Reads a window record (kind 2 first) into a new window listed at its
    // sorted place, counted. Null (logged, list unchanged) for another root
    // kind, a damaged record, or a window equal in order to a listed one.
    CGUIWnd3* ReadWindowFile(CGFile* file, uint32_t wndFlags);
    // Lists a window built in code at its sorted place and gives it this
    // manager; false for null or a window equal in order to a listed one.
    bool AddWindow(CGUIWnd3* window);
    // Clears the window and takes it out of the list; closing the active
    // window activates the new first one. False when it was not listed.
    bool CloseWindow(CGUIWnd3* window);
    // The first window whose ID equals the text, counted, or null.
    CGUIWnd3* FindWindow(const char16_t* id);
    int32_t GetWindowCount() const { return m_arrWindows.GetCount(); }
    // Counted, or null.
    CGUIWnd3* GetWindow(int32_t index) const;
    CGUIWnd3* PeekActiveWindow() const { return m_pActiveWindow.Peek(); }
    CGUIWnd3* PeekKeyWindow() const { return m_pKeyWindow.Peek(); }
    // Makes the window active and key, re-sorts and rewrites the depths.
    bool ActivateWindow(CGUIWnd3* window);
    // Makes the window active and key without re-sorting; a later press on
    // it brings it to the front (it stays active).
    bool FocusWindow(CGUIWnd3* window);
    // qsort-style order of two windows (0 when either is missing).
    static int32_t CompareWindows(CGUIWnd3* a, CGUIWnd3* b);
    // The first control found by FindByPath(path, child) over the windows in
    // list order, counted, or null.
    CGUIControl3* FindControl(const char16_t* path, const char16_t* childName);
    // Delivers the message to the control at the path with that control's
    // own ID; true when a control was found. False without a path and while
    // a delivery by path is under way anywhere in the program.
    bool SendToPath(const char16_t* path, int32_t msgID, int32_t sysCmd, const char16_t* userCmd, int32_t flags);
    static bool IsDeliveringByPath();
    // The GUI side of a channel: refused with an address text; "To Object"
    // channels reach the control at their path and child name (answer true),
    // "GUI Message" channels to the system send their messages by path
    // (answer false).
    bool DeliverChanelDataTo(CGChanelData* channel, const char16_t* address);
    // The level's delivery; false without a level.
    bool SendChanelDataToLevel(const char16_t* address, CGChanelData* channel);
    bool ExecLevelSysCommand(const char16_t* name);
    bool IsDraggingLevelObject();

    // ---- IGUIManagerServices ----
    CGImgFontR* GetFont(const char16_t* name) override;
    const char16_t* Localize(const char16_t* key) override;
    const char16_t* LookupString(const char16_t* key) override;
    int32_t GetStringInt(const char16_t* key) override;
    void EnableCommand(const char16_t* name) override;
    void DisableCommand(const char16_t* name) override;
    bool GetControlCenter(const char16_t* path, CGVector2& out) override;
    // Refused for a non-zero flag, else DeliverChanelDataTo without address.
    bool DeliverChanelData(CGChanelData* channel, int32_t flag) override;

    // ---- Fonts, strings, cursor, device ----
    // Counted, or null.
    CGERenderer* GetRenderer() const;
    CGSndManager* GetSoundManager() const;
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }
    CGSndManager* PeekSoundManager() const { return m_pSndManager.Peek(); }
    // Loads the table file (merge keeps present keys) and tells every window
    // the strings changed; false (nobody told) when the load fails.
    bool LoadStringTable(const char16_t* path, bool merge);
    CStrLocTable* PeekStringTable() const { return m_pStringTable.Peek(); }
    int32_t GetFontCount() const { return m_arrFonts.GetCount(); }
    // The renderer's cursor (through the cursor list attached to it) by
    // name; null or empty hides it. Nothing without a renderer.
    void SetCursorName(const char16_t* name);
    void SetCursorID(const CGString& name);
    // Fonts first, then windows; released in the other order.
    void OnCreateResources(CGERenderer* renderer, int32_t type);
    void OnReleaseResources(CGERenderer* renderer, int32_t type);

    // ---- Input, update and passes (window coordinates, mouse key bits) ----
    int32_t OnMouseMove(float x, float y, uint32_t keys);
    int32_t OnLButtonDown(float x, float y, uint32_t keys);
    bool OnLButtonUp(float x, float y, uint32_t keys);
    bool OnRButtonDown(float x, float y, uint32_t keys);
    bool OnRButtonUp(float x, float y, uint32_t keys);
    // The key window's answer under flag 0x02; else false.
    bool OnChar(char16_t unit, int32_t repeat, uint32_t keyData);
    bool OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData);
    // Whether the cursor was set by an over-GUI object, the window or the
    // level.
    bool UpdateMouseOver(CGUIWnd3* window, float x, float y, uint32_t keys);
    // The nearest visible window under the point, counted, or null.
    CGUIWnd3* HitTestWindows(float x, float y);
    void Update(float seconds);
    void FlushMessageQueues();
    // Input acts: each press of a mouse button or a key starts one, which
    // its release and characters continue. The messages posted while an act
    // is routed, or while a message queued by it is delivered, belong to it.
    // A modal window that comes up drops from the windows beneath it the
    // queued messages of later acts: presses that reached them before the
    // dialog was up (a press after that goes to the dialog). A window that
    // comes up by itself, with no act under way, drops none.
    uint32_t GetInputAct() const { return m_nInputAct; }
    // The act the last press started.
    uint32_t GetLastInputAct() const { return m_nLastInputAct; }
    // Makes `act` (0 for none) the act under way; returns the one before.
    uint32_t SetInputAct(uint32_t act);
    // The act that opened the window a press at the point goes to (the
    // active window when it is modal, else the window under the point);
    // 0 for none.
    uint32_t OpeningActAt(float x, float y);
    // The level, the windows back to front (the shade under the active
    // ShadeOther window), the level's over-GUI layer; SystemTopmost
    // windows are left for the second pass. False without a renderer.
    bool Render();
    bool RenderSystemTopmost();
    void RenderWindow(CGUIWnd3* window);

private:
    using WindowButton = int32_t (CGUIControl3::*)(float, float, uint32_t);
    using LevelButton = bool (IGUILevelLink::*)(float, float);

    void Switch(uint32_t flag, bool on) { ModifyFlags(on ? flag : 0, on ? 0 : flag); }
    // The place a window takes in the list, or -1 when a listed window
    // compares equal to it.
    int32_t SortedPlace(CGUIWnd3* window) const;
    void SortWindows();
    void DropActiveWindow();
    // Puts the window first within its class with the active depth and
    // rewrites the others' depths; its activation is left as it is.
    void BringToFront(CGUIWnd3* window);
    // The translation that centres a ScreenCentered window in the screen
    // rect, in whole units.
    CGVector2 CentringOffset(CGUIWnd3* window) const;
    bool ButtonToActive(float x, float y, uint32_t keys, WindowButton op, LevelButton levelOp);
    // A new input act, never 0.
    uint32_t NewInputAct();
    // The modal window came up: the windows beneath it drop the queued
    // messages of the acts after the one under way (after the last act when
    // none is).
    void DropInputBeneath(CGUIWnd3* modal);
    void DrawWindows(bool systemTopmost);
    void DrawShade();

    CGCountedRef<CGSndManager> m_pSndManager;
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CStrLocTable> m_pStringTable;
    CGRefArray<CGUIWnd3> m_arrWindows{8};
    CGRefArray<CGImgFontR> m_arrFonts{8};
    CGString m_strGUIFolder;
    bool m_blWideScreen = false;
    CGRect m_rcScreen;
    CGCountedRef<CGUIWnd3> m_pActiveWindow;
    CGCountedRef<CGUIWnd3> m_pKeyWindow;
    // The active window came from a focus by the mouse, not an activation:
    // a press on it still brings it to the front.
    bool m_blActiveOnlyFocused = false;
    uint32_t m_nLastInputAct = 0;
    uint32_t m_nInputAct = 0;
    uint32_t m_nFlags = kAllFlags;
    CGMatrix m_mtrxScreen = CGMatrix::Identity();
    CGMatrix m_mtrxInvScreen = CGMatrix::Identity();
    CGCountedRef<CGLevel> m_pLevel;
    CGCountedRef<IGUILevelLink> m_pLevelLink;
};

}  // namespace KV3
