#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "scene/IGResourceHolder.h"

namespace KV3 {

class CGERenderer;
class CGImgFontR;
class CStrLocTable;

// The fonts and strings of a level or a movie that brings its own: a folder
// made current before a font file opens (when it is not empty), a renderer
// the fonts are built with, a string table and the fonts loaded so far.
// Fonts and strings are found exactly as the GUI manager finds its own.
class CGResourceHolder : public IGResourceHolder {
public:
    CGResourceHolder();
    ~CGResourceHolder() override;

    // Each may be null; the table is shared, not copied.
    void SetFolder(const char16_t* folder) { m_strFolder.Assign(folder); }
    void SetRenderer(CGERenderer* renderer);
    void SetStringTable(CStrLocTable* table);
    CStrLocTable* PeekStringTable() const { return m_pStringTable.Peek(); }
    int32_t GetFontCount() const { return m_arrFonts.GetCount(); }
    // Lets go of the fonts, the table and the renderer.
    void CleanUp();

    // ---- IGResourceHolder ----
    // The font of the localised name: the first listed font of that file
    // name or without one, else loaded and listed; counted, or null.
    CGImgFontR* GetFont(const char16_t* name) override;
    const char16_t* Localize(const char16_t* key) override;
    const char16_t* LookupString(const char16_t* key) override;
    bool GetInt(const char16_t* key, int32_t& out) override;

private:
    CGString m_strFolder;
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CStrLocTable> m_pStringTable;
    CGRefArray<CGImgFontR> m_arrFonts{8};
};

}  // namespace KV3
