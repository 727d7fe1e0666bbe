#include "gui/CGUIManager3.h"

#include "audio/CGSndManager.h"
#include "foundation/CGString.h"
#include "foundation/CStrLocTable.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIWnd3.h"
#include "render/CGERenderer.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"

namespace KV3 {
namespace {

// One delivery by path at a time in the whole program: a message that
// nobody takes climbs back to the manager, and must not bounce.
bool g_blDeliveringByPath = false;

}  // namespace

CGUIManager3::CGUIManager3() = default;

CGUIManager3::~CGUIManager3() { CleanUp(); }

bool CGUIManager3::Init(CGSndManager* sound, CGERenderer* renderer) {
    CleanUp();
    m_pSndManager.Assign(sound);
    m_pRenderer.Assign(renderer);
    m_pStringTable.Adopt(new CStrLocTable());
    return true;
}

void CGUIManager3::CleanUp() {
    m_pSndManager.Release();
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->Clear();
    }
    m_arrWindows.RemoveAll();
    m_arrFonts.RemoveAll();
    m_pStringTable.Release();
    m_pRenderer.Release();
}

CGERenderer* CGUIManager3::GetRenderer() const { return m_pRenderer.Get(); }

CGSndManager* CGUIManager3::GetSoundManager() const { return m_pSndManager.Get(); }

void CGUIManager3::SetScreenRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_rcScreen.left = static_cast<float>(x);
    m_rcScreen.top = static_cast<float>(y);
    m_rcScreen.right = static_cast<float>(x + width);
    m_rcScreen.bottom = static_cast<float>(y + height);
}

// ---- Windows ----

CGUIWnd3* CGUIManager3::GetWindow(int32_t index) const { return m_arrWindows.GetAt(index); }

bool CGUIManager3::AddWindow(CGUIWnd3* window) {
    if (!window) return false;
    for (CGUIWnd3* listed : m_arrWindows) {
        if (listed == window) return false;
    }
    if (!m_arrWindows.Add(window)) return false;
    window->SetManager(this);
    return true;
}

bool CGUIManager3::CloseWindow(CGUIWnd3* window) {
    if (!window) return false;
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        if (m_arrWindows.GetItems()[i] != window) continue;
        CGCountedRef<CGUIWnd3> held(window);
        window->Clear();
        m_arrWindows.RemoveAt(i);
        return true;
    }
    return false;
}

CGUIControl3* CGUIManager3::FindControl(const char16_t* path, const char16_t* childName) {
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        if (CGUIControl3* found = window->FindByPath(path, childName)) return found;
    }
    return nullptr;
}

bool CGUIManager3::IsDeliveringByPath() { return g_blDeliveringByPath; }

bool CGUIManager3::SendToPath(const char16_t* path, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                              int32_t flags) {
    if (!path || g_blDeliveringByPath) return false;
    g_blDeliveringByPath = true;
    CGCountedRef<CGUIManager3> self(this);
    CGCountedRef<CGUIControl3> control;
    control.Adopt(FindControl(path, nullptr));
    if (control) control->SendMessage(control->GetID(), msgID, sysCmd, userCmd, flags);
    g_blDeliveringByPath = false;
    return static_cast<bool>(control);
}

// ---- Cursor, fonts and strings ----

void CGUIManager3::SetCursorID(const CGString& name) {
    if (m_pRenderer) m_pRenderer->SetCursorByString(name);
}

const char16_t* CGUIManager3::LookupString(const char16_t* key) {
    return m_pStringTable && key ? m_pStringTable->GetString(key) : nullptr;
}

const char16_t* CGUIManager3::Localize(const char16_t* key) {
    const char16_t* text = LookupString(key);
    return text ? text : key;
}

CGImgFontR* CGUIManager3::GetFont(const char16_t* name) {
    if (!name) return nullptr;
    const char16_t* fileName = Localize(name);
    for (CGImgFontR* font : m_arrFonts) {
        const CGString& own = font->GetName();
        if (own.IsNotEmpty() && Str_Compare(own.GetText(), fileName) != 0) continue;
        font->AddRef();
        return font;
    }
    if (!m_pRenderer) return nullptr;
    CGCountedRef<CGImgFont> loaded;
    loaded.Adopt(new CGImgFont());
    if (!loaded->Load(fileName)) return nullptr;
    auto* font = new CGImgFontR();
    if (!font->Create(loaded.Peek(), m_pRenderer.Peek())) {
        font->Release();
        return nullptr;
    }
    m_arrFonts.Add(font);
    return font;
}

}  // namespace KV3
