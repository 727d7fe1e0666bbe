#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGImgFontR;

// Factory id 38: an answer field drawn as one line in a bitmap font. Each
// command string addressed to it appends its text ("cmd_clean" or an empty
// text empties the field); the field completes itself while its text equals
// the expected answer (any non-empty text when no answer is set) and
// un-completes otherwise.
//
// Own record after the common one: int32 version 2, position (3 floats),
// alpha, font name, name, value, expected value, colour, anchor flags; from
// 2 the maximum length. The saved state holds int32 1 and every field, and
// int32 1 in the second stream.
class CGEditStringLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x45A;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr int32_t kStateVersion = 1;

    CGEditStringLevelObject();
    ~CGEditStringLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void ExecuteEvent(CGEvent* event) override;
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    CGLevelObject* Duplicate() override;
    void OnLanguageChanged() override { RefreshText(); }
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // With a frame: the font looked up again and the text set again.
    void RefreshText();
    // Replace or extend the text, cut it to the maximum length, size the
    // rect by the font and check the answer.
    void SetText(const char16_t* text);
    void AppendText(const char16_t* text);
    const CGRect& GetTextRect() const { return m_rcText; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    CGVector3 m_vPos;
    float m_fAlpha = 1.0f;
    CGString m_strFontName;
    CGString m_strName;
    CGString m_strValue;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0x3;
    CGString m_strTrueValue;
    int32_t m_nMaxStrLen = -1;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    struct Rows;
    void TextChanged();
    bool TransferOwn(CRecordTransfer& t, bool state);

    CGCountedRef<CGImgFontR> m_pFont;
    CGRect m_rcText{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace KV3
