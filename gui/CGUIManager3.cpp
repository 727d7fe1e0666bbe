// The window manager: life, the screen rect, the window list and its order,
// loading, activation and closing.
#include "gui/CGUIManager3.h"

#include <cmath>
#include <string>
#include <string_view>

#include "audio/CGSndManager.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGVector2.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileOpen.h"
#include "foundation/RecordIO.h"
#include "foundation/SearchFolders.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUICtrlHandler3.h"
#include "gui/CGUILevelLink.h"
#include "gui/CGUIWnd3.h"
#include "gui/GUIReadScope.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"

namespace KV3 {
namespace {

// Keeps the open windows in one sorted list and moves activation between them. Init must supply a
// renderer before LoadWindow can work; LoadWindow finds the file and ReadWindowFile builds the
// window, places it by binary search and activates it if its flags ask for that. Focusing changes
// only the active and key windows, while activating also sorts the list and rewrites the depths
// that the sorting reads. Closing the active window hands activation to the new first one. Windows
// and manager hold each other, so a window leaving the list is cleared first.
constexpr float kDepthBand = 0.0001f;
constexpr float kFirstDepth = -99.0f;
constexpr float kDepthStep = 10.0f;
// Lies in front of kActiveDepth and of the depths BringToFront hands out, so a window given it for
// a moment sorts ahead of those in its class.
constexpr float kSortingDepth = -200.0f;

using SReadScope = TGUIReadScope<CGUIControl3>;

// 0 when the window does not carry the flag, 1 when it does.
int32_t Has(CGUIWnd3* window, uint32_t flag) { return (window->m_nGUIWndFlags & flag) ? 1 : 0; }

// The sign of a - b, equal within the band; compared as floats so that no
// depth overflows a conversion to an integer.
int32_t CompareDepth(float a, float b) {
    const float d = a - b;
    if (d > -kDepthBand && d < kDepthBand) return 0;
    return d < 0.0f ? -1 : 1;
}

}  // namespace

CGUIManager3::CGUIManager3() = default;

// Listed windows hold the manager counted, so its count cannot reach zero while they do: the owner
// calls CleanUp first, holding a reference of its own during the call.
CGUIManager3::~CGUIManager3() { CleanUp(); }

bool CGUIManager3::Init(CGSndManager* sound, CGERenderer* renderer, const char16_t* guiFolder) {
    // Lets go of the old renderer, sound manager and folder text before the arguments are used, so
    // these must not rely on the manager to keep them alive.
    CleanUp();
    m_pRenderer.Assign(renderer);
    m_pSndManager.Assign(sound);
    m_strGUIFolder.Assign(guiFolder);
    EnterGUIFolder();
    // CleanUp leaves the wide-screen mode as it was, so EnableWideScreen called before Init
    // already counts here.
    UpdateScreenRect(renderer);
    m_pStringTable.Adopt(new CStrLocTable());
    return true;
}

void CGUIManager3::CleanUp() {
    m_pLevelLink.Release();
    m_pLevel.Release();
    m_pActiveWindow.Release();
    m_pKeyWindow.Release();
    m_pSndManager.Release();
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        // Breaks the link back to the manager; a window still held elsewhere would otherwise keep
        // the manager alive after leaving the list.
        window->Clear();
    }
    m_arrWindows.RemoveAll();
    m_arrFonts.RemoveAll();
    m_pStringTable.Release();
    m_strGUIFolder.Clear();
    m_pRenderer.Release();
}

CGERenderer* CGUIManager3::GetRenderer() const { return m_pRenderer.Get(); }

CGSndManager* CGUIManager3::GetSoundManager() const { return m_pSndManager.Get(); }

void CGUIManager3::EnterGUIFolder() {
    if (m_strGUIFolder.IsNotEmpty()) Dir_SetCurrent(m_strGUIFolder.GetText(), true);
}

void CGUIManager3::SetLevel(CGLevel* level) {
    m_pLevelLink.Release();
    m_pLevel.Assign(level);
    if (!level) return;
    m_pLevelLink.Adopt(new CGUILevelLink(level));
    level->SetGUIManager(this);
}

void CGUIManager3::SetLevelLink(IGUILevelLink* link) {
    // From here PeekLevel answers null even with a link set; the host is reached through
    // PeekLevelLink.
    m_pLevel.Release();
    m_pLevelLink.Assign(link);
}

