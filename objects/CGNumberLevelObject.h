#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGCounterEvent;
class CGImgFontR;

// Factory id 13: one integer drawn in a bitmap font, kept in [min, max]
// (clamped, or wrapped round when looped). Counter events add to it or set
// it; the first value after each counter event is compared with the true
// value, completing the object when they match and un-completing it
// otherwise (found-item counters of hidden-object scenes).
//
// Own record after the common one: int32 version 3, position (3 floats),
// alpha, font name, name, colour, anchor flags, min, max, value, true
// value; from 2 the tested byte, from 3 the looped byte. The saved state
// holds int32 1 and every field, and int32 1 in the second stream.
class CGNumberLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x45B;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr int32_t kStateVersion = 1;

    CGNumberLevelObject();
    ~CGNumberLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // Counter events add (op 0) or set (op 1) after clearing the tested
    // mark; other kinds go to the base.
    void ExecuteEvent(CGEvent* event) override;
    // Controller links drive the position and alpha.
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    void* GetParamAddress(const char16_t* name) override;
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    // A copy named with "_clone" whose tested mark is clear.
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

    // With a frame: the font looked up again and the value set again.
    void RefreshText();
    // Normalises the value into the range, rebuilds text and rect, and
    // runs the true-value test unless it already ran since the last
    // counter event.
    void SetValue(int32_t value);
    // The value brought into the range (wrapped or clamped).
    int32_t Normalise(int32_t value) const;
    const CGString& GetText() const { return m_strText; }
    const CGRect& GetTextRect() const { return m_rcText; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    uint8_t m_blTested = 0;
    CGVector3 m_vPos;
    float m_fAlpha = 1.0f;
    CGString m_strFontName;
    CGString m_strName;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0x3;
    int32_t m_nValue = 0;
    int32_t m_nTrueValue = -1;
    int32_t m_nMinValue = 0;
    int32_t m_nMaxValue = 9;
    uint8_t m_blLooped = 0;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    struct Rows;
    void Count(CGCounterEvent& event);
    bool TransferOwn(CRecordTransfer& t);

    CGCountedRef<CGImgFontR> m_pFont;
    CGString m_strText;
    CGRect m_rcText{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace KV3
