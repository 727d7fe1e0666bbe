#pragma once
#include <array>
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRowBuilder.h"
#include "objects/TextKindSupport.h"
#include "objects/TextWrapKey.h"
#include "render/CGTextBlock.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGImgFontR;

// The part the text message and the balloon share (never made by itself):
// a translated, word-wrapped text right of an optional icon object (its
// only child), laid out in a body rect around the position with margins,
// and a delay that keeps the completion bits cleared for a while after the
// object is shown. While the delay runs, the object swallows clicks.
//
// Mouse operations of the logic machine: CapturesMouse, OnMouseLBtnDown and
// OnDropObject are the answers the machine's click and drop roads ask of
// an object under the pointer (a drop here counts as a click).
class CGTextBoxLevelObject : public CGLevelObject {
public:
    static constexpr float kMinTextWidth = 100.0f;
    // An icon is updated while it wants time, fades or vibrates.
    static constexpr uint32_t kIconTimedFlags = 0x3B000000u;

    ~CGTextBoxLevelObject() override;

    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    // A command string becomes the string id (processed, text rebuilt);
    // other kinds go to the base.
    void ExecuteEvent(CGEvent* event) override;
    bool IsControllableParam(const char16_t* name) override { return GetParamAddress(name) != nullptr; }
    // The position and the alpha.
    void* GetParamAddress(const char16_t* name) override;
    bool IsContainer() override { return true; }
    // The icon is the only child.
    int32_t GetChildCount() override { return m_pIcon ? 1 : 0; }
    CGLevelObject* GetChild(int32_t index) override;
    // Replaces the icon: it joins this object's frame with this object as
    // its parent, and the text is laid out again; false for null and for
    // the box itself.
    bool AddChild(CGLevelObject* child) override;
    bool RemoveChildAt(int32_t index) override;
    bool RemoveChild(CGLevelObject* child) override;
    int32_t IndexOfChild(CGLevelObject* child) override;
    CGVector3 GetWorldPosition() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    void OnLanguageChanged() override { RefreshText(); }
    // The base update, the icon's when it is timed, then the delay: when it
    // runs out, the completion bits are set unless the kind keeps them.
    bool Update(int32_t frameId, float seconds) override;
    bool GetRect(CGRect& out, bool world) override;
    // Showing starts the delay; the icon takes the same change; while the
    // delay runs the completion bits stay cleared.
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override;

    // ---- Mouse answers for the logic machine ----
    // True while the delay runs.
    bool CapturesMouse() override { return m_fDelayCountdown >= 0.0f; }
    bool OnMouseLBtnDown(float, float, uint32_t) override { return false; }
    int32_t OnDropObject(CGLevelObject*, float, float, uint32_t) override {
        return EGLevObjOnDropRet_FindClickPredicate;
    }

    // ---- Text ----
    // With a frame: the font looked up again and the translated string id
    // laid out; nothing without a frame.
    void RefreshText();
    // Lays the object out around this very text; the lines are made anew
    // when the text, the font or the width changed.
    void RebuildText(const char16_t* text);
    // Stores the text as the string id and refreshes.
    void SetText(const char16_t* text);
    const CGTextBlock& GetTextBlock() const { return m_TextBlock; }
    CGImgFontR* PeekFont() const { return m_pFont.Peek(); }
    CGLevelObject* PeekIcon() const { return m_pIcon.Peek(); }
    const CGRect& GetBodyRect() const { return m_rcBody; }
    const CGRect& GetTextRect() const { return m_rcText; }
    float GetDelayCountdown() const { return m_fDelayCountdown; }
    // The configured delay, and the countdown restarted at it; the delay is
    // taken within 0 .. the longest delay (foundation/WaitBounds.h), so a
    // shown box always completes and a modal balloon always takes its
    // closing click.
    void SetDelayComplete(float seconds);

    CGString m_strName;
    CGVector3 m_vPos;
    float m_fAlpha = 1.0f;
    float m_fDelayComplete = 0.0f;
    CGString m_strFontName;
    CGString m_strLocID;
    float m_fTextWidth = kMinTextWidth;
    uint32_t m_dwFontColor = 0xFFFFFFFFu;
    uint32_t m_dwFontTextParams = 0;
    uint32_t m_dwBackColor = 0xFFFFFFFFu;
    uint32_t m_dwBorderColor = 0xFFFFFFFFu;
    float m_fBorderMarginH = 0.0f;
    float m_fBorderMarginV = 0.0f;
    float m_fIconMargin = 0.0f;
    uint8_t m_blFullScreenRect = 1;

protected:
    CGTextBoxLevelObject(int32_t clsid, const char16_t* name, uint32_t flags, uint32_t availableFlags);

