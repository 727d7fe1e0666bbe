// The renderer's cursor requests, passed on to the game's cursor list.
#include "render/CGERCursorList.h"
#include "render/CGERenderer.h"

namespace KV3 {

void CGERenderer::SetCursorOverlay(IGERCursorOverlay* overlay) {
    m_pCursorOverlay = overlay;
    // The list stays only while it is also the overlay: another overlay, or null, drops it, and
    // the cursor calls below then do nothing.
    if (overlay != m_pCursorList) m_pCursorList = nullptr;
}

void CGERenderer::SetCursorList(CGERCursorList* list) {
    m_pCursorList = list;
    m_pCursorOverlay = list;
}

bool CGERenderer::LoadCursorTable() { return m_pCursorList && m_pCursorList->LoadCursorTable(); }

void CGERenderer::SetCursor(const char16_t* name) {
    if (m_pCursorList) m_pCursorList->SetCursor(name);
}

void CGERenderer::SetCursorByString(const CGString& name) {
    if (m_pCursorList) m_pCursorList->SetCursorByString(name);
}

// The result is true with or without a list, so it doesn't tell whether a cursor was updated.
bool CGERenderer::UpdateCursor() {
    if (m_pCursorList) m_pCursorList->UpdateCursor();
    return true;
}

void CGERenderer::GetCursorSize(CGVector2* out) const {
    if (!out) return;
    if (m_pCursorList) {
        // The list fills the caller's vector itself; the default value below is for a renderer
        // without a list.
        m_pCursorList->GetCursorSize(out);
        return;
    }
    *out = CGVector2{};
}

}  // namespace KV3