uint32_t CGUIManager3::ModifyFlags(uint32_t set, uint32_t clear) {
    // Clear wins over set: flags 0x7F with 0x01 in both arguments become 0x7E.
    m_nFlags = (m_nFlags | set) & ~clear;
    return m_nFlags;
}

// ---- Screen rect ----

void CGUIManager3::UpdateScreenRect(CGERenderer* renderer) {
    if (renderer) {
        CGERDeviceSettings settings;
        renderer->GetDeviceSettings(&settings);
        if (m_blWideScreen) {
            const int32_t half =
                static_cast<int32_t>(static_cast<float>(settings.nDesignWidth - settings.n4x3Width) * 0.5f);
            m_rcScreen.left = static_cast<float>(-half);
            m_rcScreen.top = 0.0f;
            // Counted from the left edge, so the width stays exact when the half was cut. A design
            // width of 1366 around a 4:3 width of 1024 gives half 171, left -171 and right 1195.
            m_rcScreen.right = static_cast<float>(-half + settings.nDesignWidth);
            m_rcScreen.bottom = static_cast<float>(settings.nDesignHeight);
            m_mtrxScreen.SetTranslation(static_cast<float>(half), 0.0f, 0.0f);
            // The inverse is recomputed only after this branch, so ScreenToWindow still uses the
            // old one while the windows realign.
            RealignWindows();
        } else {
            m_rcScreen.left = 0.0f;
            m_rcScreen.top = 0.0f;
            m_rcScreen.right = static_cast<float>(renderer->GetClientSize().cx);
            m_rcScreen.bottom = static_cast<float>(renderer->GetClientSize().cy);
            m_mtrxScreen.SetIdentity();
        }
    }
    m_mtrxInvScreen = m_mtrxScreen;
    m_mtrxInvScreen.Invert();
}

void CGUIManager3::SetScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_rcScreen.left = static_cast<float>(x);
    m_rcScreen.top = static_cast<float>(y);
    m_rcScreen.right = static_cast<float>(x + width);
    m_rcScreen.bottom = static_cast<float>(y + height);
}

CGVector2 CGUIManager3::ScreenToWindow(float x, float y) const {
    const CGMatrix& m = m_mtrxInvScreen;
    // Row-vector product with z taken as 0, the translation in row 3. With a screen shift of 171,
    // client x 171 becomes window x 0.
    return CGVector2{x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]};
}

void CGUIManager3::RealignWindows() {
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->Realign();
    }
}

// ---- Order ----

int32_t CGUIManager3::CompareWindows(CGUIWnd3* a, CGUIWnd3* b) {
    if (!a || !b) return 0;
    for (uint32_t flag : {uint32_t{GUIWnd_SystemTopmost}, uint32_t{GUIWnd_Topmost}}) {
        // Negative puts a first: if only a carries the flag this is 0 - 1 = -1. SystemTopmost is
        // tried first and so outranks Topmost.
        const int32_t classOrder = Has(b, flag) - Has(a, flag);
        if (classOrder != 0) return classOrder;
    }
    if (const int32_t byDepth = CompareDepth(a->GetDepth(), b->GetDepth()); byDepth != 0) return byDepth;
    // A window without an ID equals any other of its class and depth, so it cannot be listed
    // beside one.
    if (!a->GetID() || !b->GetID()) return 0;
    return Str_Compare(a->GetID(), b->GetID());
}

