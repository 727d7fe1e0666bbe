#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "gui/GUITextFlags.h"
#include "render/CGTextBlock.h"

namespace KV3 {

// Kind 30: paragraphs, each wrapped once to the list area's width (at least
// 16) when it is added and kept in a text block of its own, drawn one under
// the other, optionally numbered left of the area, until the area is full.
// It takes no mouse input of its own. A block keeps its wrapping when the
// area or the font changes later.
//
// Record after the common one: int32 version 1 (not checked), font name,
// list area (five floats), font, stroke and text-flag words, the most
// texts, the option flags and the block margin.
class CGUIMultiStrList3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x721;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr float kMinWrapWidth = 16.0f;
    static constexpr uint32_t kShowNumbers = 0x1;

    CGUIMultiStrList3();
    ~CGUIMultiStrList3() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    CGUIMultiStrList3* Clone() override;

    // ---- the texts ----
    void RemoveAllTexts() { m_Blocks.clear(); }
    // Wraps the text into a new block (empty without a font); false for a
    // null text or a full list.
    bool AddText(const char16_t* text);
    int32_t GetBlockCount() const { return static_cast<int32_t>(m_Blocks.size()); }
    const CGTextBlock& GetBlock(int32_t index) const { return *m_Blocks[static_cast<size_t>(index)]; }
    // The offsets below the area's top at which Render starts each block it
    // draws.
    std::vector<float> BlockOffsets() const;
    void ReloadFont();
    void SetFont(CGImgFontR* font);
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    // The test string m_nMaxStrCount times (nothing without a test string).
    void Refill();

    // ---- CGUIControl3 ----
    void Clear() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    bool Render(CGERenderer* renderer) override;
    void OnStringsChanged() override;
    bool HitTest(float x, float y, float* depth, bool visibleOnly) override;
    bool GetRect(CGRect& out, bool world) override;
    void CopyFrom(CGUIControl3* other) override;

    CGString m_strFontName;
    int32_t m_nMaxStrCount = 16;
    uint32_t m_nFlags = kShowNumbers;
    int32_t m_nStringMarginV = 0;
    CGString m_strTestString;
    CGRect m_rcListArea{-128.0f, -128.0f, 128.0f, 128.0f, 0.0f};
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontShadowColor = 0xFF000000u;
    uint32_t m_dwFontTextParams = kGUITextDrawFiltered;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t);

    CGCountedRef<CGImgFontR> m_pFont;
    std::vector<std::unique_ptr<CGTextBlock>> m_Blocks;
};

}  // namespace KV3
