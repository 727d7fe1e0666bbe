#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGColorEvent;
class CGImgFontR;

// Factory id 62: a number drawn as a row of rolling digit wheels. The
// current number moves towards the finish number at the rotate speed; with
// dependent rotation each wheel turns with those to its right, otherwise
// the wheels spin together for one second and stop on the target.
//
// Own record after the common one: int32 version 2, name, position, alpha,
// font name, a spare float, colour, anchor flags, grey colour, text area,
// digit count, dependent byte; from 2 the current and finish numbers (the
// target during a spin). The state holds int32 1 and the same fields, and
// int32 1 in the second stream. Digit counts above 9 are clamped to 9 (with
// a log line). A finish number read is the target of a spin the next
// update ends, bounded as a set one is, so a record saved with the spin's
// own large finish number lands on 0, and one of spinning wheels whose
// current number had passed the target lands on that target.
class CGOdometerLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x41D;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    static constexpr int32_t kMaxDigits = 9;
    static constexpr uint32_t kGreyUserFlag = 0x2;
    static constexpr float kSpinSeconds = 1.0f;

    CGOdometerLevelObject();
    ~CGOdometerLevelObject() override;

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
    // A copy named with "_clone"; numbers, speed and spin start afresh.
    CGLevelObject* Duplicate() override;
    void OnLanguageChanged() override { RecreateFont(); }
    // Replaces the base update: only the numbers move.
    bool Update(int32_t frameId, float seconds) override;
    bool Render(CGERenderer* renderer) override;
    float GetZ() override { return m_vPos.z + m_rcTextArea.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // The held font released and looked up again through the frame; none
    // without a frame or when the frame has no such font.
    void RecreateFont();
    // Both numbers at once, each bounded as a finish number is; in
    // spinning mode equal numbers jump.
    void SetNumbers(int32_t current, int32_t finish);
    void SetFinishNumber(int32_t finish);
    void AddToFinish(int32_t delta);
    // The digit count, clamped to at most 9 with a log line.
    void SetDigitCount(int32_t count);
    // Whether the wheels spin: the next update moves them and, once the
    // spin timer runs below 0, stops them on the target.
    bool IsSpinning() const {
        return !m_blDependentRotation && m_fSpinTime >= 0.0f && static_cast<float>(m_nFinishNumber) > m_fCurNumber;
    }
    // The finish number a save should hold: the target during a spin.
    int32_t SavedFinish() const { return IsSpinning() ? m_nTarget : m_nFinishNumber; }
    int32_t Target() const { return m_nTarget; }
    float SpinTime() const { return m_fSpinTime; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }

    CGString m_strName;
    CGVector3 m_vPos;
    float m_fAlpha = 1.0f;
    float m_fCurNumber = 0.0f;
    int32_t m_nFinishNumber = 0;
    float m_fRotateSpeed = 5.0f;
    int32_t m_nDigitCount = 2;
    CGString m_strFontName;
    uint8_t m_blDependentRotation = 0;
    float m_fSpare = 100.0f;
    CGRect m_rcTextArea{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwGreyFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0;

protected:
    const SEditChoices* FindFlags(const char16_t* name) override;

private:
    struct Rows;
    void ApplyColors(CGColorEvent& event);
    int32_t Bounded(int32_t value) const;
    bool Showable(float number) const;
    int32_t SpinMarker() const;
    void DrawWheel(CGERenderer* renderer, int32_t k, float step, uint32_t color, float alpha);
    bool TransferOwn(CRecordTransfer& t, bool all);

    CGCountedRef<CGImgFontR> m_pFont;
    float m_fSpinTime = 0.0f;
    int32_t m_nTarget = 0;
};

}  // namespace KV3