int32_t CGUIManager3::SortedPlace(CGUIWnd3* window) const {
    int32_t low = 0;
    int32_t high = m_arrWindows.GetCount();
    while (low < high) {
        const int32_t mid = (low + high) / 2;
        // Needs a sorted list. With three listed windows and a new one belonging after the first,
        // mid 1 sets high to 1, mid 0 sets low to 1, and the place is 1.
        const int32_t order = CompareWindows(window, m_arrWindows.GetItems()[mid]);
        if (order == 0) return -1;
        if (order < 0) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return low;
}

// An insertion sort: it never leaves the list with the equal band, and the
// list is short.
void CGUIManager3::SortWindows() {
    CGUIWnd3** items = m_arrWindows.GetItems();
    const int32_t n = m_arrWindows.GetCount();
    for (int32_t i = 1; i < n; ++i) {
        CGUIWnd3* moving = items[i];
        int32_t j = i;
        // The strict comparison leaves equal windows in their present order. Pointers only trade
        // places, so no reference count changes.
        while (j > 0 && CompareWindows(moving, items[j - 1]) < 0) {
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
}

bool CGUIManager3::ActivateWindow(CGUIWnd3* window) {
    // Must come before BringToFront: focusing sets m_blActiveOnlyFocused and BringToFront resets
    // it.
    if (!FocusWindow(window)) return false;
    BringToFront(window);
    return true;
}

void CGUIManager3::BringToFront(CGUIWnd3* window) {
    window->m_vPos.z = kSortingDepth;
    SortWindows();
    float depth = kFirstDepth;
    for (CGUIWnd3* listed : m_arrWindows) {
        listed->m_vPos.z = depth;
        depth += kDepthStep;
    }
    // The loop has given this window a depth too, so it is overwritten last. With three windows of
    // one class the loop hands out -99, -89 and -79, and the first, this one, ends at -100.
    window->m_vPos.z = kActiveDepth;
    m_blActiveOnlyFocused = false;
}

bool CGUIManager3::FocusWindow(CGUIWnd3* window) {
    if (!window) return false;
    // The window may be the active one already, and DropActiveWindow releases that reference. It
    // is then deactivated and activated again.
    CGCountedRef<CGUIWnd3> held(window);
    DropActiveWindow();
    window->Activate();
    m_pActiveWindow.Assign(window);
    m_pKeyWindow.Assign(window);
    m_blActiveOnlyFocused = true;
    return true;
}

void CGUIManager3::DropActiveWindow() {
    CGCountedRef<CGUIWnd3> old(m_pActiveWindow.Peek());
    // Released before Deactivate, so a call back into the manager no longer finds the old window
    // active.
    m_pActiveWindow.Release();
    if (old) old->Deactivate();
}

// ---- The list ----

CGUIWnd3* CGUIManager3::GetWindow(int32_t index) const { return m_arrWindows.GetAt(index); }

CGUIWnd3* CGUIManager3::FindWindow(const char16_t* id) {
    if (!id) return nullptr;
    for (CGUIWnd3* window : m_arrWindows) {
        if (Str_Compare(window->GetID(), id) != 0) continue;
        window->AddRef();
        return window;
    }
    return nullptr;
}

bool CGUIManager3::AddWindow(CGUIWnd3* window) {
    if (!window) return false;
    // Finds the same window even if its flags or depth changed since it was listed, which the
    // binary search could miss.
    for (CGUIWnd3* listed : m_arrWindows) {
        if (listed == window) return false;
    }
    const int32_t place = SortedPlace(window);
    if (place < 0 || !m_arrWindows.InsertAt(window, place)) return false;
    // Set only once the window is listed, so a refused window gets no link to this manager.
    window->SetManager(this);
    return true;
}

bool CGUIManager3::CloseWindow(CGUIWnd3* window) {
    if (!window) return false;
    CGCountedRef<CGUIWnd3> held(window);
    const bool wasActive = m_pActiveWindow.Peek() == window;
    if (wasActive) {
        // Let go before Clear, so the closing window is no longer active while it is taken apart
        // and the activation below has no old window to deactivate.
        m_pActiveWindow.Release();
        m_pKeyWindow.Release();
    }
    bool found = false;
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        if (m_arrWindows.GetItems()[i] != window) continue;
        window->Clear();
        m_arrWindows.RemoveAt(i);
        found = true;
        break;
    }
    if (!wasActive) return found;
    SortWindows();
    CGCountedRef<CGUIWnd3> first;
    first.Adopt(m_arrWindows.GetAt(0));
    // The first in sorted order takes over, so a SystemTopmost window goes before the others. With
    // an empty list nothing stays active or key.
    if (first) ActivateWindow(first.Peek());
    return found;
}

// ---- Loading ----

bool CGUIManager3::OpenWindow(const char16_t* path, CGUICtrlHandler3* handler, uint32_t wndFlags) {
    if (!handler) return false;
    CGCountedRef<CGUIWnd3> window;
    window.Adopt(LoadWindow(path, wndFlags));
    if (!window) return false;
    // The window may be one that was already open, and it stays listed and gets the focus even
    // when the handler refuses it.
    const bool attached = handler->Attach(window.Peek());
    window->SetFocus();
    return attached;
}

CGUIWnd3* CGUIManager3::LoadWindow(const char16_t* path, uint32_t wndFlags) {
    if (!path || !*path || !m_pRenderer) return nullptr;
    // Compares the name as given, before the extension is swapped below.
    if (CGUIWnd3* open = FindWindow(path)) return open;
    EnterGUIFolder();
    // A ".gui3" name stands for the window file of the same stem.
    std::u16string name(path);
    constexpr std::u16string_view kGui3 = u".gui3";
    // The strict size test leaves a bare ".gui3" alone; "main.gui3" becomes "main.wnd".
    if (name.size() > kGui3.size() && name.compare(name.size() - kGui3.size(), kGui3.size(), kGui3) == 0) {
        name.replace(name.size() - kGui3.size(), kGui3.size(), u".wnd");
    }
    CGDiskFile file;
    DataFileOpenOptions options;
    options.logFailure = true;
    if (!DataFile_Open(file, u"CGUIManager3::LoadWindow", name.c_str(), options)) return nullptr;
    CGUIWnd3* window = ReadWindowFile(&file, wndFlags);
    if (window && m_blWideScreen) window->Realign();
    return window;
}

CGVector2 CGUIManager3::CentringOffset(CGUIWnd3* window) const {
    CGRect r;
    window->GetRect(r, false);
    // Half the free width, less the window's own left edge: on a screen from 0 to 1024, a window
    // from 10 to 410 shifts by 312 - 10 = 302.
    const float x = m_rcScreen.left + (m_rcScreen.right - m_rcScreen.left - (r.right - r.left)) * 0.5f - r.left;
    const float y = m_rcScreen.top + (m_rcScreen.bottom - m_rcScreen.top - (r.bottom - r.top)) * 0.5f - r.top;
    return CGVector2{std::trunc(x), std::trunc(y)};
}

CGUIWnd3* CGUIManager3::ReadWindowFile(CGFile* file, uint32_t wndFlags) {
    if (!file || !file->IsOpen()) return nullptr;
    SReadScope scope;
    CGCountedRef<CGUIWnd3> window;
    window.Adopt(new CGUIWnd3());
    // Set before Read because controls reach fonts and strings through their window's manager.
    // Each failure path below therefore clears the window to undo it.
    window->SetManager(this);
    int32_t kind = -1;
    Record_ReadInt32(*file, kind);
    const bool read = kind == GUIKind_Wnd && window->Read(file, m_pRenderer.Peek(), m_pSndManager.Peek());
    if (!read) {
        if (kind != GUIKind_Wnd) {
            SReadScope::Refuse(u"CGUIManager3::ReadWindowFile: the root is of kind %d, not a window", kind);
        } else {
            SReadScope::Refuse(u"CGUIManager3::ReadWindowFile: damaged window record");
        }
        window->Clear();
        return nullptr;
    }
    window->SortChildren(false);
    // Must precede SortedPlace, which orders by these flags first.
    window->m_nGUIWndFlags = static_cast<int32_t>(wndFlags);
    window->m_nOpeningAct = m_nInputAct;
    const int32_t place = SortedPlace(window.Peek());
    if (place < 0) {
        GLog_Write(nullptr, u"CGUIManager3::ReadWindowFile: a window \"%s\" of the same class and depth is open",
                   window->GetID());
        window->Clear();
        return nullptr;
    }
    m_arrWindows.InsertAt(window.Peek(), place);
    if (wndFlags & GUIWnd_ScreenCentered) {
        const CGVector2 offset = CentringOffset(window.Peek());
        window->m_vPos = {offset.x, offset.y, 0.0f};
    }
    // Comes after the insertion, since the sort and the depth rewrite cover only listed windows.
    // Without either flag the window is listed but not activated.
    if (wndFlags & (GUIWnd_ModalMode | GUIWnd_Topmost)) ActivateWindow(window.Peek());
    if (wndFlags & GUIWnd_ModalMode) DropInputBeneath(window.Peek());
    // Gives the caller a reference of its own besides the list's; the local one ends here.
    return window.Get();
}

}  // namespace KV3
