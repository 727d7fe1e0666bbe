#pragma once
#include <cstdint>

#include "gui/CGUIStaticText3.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

// Kind 24: a static text shown as a caption across a viewport, anchored to
// its top or bottom edge. A text makes it fade in, stay for the show time
// (or the time a command gave) and fade out; an empty text fades it out.
// An appear or disappear time of 0 or less makes that phase instant. It
// advances only while it and its parents are visible.
//
// Record after the static text's: int32 version 1 (not checked), the
// viewport (five floats), anchor and the four margins (int32; a reader
// refuses margins beyond kMaxGuiSpan), show, appear and disappear times
// (floats). State and timers are not stored.
class CGUIBlackBar3 : public CGUIStaticText3 {
    KV3_PROPERTY_INTERFACE(CGUIStaticText3)

public:
    static constexpr int32_t kClassID = 0x71A;
    static constexpr int32_t kBarVersion = 1;
    static constexpr const char16_t* kClearCommand = u"blackbarcmd_clear";

    enum EState : int32_t { kIdle = 0, kAppearing = 1, kDisappearing = 2, kShown = 3 };
    enum EAnchor : int32_t { kAnchorTop = 0, kAnchorBottom = 1 };

    CGUIBlackBar3();
    ~CGUIBlackBar3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIBlackBar3)
    KV3_CONTROL_ENUM_SLOTS

    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    // Screen alignment takes the manager's screen rect as the viewport.
    bool Realign() override;
    // The text area from the viewport, the margins and the text's height.
    void RecalcRect() override;
    // A text starts the appearing (or restarts the show time); none starts
    // the fading out.
    bool SetText(const char16_t* key) override;
    void Update(float seconds) override;
    // "Command String" channels: the first text as a key (the clear command
    // in any letter case empties it), the second as "showtime=%f".
    bool OnChanelData(CGChanelData* channel) override;
    float GetEffectiveAlpha() override;
    void CopyFrom(CGUIControl3* other) override;

    int32_t GetState() const { return m_nState; }
    float GetPendingShowTime() const { return m_fPendingShowTime; }

    CGRect m_rcViewport{0.0f, 0.0f, 1024.0f, 768.0f, 0.0f};
    int32_t m_nAnchor = kAnchorTop;
    int32_t m_nMarginLeft = 5;
    int32_t m_nMarginRight = 5;
    int32_t m_nMarginTop = 5;
    int32_t m_nMarginBottom = 5;
    float m_fShowTime = 4.0f;
    float m_fAppearTime = 0.75f;
    float m_fDisappearTime = 0.5f;

protected:
    // Spans the viewport's width.
    CGRect BackBox() const override;

private:
    struct Rows;
    void EnterState(int32_t state);
    // The record after the static text's, either way.
    bool Transfer(CRecordTransfer& t);

    float m_fPendingShowTime = -1.0f;
    int32_t m_nState = kIdle;
    float m_fShownTimer = 0.0f;
    float m_fFadeTimer = 0.0f;
};

}  // namespace KV3
