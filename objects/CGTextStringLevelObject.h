#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "objects/TextWrapKey.h"
#include "render/CGTextBlock.h"
#include "scene/CGLevelObject.h"
#include "scene/IGTextLine.h"

namespace KV3 {

class CGColorEvent;
class CGCounterEvent;
class CGImgFontR;

// Factory id 8: one block of translated text drawn centred on the object's
// position, word-wrapped for a bitmap font, optionally turned about z, with
// an item counter appended (the lines of hidden-object lists). The string
// id is also the object's name. The text is built only while the object
// belongs to a frame, whose level gives fonts and translations.
//
// Own record after the common one: int32 version 6, position (3 floats),
// alpha, font name, string id, text width, colour, anchor flags; from 2 the
// counter, from 3 the force-number byte, from 4 the grey colour, from 5 the
// counter prefix, from 6 the angle in radians. The saved state holds int32
// 2 and every field (the angle only from state version 2), and int32 2 in
// the second stream.
class CGTextStringLevelObject : public CGLevelObject, public IGTextLine {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x419;
    static constexpr int32_t kOwnVersion = 6;
    static constexpr int32_t kStateVersion = 2;
    static constexpr float kMinTextWidth = 100.0f;
    // Bit of m_nUserExecFlags that draws the line in its grey colour.
    static constexpr uint32_t kGreyUserFlag = 0x2;
    // What a counter at zero or below clears: AutoLogic, Visible and the
    // two UILogic bits.
    static constexpr uint32_t kCountedOutFlags = 0xC3;

    CGTextStringLevelObject();
    ~CGTextStringLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    // The string id serves as the name; setting it does not rebuild.
    const char16_t* GetName() override { return m_strLocID.GetText(); }
    void SetName(const char16_t* name) override { m_strLocID.Assign(name); }
    // Command strings set the string id, counter events add to the counter
    // (hiding the line at zero or below), colour events set the colours;
    // other kinds go to the base.
    void ExecuteEvent(CGEvent* event) override;
    // Controller links drive the position, alpha and angle (radians).
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    // A copy showing the same lines, its id the source's with "_clone".
    CGLevelObject* Duplicate() override;
    void OnLanguageChanged() override { RefreshText(); }
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z + m_rcText.z; }
    // Inside the text rect moved by the position, edges included; turning
    // and scale are not looked at.
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // With a frame: the font looked up again, the id translated, the
    // counter appended when above 1 or forced, and the text laid out.
    void RefreshText() override;
    // Drops the lines and lays the text out as it is (no counter added).
    void SetText(const char16_t* text);
    // The system font "Font_system", then RefreshText.
    bool SetSystemFont() override;
    void SetLook(float width, uint32_t color, uint32_t greyColor, uint32_t anchors) override {
        m_fTextWidth = width;
        m_dwFontColor = color;
        m_dwGreyFontColor = greyColor;
        m_dwFontTextParams = anchors;
    }
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    const CGRect& GetTextRect() const { return m_rcText; }

    CGVector3 m_vPos;
    float m_fAlpha = 1.0f;
    float m_fAngle = 0.0f;
    CGString m_strFontName;
    CGString m_strLocID;
    float m_fTextWidth = kMinTextWidth;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwGreyFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0;
    int32_t m_nCounter = 1;
    uint8_t m_blForceShowNumber = 0;
    CGString m_strCounterPrefix;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    struct Rows;
    void LayoutText(const char16_t* text);
    void Count(CGCounterEvent& event);
    void ApplyColors(CGColorEvent& event);
    bool TransferOwn(CRecordTransfer& t, bool state);

    CGCountedRef<CGImgFontR> m_pFont;
    CGTextBlock m_TextBlock;
    CGRect m_rcText{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // The text RefreshText builds, kept so refreshes reuse its room.
    CGString m_strRefreshed;
    // What the block was last laid out from (SetText).
    CTextWrapKey m_LaidOut;
};

}  // namespace KV3
