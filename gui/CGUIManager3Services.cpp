// The window manager: fonts, strings, the cursor, device resources, controls
// by path, messages by path and channels.
#include "audio/CGSndManager.h"
#include "foundation/CGVector2.h"
#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GUIFontCache.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGChanelData.h"
#include "gui/IGUILevelLink.h"

namespace KV3 {
namespace {

// One delivery by path at a time in the whole program: a message that
// nobody takes climbs back to the manager, and must not bounce.
bool g_blDeliveringByPath = false;

}  // namespace

// ---- Controls and messages ----

CGUIControl3* CGUIManager3::FindControl(const char16_t* path, const char16_t* childName) {
    // Windows are searched in list order, front first, so when two hold the same path the front
    // one answers.
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        // The control comes back with a reference for the caller, which is why the callers here
        // adopt it. It outlives the window reference dropped on return.
        if (CGUIControl3* found = window->FindByPath(path, childName)) return found;
    }
    return nullptr;
}

bool CGUIManager3::GetControlCenter(const char16_t* path, CGVector2& out) {
    if (!path) return false;
    CGCountedRef<CGUIControl3> control;
    control.Adopt(FindControl(path, nullptr));
    if (!control) return false;
    CGRect rect;
    control->GetRect(rect, true);
    // The midpoint of the rectangle: left 100 and right 300 give x = 200. On failure out is left
    // untouched.
    out = CGVector2{(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f};
    return true;
}

// Goes to every window in the list, since the same command may appear in several.
void CGUIManager3::EnableCommand(const char16_t* name) {
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->EnableCommand(name);
    }
}

void CGUIManager3::DisableCommand(const char16_t* name) {
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->DisableCommand(name);
    }
}

bool CGUIManager3::IsDeliveringByPath() { return g_blDeliveringByPath; }

bool CGUIManager3::SendToPath(const char16_t* path, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                              int32_t flags) {
    // A call made while another delivery is running is refused, not queued.
    if (!path || g_blDeliveringByPath) return false;
    // The flag is shared by all managers. Any return added between here and the reset must clear
    // it, or every later delivery by path is refused.
    g_blDeliveringByPath = true;
    CGCountedRef<CGUIManager3> self(this);
    CGCountedRef<CGUIControl3> control;
    control.Adopt(FindControl(path, nullptr));
    if (control) control->SendMessage(control->GetID(), msgID, sysCmd, userCmd, flags);
    g_blDeliveringByPath = false;
    // True says that the control was found, not that it did anything with the message.
    return static_cast<bool>(control);
}

bool CGUIManager3::DeliverChanelData(CGChanelData* channel, int32_t flag) {
    return flag == 0 && DeliverChanelDataTo(channel, nullptr);
}

bool CGUIManager3::DeliverChanelDataTo(CGChanelData* channel, const char16_t* address) {
    // The manager takes only data without an address; a null and an empty one are the same here.
    if (!channel || (address && *address)) return false;
    CGCountedRef<CGUIManager3> self(this);
    if (channel->m_nHdl == CGChanelData::kToObject) {
        // An empty object name means the control at the path itself.
        const CGString& name = channel->m_strAddrObj;
        CGCountedRef<CGUIControl3> control;
        control.Adopt(FindControl(channel->m_strAddrPath.GetText(), name.IsNotEmpty() ? name.GetText() : nullptr));
        if (!control) {
            GLog_Write(nullptr, u"CGUIManager3::DeliverChanelData() ->> no control <%s> <%s>",
                       channel->m_strAddrPath.GetText(), name.GetText());
            return false;
        }
        // Only kSend hands the data over. With another method the result still tells that the
        // control exists.
        if (channel->m_nMethod == CGChanelData::kSend) control->OnChanelData(channel);
        return true;
    }
    if (channel->m_nHdl != CGChanelData::kToSystem || channel->GetKind() != CGChanelData::kGUIMessage) return false;
    // Holds the array itself, since a delivery may make the channel let go of it. A null array
    // ends the loop before its first pass.
    CGCountedRef<CGUIMessageArray> messages(static_cast<CGGUIMsgChanelData*>(channel)->m_parrGUIMsg.Peek());
    for (int32_t i = 0; messages && i < messages->GetCount(); ++i) {
        // A delivery may edit the array: work on a copy.
        CGUIMessage3 message;
        message.Assign(*messages->GetMessage(i));
        // Uses the guarded delivery, so when this runs from inside another delivery by path each
        // message is refused. The result is ignored and the remaining messages are still tried.
        SendToPath(message.m_strCtrlID.GetText(), message.m_nMsgID, message.m_nSysCmdID,
                   message.m_strUserCmdID.GetText(), message.m_nFlags);
    }
    // The answer is false even after messages were sent; true is kept for data meant for an object
    // whose control was found.
    return false;
}

