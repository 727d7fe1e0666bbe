/*
 * Shows a localised text on a band along the top or bottom of a viewport rect, fading it in,
 * holding it for a time and fading it out. A text arrives through SetText, directly or from a
 * string command on a channel, and sets the state; Update then advances the timers and moves on to
 * the next state, hiding the control at the end. GetEffectiveAlpha turns the same state and fade
 * timer into the opacity. RecalcRect places the text within the viewport, and BackBox derives the
 * band from the text area, so it is valid only after a layout.
 */
#include "gui/CGUIBlackBar3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIControlParts.h"
#include "scene/CGChanelData.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Names and values pair up by position, so both arrays must change together.
constexpr const char16_t* kAnchorNames[] = {u"Top", u"Bottom"};
constexpr int32_t kAnchorValues[] = {0, 1};
constexpr SEditChoices kEnumChoices[] = {EditChoices(u"m_nAnchor", kAnchorNames, kAnchorValues)};

}  // namespace

CGUIBlackBar3::CGUIBlackBar3() : CGUIStaticText3(GUIKind_BlackBar) {
    m_strID.Assign(u"blackbar_");
    // The timers run in Update, and a parent such as the balloon passes Update only to a child
    // that has this flag.
    m_nGUICtrlFlags |= GUICtrl_WantTU;
}

CGUIBlackBar3::~CGUIBlackBar3() = default;

// State, timers and the pending show time are not taken over here, so a copy does not continue the
// source's fade.
void CGUIBlackBar3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIStaticText3::CopyFrom(other);
    auto* bar = dynamic_cast<CGUIBlackBar3*>(other);
    if (!bar) return;
    m_rcViewport = bar->m_rcViewport;
    m_nAnchor = bar->m_nAnchor;
    m_nMarginLeft = bar->m_nMarginLeft;
    m_nMarginRight = bar->m_nMarginRight;
    m_nMarginTop = bar->m_nMarginTop;
    m_nMarginBottom = bar->m_nMarginBottom;
    m_fShowTime = bar->m_fShowTime;
    m_fAppearTime = bar->m_fAppearTime;
    m_fDisappearTime = bar->m_fDisappearTime;
}

// ---- Layout ----

void CGUIBlackBar3::RecalcRect() {
    CGRect area = m_rcViewport;
    area.left += static_cast<float>(m_nMarginLeft);
    area.right -= static_cast<float>(m_nMarginRight);
    // The width has to be set before the height is asked for, as wrapping decides how tall the
    // text is.
    SetTextArea(area);
    const float h = static_cast<float>(GetTextHeight());
    if (m_nAnchor == kAnchorTop) {
        m_rcTextArea.top = m_rcViewport.top + static_cast<float>(m_nMarginTop + m_nBackMarginV);
        m_rcTextArea.bottom = m_rcTextArea.top + h;
    } else if (m_nAnchor == kAnchorBottom) {
        // Example: viewport bottom 600, bottom margin 10, back margin 5 and text height 40 give a
        // text area from 545 to 585; BackBox then reaches from 540 to 590, leaving the margin of
        // 10 free.
        m_rcTextArea.bottom = m_rcViewport.bottom - static_cast<float>(m_nMarginBottom + m_nBackMarginV);
        m_rcTextArea.top = m_rcTextArea.bottom - h;
    }
    CGUIControl3::RecalcRect();
}

// With screen alignment the manager's screen rect overwrites m_rcViewport; other alignments lay
// out in the viewport already set. False means that nothing was done.
bool CGUIBlackBar3::Realign() {
    if (m_nAligmentType == GUIAlignType_None) return false;
    if (m_nAligmentType == GUIAlignType_Screen) {
        CGCountedRef<CGUIManager3> manager;
        manager.Adopt(GetManager());
        if (manager) manager->CopyScreenRect(m_rcViewport);
    }
    RecalcRect();
    return true;
}

// The band spans the whole viewport width: the left and right margins indent only the text.
CGRect CGUIBlackBar3::BackBox() const {
    const float margin = static_cast<float>(m_nBackMarginV);
    return CGRect{m_rcViewport.left, m_rcTextArea.top - margin, m_rcViewport.right, m_rcTextArea.bottom + margin,
                  m_rcTextArea.z};
}

// ---- Showing ----

void CGUIBlackBar3::EnterState(int32_t state) {
    m_nState = state;
    m_fShownTimer = 0.0f;
    m_fFadeTimer = 0.0f;
}

bool CGUIBlackBar3::SetText(const char16_t* key) {
    bool result = false;
    if (SetLocalizedText(key)) {
        RecalcRect();
        result = true;
    }
    if (!m_strText.IsNotEmpty()) {
        // An empty text starts the fade-out instead of hiding the bar at once; Update clears the
        // visible flag when the fade ends.
        m_nState = kDisappearing;
    } else if (m_nState == kShown) {
        // A new text on a bar already shown restarts its time without a second fade-in.
        m_fShownTimer = 0.0f;
    } else {
        m_nState = kAppearing;
        // Update leaves early for an invisible control, so without this flag the fade-in would
        // never advance.
        ModifyGUIFlags(GUICtrl_Visible, 0);
    }
    return result;
}