    // Whether the end of the delay sets the completion bits.
    virtual bool CompletesAfterDelay() { return true; }
    const SEditChoices* FindFlags(const char16_t* name) override;
    // Cleans the icon up and lets it go (it may hold objects of its own
    // that hold it back); after a failed read and on clean-up.
    void DropIcon();
    // Releases font and icon, resets the delay, position, alpha, the
    // horizontal margin, the name, the string id and the text.
    void CleanUpTextBox();
    // The fields of the source (the icon duplicated), named with "_clone";
    // the delay countdown starts afresh.
    void CopyTextBox(CGTextBoxLevelObject& source);
    // The text at the alpha: its rect, anchors and colour.
    void DrawText(CGERenderer* renderer, float alpha);
    // The icon, when there is one and it is shown.
    void DrawIcon(CGERenderer* renderer);
    // The record's fields from the name through the full-screen byte.
    bool TransferHead(CRecordTransfer& t);
    // The icon-present word, then the icon's whole record when writing or
    // when the word says so; an icon that cannot be made fails the read.
    bool TransferIconRecord(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool loadResources);
    // The icon-present word of a saved state, without the icon.
    bool TransferIconWord(CRecordTransfer& t, int32_t& present);
    // After the state streams' own words: the icon's whole state when one
    // is written or the word says so.
    bool SaveIconState(CGFile* state, CGFile* second);
    bool LoadIconState(int32_t present, CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                       bool loadResources);
    // The delay (float), read within 0 .. the longest delay as
    // SetDelayComplete takes it.
    bool TransferDelay(CRecordTransfer& t);
    // Whether the delay runs while the box is shown: a record written then
    // keeps the time left, so the box loaded still completes.
    bool DelayUnderWay() const;
    // The countdown (float). A reader bounds the time left to the delay (a
    // delay below 0 counting as 0), so a loaded box completes no later than
    // a box shown afresh. A negative time is the idle countdown in a saved
    // state; in a record of a delay under way (`underWay`) the box is shown
    // and counting, so it takes 0 there and completes at its next update.
    bool TransferCountdown(CRecordTransfer& t, bool underWay);

    float m_fDelayCountdown = -1.0f;

private:
    void Layout(const char16_t* text);
    void DetachIcon();

    CGCountedRef<CGImgFontR> m_pFont;
    CGTextBlock m_TextBlock;
    // The text RefreshText builds, kept so refreshes reuse its room; what
    // the block was last wrapped from.
    CGString m_strRefreshed;
    CTextWrapKey m_Wrapped;
    CGCountedRef<CGLevelObject> m_pIcon;
    CGRect m_rcBody{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    CGRect m_rcText{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

// The rows the text message and the balloon share, in their order, between
// the group marker "TxtMsg Level Object" and the kinds' own rows.
template <class Kind>
struct TTextBoxRowFns {
    static void Refresh(void* owner) { static_cast<Kind*>(owner)->RefreshText(); }
    static float Delay(Kind& o) { return o.m_fDelayComplete; }
    static void SetDelay(Kind& o, float seconds) { o.SetDelayComplete(seconds); }
};

template <class Kind>
constexpr std::array<SPropertyRow, 14> TextBoxRows() {
    using R = TPropertyRows<Kind>;
    using T = TTextKindRows<Kind>;
    using F = TTextBoxRowFns<Kind>;
    using B = CGTextBoxLevelObject;
    return {
        R::template Field<nEPT_Vector3, &B::m_vPos>(u"m_vPos", u"Position"),
        R::template Field<nEPT_Float, &B::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::template Access<nEPT_Float, F::Delay, F::SetDelay>(u"m_fDelayComplete", u"Delay Complete"),
        R::template Field<nEPT_String, &B::m_strFontName>(u"m_strFontName", u"Font name").Then(F::Refresh),
        R::template Field<nEPT_String, &B::m_strLocID>(u"m_strLocID", u"Loc string").Then(F::Refresh),
        R::template Field<nEPT_Float, &B::m_fTextWidth>(u"m_fTextWidth", u"Text width").Then(F::Refresh),
        T::template Color<&B::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::template Mask<&B::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors").Then(F::Refresh),
        T::template Color<&B::m_dwBackColor>(u"m_dwBackColor", u"Back color"),
        T::template Color<&B::m_dwBorderColor>(u"m_dwBorderColor", u"Border color"),
        R::template Field<nEPT_Float, &B::m_fBorderMarginH>(u"m_fBorderMarginH", u"Horisontal margin").Then(F::Refresh),
        R::template Field<nEPT_Float, &B::m_fBorderMarginV>(u"m_fBorderMarginV", u"Verical margin").Then(F::Refresh),
        R::template Field<nEPT_Float, &B::m_fIconMargin>(u"m_fIconMargin", u"Icon margin").Then(F::Refresh),
        R::template Field<nEPT_Bool, &B::m_blFullScreenRect>(u"m_blFullScreenRect", u"Fullscreen rect")
            .Then(F::Refresh),
    };
}

}  // namespace KV3