bool CGUIManager3::SendChanelDataToLevel(const char16_t* address, CGChanelData* channel) {
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    return level && level->DeliverChanelData(address, channel);
}

bool CGUIManager3::ExecLevelSysCommand(const char16_t* name) {
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    return level && level->ExecSysCommand(name);
}

bool CGUIManager3::IsDraggingLevelObject() {
    return m_pLevelLink && m_pLevelLink->PeekCursorObject() != nullptr;
}

// ---- Cursor ----

void CGUIManager3::SetCursorName(const char16_t* name) {
    // An empty name becomes null, so the renderer sees one form of "no cursor name".
    if (m_pRenderer) m_pRenderer->SetCursor(name && *name ? name : nullptr);
}

void CGUIManager3::SetCursorID(const CGString& name) {
    if (m_pRenderer) m_pRenderer->SetCursorByString(name);
}

// ---- Fonts and strings ----

const char16_t* CGUIManager3::LookupString(const char16_t* key) {
    return m_pStringTable && key ? m_pStringTable->GetString(key) : nullptr;
}

// A key without an entry comes back as its own text, so callers can pass plain text or a key. Null
// stays null.
const char16_t* CGUIManager3::Localize(const char16_t* key) {
    const char16_t* text = LookupString(key);
    return text ? text : key;
}

// A missing table, a missing key and a stored 0 all give 0; callers can't tell them apart.
int32_t CGUIManager3::GetStringInt(const char16_t* key) {
    int32_t value = 0;
    if (!m_pStringTable || !key || !m_pStringTable->TryGetInt(key, &value)) return 0;
    return value;
}

bool CGUIManager3::LoadStringTable(const char16_t* path, bool merge) {
    EnterGUIFolder();
    // Created once and kept even if the load below fails, so later loads work on the same table.
    if (!m_pStringTable) m_pStringTable.Adopt(new CStrLocTable());
    if (!path || !CStrLocTable::Load(path, m_pStringTable.Peek(), merge)) {
        GLog_Write(nullptr, u"CGUIManager3::LoadStringTable: cannot load \"%s\"", path ? path : u"");
        return false;
    }
    // Windows are told only after a successful load, when the new strings can already be looked
    // up.
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->OnStringsChanged();
    }
    return true;
}

CGImgFontR* CGUIManager3::GetFont(const char16_t* name) {
    // An empty name is no name: a control without a font asks with one.
    if (!name || !*name) return nullptr;
    // The string table can map a font name to a file; without an entry the name itself is the file
    // name. The cache is searched by file name, so two names mapped to one file share a font.
    const char16_t* fileName = Localize(name);
    if (CGImgFontR* font = GUIFontCache_Find(m_arrFonts, fileName)) return font;
    // A cached font is returned without a renderer; only loading a new one needs it.
    if (!m_pRenderer) return nullptr;
    EnterGUIFolder();
    return GUIFontCache_Load(m_arrFonts, fileName, m_pRenderer.Peek(), u"CGUIManager3::GetFont");
}

// ---- Device resources ----

void CGUIManager3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // Fonts come first, so they are ready when the windows create their own resources.
    // OnReleaseResources goes the other way round.
    for (CGImgFontR* font : m_arrFonts) font->OnCreateResources(type, renderer);
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->OnCreateResources(renderer, type);
    }
}

void CGUIManager3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->OnReleaseResources(renderer, type);
    }
    // Fonts are released after the windows, which may still refer to them while letting go of
    // their own resources.
    for (CGImgFontR* font : m_arrFonts) font->OnReleaseResources(type);
}

}  // namespace KV3
