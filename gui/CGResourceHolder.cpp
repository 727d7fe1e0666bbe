/*
 * Finds fonts and strings for one level or movie. A font name is first run through the string
 * table, and the result is the file name looked for among the loaded fonts, then loaded if a
 * renderer is set. Without a table, names and keys stand for themselves.
 */
#include "gui/CGResourceHolder.h"

#include "foundation/CStrLocTable.h"
#include "foundation/SearchFolders.h"
#include "gui/GUIFontCache.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGResourceHolder::CGResourceHolder() = default;

CGResourceHolder::~CGResourceHolder() { CleanUp(); }

void CGResourceHolder::SetRenderer(CGERenderer* renderer) { m_pRenderer.Assign(renderer); }

void CGResourceHolder::SetStringTable(CStrLocTable* table) { m_pStringTable.Assign(table); }

// The fonts go before the renderer they were built with. The folder stays set.
void CGResourceHolder::CleanUp() {
    m_arrFonts.RemoveAll();
    m_pStringTable.Release();
    m_pRenderer.Release();
}

const char16_t* CGResourceHolder::LookupString(const char16_t* key) {
    return m_pStringTable && key ? m_pStringTable->GetString(key) : nullptr;
}

const char16_t* CGResourceHolder::Localize(const char16_t* key) {
    const char16_t* text = LookupString(key);
    return text ? text : key;
}

bool CGResourceHolder::GetInt(const char16_t* key, int32_t& out) {
    return m_pStringTable && key && m_pStringTable->TryGetInt(key, &out);
}

CGImgFontR* CGResourceHolder::GetFont(const char16_t* name) {
    // An empty name is no name: a control without a font asks with one.
    if (!name || !*name) return nullptr;
    const char16_t* fileName = Localize(name);
    // Searched before the renderer is tested, so a font already loaded is found even without one.
    if (CGImgFontR* font = GUIFontCache_Find(m_arrFonts, fileName)) return font;
    if (!m_pRenderer) return nullptr;
    // Changes the current folder and does not put it back here.
    if (m_strFolder.IsNotEmpty()) Dir_SetCurrent(m_strFolder.GetText(), true);
    return GUIFontCache_Load(m_arrFonts, fileName, m_pRenderer.Peek(), u"CGResourceHolder::GetFont");
}

}  // namespace KV3
