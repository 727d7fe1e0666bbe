#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "render/CGTextBlock.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGImgFontR;

// Kind 5, "StaticTextEffect": a localised, word-wrapped text drawn centred
// in a text area of the effect's local space, with an optional back plate.
// Fonts and strings come from the GUI services; without them the effect
// keeps the font and text it has. It draws whenever it has a renderer
// (Visible and Template do not gate it) and never dies.
//
// Own record after the base record: int32 version 1, the text area (five
// floats), font name, text ID, uint32 font colour, uint32 shadow colour,
// uint32 text params, uint32 back colour, byte draw back, int32 back
// margin H, int32 back margin V, byte alive.
class CGStaticTextEffect : public CGEffect {
    KV3_PROPERTY_INTERFACE(CGEffect)

public:
    static constexpr int32_t kClassID = 0x1007;
    static constexpr int32_t kOwnVersion = 1;
    // The narrowest wrap width a text area gives.
    static constexpr float kMinWrapWidth = 8.0f;
    // The block sits centred in the text area ("<hcenter>" | "<vcenter>").
    static constexpr uint32_t kBlockAlignment = 0x3;

    CGStaticTextEffect();
    ~CGStaticTextEffect() override;

    void Clear() override;
    void OnLanguageChanged() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
              bool drawFiltered) override;
    void OnCreateResources(int32_t) override {}
    void OnReleaseResources(int32_t) override {}
    void CreateVBs() override {}
    CGEffect* Clone() override;
    bool IsAlive() override { return m_blAlive != 0; }
    void Reset() override;
    bool Render() override;
    bool HitTest(float, float, float*) override { return false; }
    bool GetBoundRect(CGRect*, bool) override { return false; }
    void CopyFrom(CGEffect* source) override;

    // The point (parent space) inside the text area, borders included;
    // false when only visible effects are asked for and Visible is clear.
    virtual bool HitTestText(float x, float y, float* z, bool visibleOnly);
    // The text area carried through the local matrix.
    virtual bool GetLocalBoundRect(CGRect* out);

    // Stores the area, wraps at its width (at least kMinWrapWidth) and
    // re-wraps the text (localising it first when there is none yet).
    void SetTextArea(const CGRect& area);
    const CGRect& GetTextArea() const { return m_rcTextArea; }
    // Stores the name, fetches the font, then localises.
    void SetFontName(const char16_t* name);
    const char16_t* GetFontName() const { return m_strFontName.GetText(); }
    // Stores the ID, then localises.
    void SetTextID(const char16_t* id);
    const char16_t* GetTextID() const { return m_strTextID.GetText(); }
    const char16_t* GetLocalizedText() const { return m_strLocalizedText.GetText(); }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }

    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontShadowColor = 0xFF000000u;
    uint32_t m_dwFontTextParams = 0;
    uint32_t m_dwBackColor = 0xFF808080u;
    uint8_t m_blDrawBack = 0;
    int32_t m_nBackMarginH = 4;
    int32_t m_nBackMarginV = 4;
    uint8_t m_blShowRect = 0;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;

private:
    // The font of the font name from the GUI services; unchanged without them.
    void FetchFont();
    // The text of the text ID from the GUI services, then re-wraps; nothing
    // without them.
    void Localize();
    void Rewrap();
    void DrawBackPlate(CGERenderer* renderer, uint32_t color);
    struct Rows;
    // The kind's own record after the base's.
    bool Transfer(CRecordTransfer& t);

    uint8_t m_blAlive = 1;
    CGCountedRef<CGImgFontR> m_pFont;
    CGTextBlock m_TextBlock;
    CGRect m_rcTextArea{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    CGString m_strFontName;
    CGString m_strLocalizedText;
    CGString m_strTextID;
};

}  // namespace KV3
