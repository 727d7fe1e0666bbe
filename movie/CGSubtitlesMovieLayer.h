#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"
#include "movie/CGSubtitlesEntries.h"
#include "movie/CGVisualMovieLayer.h"
#include "render/CGTextBlock.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// The spoken lines of a chunk, one entry after another in a text area:
// each fades in, stays and fades out on the layer's own clock; delay blocks
// show nothing (not even the shade plane behind the text). Entries name a
// localisation key and a text style (font name and colour). Visibility is
// stored but not consulted when drawing.
//
// Phases: 0 idle, 1 advance, 2 fade in, 3 shown, 4 fade out, 5 delay.
//
// Own record after the common one: int32 version 2, the ID again, the
// visual block, host alpha, the text area (five floats), uint32 text flags,
// byte draw-rect, fade-in and fade-out times, int32 shade plane present and
// the geometry record, int32 entry count and per entry an int32 present
// flag and the entry record (flag 0: skipped), the same for the text
// styles, then (version 2 and above) the shade plane's alpha.
class CGSubtitlesMovieLayer : public CGVisualMovieLayer {
    KV3_PROPERTY_INTERFACE(CGVisualMovieLayer)
public:
    static constexpr int32_t kClassID = 0x20b;
    static constexpr int32_t kVersion = 2;
    static constexpr float kMinAlpha = 0.002f;

    enum EPhase : int32_t { Phase_Idle, Phase_Advance, Phase_FadeIn, Phase_Shown, Phase_FadeOut, Phase_Delay };

    CGSubtitlesMovieLayer();
    ~CGSubtitlesMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    CEditParams* Clone() override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    // Stores the host alpha and hands it to the shade plane.
    void SetHostAlpha(float alpha) override;
    void SetHostColor(uint32_t color) override;
    // Fonts, the wrap width, every entry's text, and the current entry
    // wrapped anew.
    void Localize() override;
    bool SeekTime(float t) override;
    void Update(float dt) override;
    bool Render(CGERenderer* renderer) override;
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;
    // Releases the shade plane, the lines and both lists, then the base
    // Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // Inside the text area (neither position nor depth applied).
    bool HitTest(float x, float y, float* depth) override;
    bool GetBoundRect(CGRect& out) override;
    // Restart, Localize, then the shade plane's buffers (false without one).
    bool LoadResources(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;

    void ResolveFonts();
    void Restart();
    bool SelectSubtitle(int32_t index);
    int32_t GetPhaseAt(float time, int32_t index);
    int32_t SetPhase(int32_t phase, float time);
    float GetTotalLength() const;
    float GetSubtitleLength(int32_t index) const;
    const char16_t* GetSubtitleLocID(int32_t index) const;
    const char16_t* GetSubtitleText(int32_t index) const;
    bool IsDelayBlock(int32_t index) const;
    int32_t GetSubtitleCount() const { return m_arrSubtitles.GetCount(); }
    // Without a reference of its own, or null.
    CGSubtitle* PeekSubtitle(int32_t index) const;
    CGTextStyle* PeekTextStyle(int32_t index) const;
    // Appends (counted); false for null.
    bool AddSubtitle(CGSubtitle* entry);
    bool AddTextStyle(CGTextStyle* style);
    bool RemoveSubtitleAt(int32_t index);
    // Moves the entry to min(to, count - 1), the entries between shifting.
    void MoveSubtitle(int32_t from, int32_t to);
    void SetShadePlane(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekShadePlane() const { return m_pShadePlaneGeom.Peek(); }

    int32_t GetPhase() const { return m_nPhase; }
    float GetFade() const { return m_fFade; }
    int32_t GetCurrentIndex() const { return m_nCurrent; }
    float GetEntryTime() const { return m_fEntryTime; }
    float GetTotalTime() const { return m_fTotalTime; }
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }

    CGRect m_rcTextArea{-16.0f, -16.0f, 16.0f, 16.0f, 0.0f};
    uint32_t m_dwFontTextParams = 0;
    bool m_blDrawRect = false;
    float m_fTimeFadeIn = 0.5f;
    float m_fTimeFadeOut = 0.5f;
    float m_fShadePlaneAlpha = 1.0f;

protected:
    void ClearContent() override;

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t, CGERenderer* renderer);
    void Draw(CGERenderer* renderer, float alpha);
    // Wraps the entry's text with its style's font; false when the style or
    // its font is missing.
    bool WrapEntry(const CGSubtitle& entry);

    CGCountedRef<CGExpSimpleGeometryR> m_pShadePlaneGeom;
    CGRefArray<CGTextStyle> m_arrTextStyles{8};
    CGRefArray<CGSubtitle> m_arrSubtitles{8};
    CGTextBlock m_TextBlock;
    float m_fTotalTime = 0.0f;
    float m_fEntryTime = 0.0f;
    int32_t m_nCurrent = 0;
    float m_fFade = 0.0f;
    int32_t m_nPhase = Phase_Advance;
};

}  // namespace KV3
