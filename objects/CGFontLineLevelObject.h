#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGImgFontR;

// What the one-line font kinds (the number, the answer field) share: one
// line of text in a bitmap font at the position, with its text rectangle,
// the font by name, colour, anchor flags, alpha and the name; its drawing,
// hits, bounds and the values controller links drive.
class CGFontLineLevelObject : public CGLevelObject {
public:
    ~CGFontLineLevelObject() override;

    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // Controller links drive the position and alpha.
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    void OnLanguageChanged() override { RefreshText(); }
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z; }
    // The text rectangle at the position, edges in; z the position's plus
    // the rectangle's.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;

    // With a frame: the font looked up again and the text set again.
    virtual void RefreshText() = 0;
    const CGRect& GetTextRect() const { return m_rcText; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    CGVector3 m_vPos;
    float m_fAlpha = 1.0f;
    CGString m_strFontName;
    CGString m_strName;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0x3;

protected:
    // `drawsEmpty`: an empty line still goes to the font's drawing.
    CGFontLineLevelObject(int32_t clsid, bool drawsEmpty);
    const SEditChoices* FindFlags(const char16_t* name) override;
    // The line drawn.
    virtual const CGString& GetLine() const = 0;
    // The font of the font name through the frame (logged as `kind`); false,
    // the font kept, without a frame.
    bool LookUpFont(const char16_t* kind);
    // The font dropped, colour and anchors back to their defaults.
    void ResetLook();
    // The name with "_clone", position, alpha, font and its name, text
    // rectangle, colour and anchors.
    void CopyLineTo(CGFontLineLevelObject& copy) const;

    CGCountedRef<CGImgFontR> m_pFont;
    CGRect m_rcText{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

private:
    bool m_blDrawsEmpty;
};

}  // namespace KV3