bool CGUIBlackBar3::OnChanelData(CGChanelData* channel) {
    if (!channel || channel->GetKind() != CGChanelData::kCmdString) return false;
    // The kind test above is what makes this unchecked cast valid.
    auto* command = static_cast<CGCmdStringChanelData*>(channel);
    // Reset first, so a time from an earlier command does not carry over. A value of zero or less
    // means m_fShowTime applies; "showtime=2.5" holds this text for 2.5 seconds.
    m_fPendingShowTime = -1.0f;
    if (command->m_strCmd2.IsNotEmpty()) m_fPendingShowTime = command->m_strCmd2.ScanFloat(u"showtime=%f", -1.0f);
    const CGString cmd(command->m_strCmd.GetText());
    if (cmd.IsNotEmpty() && Str_ICompare(cmd.GetText(), kClearCommand) != 0) {
        m_strTextID.Assign(cmd);
        return SetText(cmd.GetText());
    }
    m_strTextID.Clear();
    return SetText(nullptr);
}

void CGUIBlackBar3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    CGUIStaticText3::Update(seconds);
    // While the bar is hidden its timers stand still.
    if (!IsVisible()) return;
    switch (m_nState) {
        case kAppearing:
            m_fFadeTimer += seconds;
            // Time beyond the end of a phase is dropped: with an appear time of 0.5 and steps of
            // 0.3 the phase ends at 0.6, and the shown timer starts from 0, not 0.1.
            if (m_fFadeTimer >= m_fAppearTime) EnterState(kShown);
            return;
        case kShown: {
            m_fShownTimer += seconds;
            const float limit = m_fPendingShowTime > 0.0f ? m_fPendingShowTime : m_fShowTime;
            if (m_fShownTimer < limit) return;
            // The command's time counts for one showing; the next falls back to m_fShowTime.
            m_fPendingShowTime = -1.0f;
            EnterState(kDisappearing);
            return;
        }
        case kDisappearing:
            m_fFadeTimer += seconds;
            if (m_fFadeTimer < m_fDisappearTime) return;
            ModifyGUIFlags(0, GUICtrl_Visible);
            EnterState(kIdle);
            return;
        default: return;
    }
}

// A phase of no length has no fraction: appearing counts as shown and
// disappearing as gone.
float CGUIBlackBar3::GetEffectiveAlpha() {
    float factor = 1.0f;
    if (m_nState == kAppearing) {
        // With 0.5 seconds elapsed of 2, appearing gives a factor of 0.25 and disappearing 0.75.
        factor = m_fAppearTime > 0.0f && m_fFadeTimer / m_fAppearTime <= 1.0f ? m_fFadeTimer / m_fAppearTime : 1.0f;
    } else if (m_nState == kDisappearing) {
        const float ratio = m_fDisappearTime > 0.0f ? m_fFadeTimer / m_fDisappearTime : 2.0f;
        factor = ratio <= 1.0f ? 1.0f - ratio : 0.0f;
    }
    return CGUIStaticText3::GetEffectiveAlpha() * factor;
}

// ---- Record ----

bool CGUIBlackBar3::Transfer(CRecordTransfer& t) {
    return t.Version() && t.Rect(m_rcViewport) && t.Int32(m_nAnchor) && GUIParts_Span(t, m_nMarginLeft) &&
           GUIParts_Span(t, m_nMarginRight) && GUIParts_Span(t, m_nMarginTop) &&
           GUIParts_Span(t, m_nMarginBottom) && t.Float(m_fShowTime) && t.Float(m_fAppearTime) &&
           t.Float(m_fDisappearTime);
}

bool CGUIBlackBar3::Write(CGFile* file) {
    if (!CGUIStaticText3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kBarVersion);
    return Transfer(t);
}

bool CGUIBlackBar3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIStaticText3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// ---- Properties ----

struct CGUIBlackBar3::Rows {
    static void Recalc(void* owner) { static_cast<CGUIBlackBar3*>(owner)->RecalcRect(); }
};

const CPropertyRowTable& CGUIBlackBar3::GetPropertyRows() {
    using R = TPropertyRows<CGUIBlackBar3>;
    using B = CGUIBlackBar3;
    // Rows that affect placement lay the bar out again after an edit. The three times need no such
    // step, because Update and GetEffectiveAlpha read them afresh on each call.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Black Bar properties"),
        R::Field<nEPT_Rect, &B::m_rcViewport>(u"m_rcViewport", u"Screen Area").Then(Rows::Recalc),
        EditRow_ShownAs(R::Field<nEPT_Int, &B::m_nAnchor>(u"m_nAnchor", u"Anchor"), nEPT_Enum).Then(Rows::Recalc),
        R::Field<nEPT_Int, &B::m_nMarginLeft>(u"m_nMarginLeft", u"Margin Left").Then(Rows::Recalc),
        R::Field<nEPT_Int, &B::m_nMarginRight>(u"m_nMarginRight", u"Margin Right").Then(Rows::Recalc),
        R::Field<nEPT_Int, &B::m_nMarginTop>(u"m_nMarginTop", u"Margin Top").Then(Rows::Recalc),
        R::Field<nEPT_Int, &B::m_nMarginBottom>(u"m_nMarginBottom", u"Margin Bottom").Then(Rows::Recalc),
        R::Field<nEPT_Float, &B::m_fShowTime>(u"m_fShowTime", u"Show Time"),
        R::Field<nEPT_Float, &B::m_fAppearTime>(u"m_fAppearTime", u"Appear Time"),
        R::Field<nEPT_Float, &B::m_fDisappearTime>(u"m_fDisappearTime", u"Disappear Time"),
        R::End(u"__Black Bar properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIBlackBar3, CGUIStaticText3, kEnumChoices)

}  // namespace KV3
