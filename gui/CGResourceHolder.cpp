#include "gui/CGResourceHolder.h"

#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "foundation/SearchFolders.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"

namespace KV3 {

CGResourceHolder::CGResourceHolder() = default;

CGResourceHolder::~CGResourceHolder() { CleanUp(); }

void CGResourceHolder::SetRenderer(CGERenderer* renderer) { m_pRenderer.Assign(renderer); }

void CGResourceHolder::SetStringTable(CStrLocTable* table) { m_pStringTable.Assign(table); }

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
    for (CGImgFontR* font : m_arrFonts) {
        const CGString& own = font->GetName();
        if (own.IsNotEmpty() && Str_Compare(own.GetText(), fileName) != 0) continue;
        font->AddRef();
        return font;
    }
    if (!m_pRenderer) return nullptr;
    if (m_strFolder.IsNotEmpty()) Dir_SetCurrent(m_strFolder.GetText(), true);
    CGCountedRef<CGImgFont> loaded;
    loaded.Adopt(new CGImgFont());
    if (!loaded->Load(fileName)) {
        GLog_Write(nullptr, u"CGResourceHolder::GetFont: cannot load the font \"%s\"", fileName);
        return nullptr;
    }
    auto* font = new CGImgFontR();
    if (!font->Create(loaded.Peek(), m_pRenderer.Peek())) {
        GLog_Write(nullptr, u"CGResourceHolder::GetFont: cannot build the font \"%s\"", fileName);
        font->Release();
        return nullptr;
    }
    m_arrFonts.Add(font);
    return font;
}

}  // namespace KV3
