#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "foundation/CGRect.h"
#include "foundation/CGStringArray.h"
#include "movie/CGVisualMovieLayer.h"
#include "render/CGTextBlock.h"

namespace KV3 {

class CGImgFontR;
struct SEditChoices;

// Localised text of a movie chunk: string keys looked up through the
// movie's tables, wrapped one after another into the text area with a
// bitmap font and drawn coloured and faded. Drawn in viewport space unless
// the record says otherwise; visibility is not consulted when drawing.
//
// Own record after the common one: int32 version 3, the visual block, the
// text area (five floats), the font name, uint32 colour (ARGB), uint32 text
// flags, byte draw-rect, a viewport-space byte in version 2 only, int32 key
// count and the keys.
class CGTextMovieLayer : public CGVisualMovieLayer {
    KV3_PROPERTY_INTERFACE(CGVisualMovieLayer)
public:
    static constexpr int32_t kClassID = 0x20a;
    static constexpr int32_t kVersion = 3;
    static constexpr float kMinAlpha = 0.002f;
    // The block of lines centred both ways in the text area.
    static constexpr uint32_t kBlockFlags = 0x1 | 0x2;

    CGTextMovieLayer();
    ~CGTextMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

    // The window's colour replaces the font colour; its alpha is the host
    // alpha every visual layer takes (CGVisualMovieLayer).
    void SetHostColor(uint32_t color) override { m_dwFontColor = color; }
    // Fetches the font and wraps the texts of every key into the area.
    void Localize() override;
    virtual void ReloadFont();
    bool Render(CGERenderer* renderer) override;
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;
    // Puts every setting back to a new layer's, frees keys, lines and font,
    // then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // The text area through the local matrix (bounding box); the depth is
    // the area's z plus the position's.
    bool HitTest(float x, float y, float* depth) override;
    bool GetBoundRect(CGRect& out) override;

    // The text-drawing flags of "m_dwFontTextParams", null for another name.
    static const SEditChoices* FindTextFlags(const char16_t* name);

    void AddKey(const char16_t* key);
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    CGString m_strFontName;
    CGRect m_rcTextArea{};
    uint32_t m_dwFontColor = 0xffffffffu;
    uint32_t m_dwFontTextParams = 0;
    bool m_blDrawRect = false;
    CGStringArray m_arrStrIDList{8};

protected:
    void ClearContent() override;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t);
    void DrawText(CGERenderer* renderer, float alpha);
    bool ApplyLocTable();

    CGCountedRef<CGImgFontR> m_pFont;
    CGTextBlock m_TextBlock;
};

}  // namespace KV3
