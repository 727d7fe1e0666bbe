// The odometer: a number on rolling digit wheels, rolled or spun towards
// its finish number.
#include "objects/CGOdometerLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"
#include "foundation/StrFunctions.h"
#include "objects/SecondStateStream.h"
#include "objects/TextKindSupport.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGColorEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

constexpr uint32_t kOdometerOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_WantTU;

// 10 to a whole power as an int, saturating where it leaves int32.
int32_t PowerOfTen(int32_t exponent) { return Math_TruncToInt(Math_PowInt(10.0f, exponent)); }

}  // namespace

CGOdometerLevelObject::CGOdometerLevelObject() : CGLevelObject(EGLevObjCLSID_Odometer) {
    m_nFlags |= kOdometerOwnFlags;
    m_nAvailableFlags |= kOdometerOwnFlags;
    SetName(u"odometer_");
}

CGOdometerLevelObject::~CGOdometerLevelObject() { CGOdometerLevelObject::CleanUp(); }

void CGOdometerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    switch (event->GetKind()) {
        case EGLEID_CmdStringEvent:
            if (auto* cmd = dynamic_cast<CGCmdStringEvent*>(event)) {
                m_strName.Assign(cmd->m_strCmdID);
                event->SetProcessed(true);
            }
            return;
        case EGLEID_CounterEvent:
            if (auto* counter = dynamic_cast<CGCounterEvent*>(event)) {
                if (counter->m_nOpCode == CGCounterEvent::kOpAdd) AddToFinish(counter->m_nValue);
                if (counter->m_nOpCode == CGCounterEvent::kOpSet) SetNumbers(counter->m_nValue, counter->m_nValue);
            }
            return;
        case EGLEID_ColorEvent:
            if (auto* colors = dynamic_cast<CGColorEvent*>(event)) ApplyColors(*colors);
            return;
        default:
            CGLevelObject::ExecuteEvent(event);
    }
}

void CGOdometerLevelObject::ApplyColors(CGColorEvent& event) {
    TextKind_ApplyColors(event, m_dwFontColor, m_dwGreyFontColor);
}

// 0 for a negative value or one above 10^N - 1 (computed in floats).
int32_t CGOdometerLevelObject::Bounded(int32_t value) const {
    const float limit = Math_PowInt(10.0f, m_nDigitCount) - 1.0f;
    if (static_cast<float>(value) > limit || value < 0) return 0;
    return value;
}

// Whether the wheels show the number as it is: 0 up to, not including,
// 10^N (whose digits would need one wheel more).
bool CGOdometerLevelObject::Showable(float number) const {
    return number >= 0.0f && number < Math_PowInt(10.0f, m_nDigitCount);
}

// The finish number held during a spin: 10^(N+3), saturated.
int32_t CGOdometerLevelObject::SpinMarker() const { return PowerOfTen(m_nDigitCount + 3); }

void CGOdometerLevelObject::SetFinishNumber(int32_t finish) {
    if (m_blDependentRotation) {
        m_nFinishNumber = Bounded(finish);
        return;
    }
    m_nTarget = Bounded(finish);
    m_nFinishNumber = SpinMarker();
    m_fSpinTime = kSpinSeconds;
}

void CGOdometerLevelObject::SetNumbers(int32_t current, int32_t finish) {
    if (m_blDependentRotation) {
        // A current number beyond the wheels would stay above every finish
        // number they can show, and the count would never move again.
        m_nFinishNumber = Bounded(finish);
        m_fCurNumber = static_cast<float>(Bounded(current));
        return;
    }
    m_nTarget = Bounded(finish);
    m_nFinishNumber = SpinMarker();
    if (current != finish) {
        m_fSpinTime = kSpinSeconds;
        return;
    }
    m_nFinishNumber = m_nTarget;
    m_fCurNumber = static_cast<float>(m_nTarget);
    m_fSpinTime = -1.0f;
}

// Sums wrap instead of overflowing; the bound brings them back anyway.
void CGOdometerLevelObject::AddToFinish(int32_t delta) {
    const int32_t from = m_blDependentRotation ? m_nFinishNumber : m_nTarget;
    SetFinishNumber(Math_AddWrapped(from, delta));
}

void CGOdometerLevelObject::SetDigitCount(int32_t count) {
    if (count > kMaxDigits) {
        GLog_Write(nullptr, u"CGOdometerLevelObject ->> \"%s\": digit count %d clamped to %d", m_strName.GetText(),
                   count, kMaxDigits);
        count = kMaxDigits;
    }
    m_nDigitCount = count;
}

bool CGOdometerLevelObject::Update(int32_t, float seconds) {
    if (static_cast<float>(m_nFinishNumber) <= m_fCurNumber) return true;
    m_fCurNumber += m_fRotateSpeed * seconds;
    if (m_blDependentRotation) return true;
    m_fSpinTime -= seconds;
    if (m_fSpinTime >= 0.0f) return true;
    m_nFinishNumber = m_nTarget;
    m_fCurNumber = static_cast<float>(m_nTarget);
    return true;
}

void CGOdometerLevelObject::RecreateFont() {
    m_pFont.Release();
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, u"CGOdometerLevelObject", m_strName.GetText()));
}

void* CGOdometerLevelObject::GetParamAddress(const char16_t* name) {
    return TextKind_ParamAddress(name, m_vPos, m_fAlpha);
}

CGVector3 CGOdometerLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

void CGOdometerLevelObject::CleanUp() {
    m_pFont.Release();
    m_vPos = {0.0f, 0.0f, 0.0f};
    m_fAlpha = 1.0f;
    CGLevelObject::CleanUp();
}

CGLevelObject* CGOdometerLevelObject::Duplicate() {
    auto* copy = new CGOdometerLevelObject();
    copy->m_vPos = m_vPos;
    copy->m_fAlpha = m_fAlpha;
    copy->m_fSpare = m_fSpare;
    copy->m_rcTextArea = m_rcTextArea;
    copy->m_dwFontColor = m_dwFontColor;
    copy->m_dwGreyFontColor = m_dwGreyFontColor;
    copy->m_dwFontTextParams = m_dwFontTextParams;
    copy->m_strName.Assign(m_strName);
    copy->m_strName.Append(u"_clone");
    copy->m_blDependentRotation = m_blDependentRotation;
    copy->m_nDigitCount = m_nDigitCount;
    copy->m_pFont.Assign(m_pFont.Peek());
    copy->m_strFontName.Assign(m_strFontName);
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

// Wheel k shows the k-th decimal digit d with its neighbours above and
// below, moved up by the turn u in wheel heights.
void CGOdometerLevelObject::DrawWheel(CGERenderer* renderer, int32_t k, float step, uint32_t color, float alpha) {
    const int32_t whole = Math_TruncToInt(m_fCurNumber);
    const int32_t modulus = PowerOfTen(k + 1);
    const int32_t divisor = PowerOfTen(k);
    const int32_t f = modulus > 0 ? whole % modulus : whole;
    const float v = static_cast<float>(f) / static_cast<float>(divisor > 0 ? divisor : 1);
    const int32_t d = Math_TruncToInt(v);
    const float u = m_blDependentRotation ? v - static_cast<float>(d)
                                          : m_fCurNumber - static_cast<float>(Math_TruncToInt(m_fCurNumber));
    const int32_t p = d == 0 ? 9 : d - 1;
    int32_t n = d + 1;
    int32_t a = d + 2;
    if (n > 9) {
        n = 0;
        a = 1;
    } else if (a > 9) {
        a = 0;
    }
    const float t = m_rcTextArea.top;
    const float h = m_rcTextArea.bottom - m_rcTextArea.top;
    const float x = m_rcTextArea.right - static_cast<float>(k) * step;
    const struct {
        int32_t digit;
        float y, factor;
    } rows[] = {{p, t - h * (1.0f + u), 1.0f - u / 2.0f},
                {d, t - h * u, 1.0f},
                {n, t + h * (1.0f - u), 0.5f + u / 2.0f},
                {a, t + h * (2.0f - u), u / 2.0f}};
    CGImgFontR* font = m_pFont.Peek();
    for (const auto& row : rows) {
        CGString text;
        text.AppendInt(row.digit);
        font->DrawText(renderer, text.GetText(), text.GetLength(), x, row.y, 0.0f,
                       ColorARGB_ScaleAlpha(color, alpha * row.factor), m_dwFontTextParams);
    }
}

bool CGOdometerLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pFont) return false;
    TextKind_BeginDraw(renderer, TextKind_Placement(*this, m_vPos));
    const uint32_t color = (m_nUserExecFlags & kGreyUserFlag) ? m_dwGreyFontColor : m_dwFontColor;
    const float alpha = GetEffectiveAlpha() * m_fAlpha;
    if (m_nDigitCount > 0) {
        const float step = static_cast<float>(
            Math_TruncToInt((m_rcTextArea.right - m_rcTextArea.left) / static_cast<float>(m_nDigitCount)));
        for (int32_t k = 0; k < m_nDigitCount; ++k) DrawWheel(renderer, k, step, color, alpha);
    }
    renderer->PopWorldMatrix();
    return true;
}

bool CGOdometerLevelObject::HitTest(float x, float y, float* z) {
    return TextKind_HitTest(m_rcTextArea, m_vPos, x, y, z, GetZ());
}

bool CGOdometerLevelObject::GetRect(CGRect& out, bool world) {
    out = TextKind_Moved(m_rcTextArea, world ? GetWorldPosition() : m_vPos);
    return true;
}

// The fields after the version word; the numbers come from version 2 on
// (always in a state). Saving during a spin stores the spin's target.
bool CGOdometerLevelObject::TransferOwn(CRecordTransfer& t, bool all) {
    int32_t digits = m_nDigitCount;
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Float(m_fAlpha);
    t.String(m_strFontName);
    t.Float(m_fSpare);
    t.UInt32(m_dwFontColor);
    t.UInt32(m_dwFontTextParams);
    t.UInt32(m_dwGreyFontColor);
    t.Rect(m_rcTextArea);
    t.Int32(digits);
    t.Bool(m_blDependentRotation);
    if (!t.Ok()) return false;
    if (t.IsReading()) SetDigitCount(digits);
    if (!(all || t.From(2))) return true;
    int32_t finish = t.IsReading() ? 0 : SavedFinish();
    t.Float(m_fCurNumber);
    t.Int32(finish);
    if (!t.Ok()) return false;
    // The number read is also the target a spin lands on, bounded as a set
    // target is, so the first update after a load keeps a number the wheels
    // can show and ends a saved spin's large number on 0. A rolling count
    // rolls to the bounded number.
    if (t.IsReading()) {
        m_nTarget = Bounded(finish);
        m_nFinishNumber = m_blDependentRotation ? m_nTarget : finish;
        m_fSpinTime = 0.0f;
        // A current number the wheels cannot show (negative, or more digits
        // than they have) would stay above every finish number: the
        // odometer rests on its bounded finish instead.
        if (!Showable(m_fCurNumber)) m_fCurNumber = static_cast<float>(m_nTarget);
        // A spin saved once its number had reached or passed its target (a
        // count going down, or the last moments of a spin) holds a target
        // not above the current number, where an update would leave the
        // wheels: it goes on with the spin's own finish number instead, so
        // the first update lands it on the target.
        if (!m_blDependentRotation && static_cast<float>(finish) < m_fCurNumber) m_nFinishNumber = SpinMarker();
    }
    return true;
}

bool CGOdometerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && TransferOwn(t, true);
}

bool CGOdometerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    m_fCurNumber = 0.0f;
    m_nFinishNumber = 0;
    if (!(t.Version() && TransferOwn(t, false))) return false;
    OnLanguageChanged();
    return true;
}

bool CGOdometerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    if (!(t.Version() && TransferOwn(t, true))) return false;
    OnLanguageChanged();
    return SecondState_Write(second, kStateVersion);
}

bool CGOdometerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                      bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!(t.Version() && TransferOwn(t, true))) return false;
    return SecondState_Read(second);
}

const SEditChoices* CGOdometerLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGLevelObject::FindFlags(name);
}

struct CGOdometerLevelObject::Rows {
    static void Refont(void* owner) { static_cast<CGOdometerLevelObject*>(owner)->RecreateFont(); }
    static int32_t Finish(CGOdometerLevelObject& o) { return o.m_nFinishNumber; }
    static void SetFinish(CGOdometerLevelObject& o, int32_t value) { o.SetFinishNumber(value); }
    static int32_t Digits(CGOdometerLevelObject& o) { return o.m_nDigitCount; }
    static void SetDigits(CGOdometerLevelObject& o, int32_t value) { o.SetDigitCount(value); }
};

const CPropertyRowTable& CGOdometerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGOdometerLevelObject>;
    using T = TTextKindRows<CGOdometerLevelObject>;
    using O = CGOdometerLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Odometer Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Float, &O::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font name").Then(Rows::Refont),
        R::Field<nEPT_Rect, &O::m_rcTextArea>(u"m_rcTextArea", u"Text Area"),
        T::Color<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::Color<&O::m_dwGreyFontColor>(u"m_dwGreyFontColor", u"Grey Font color"),
        T::Mask<&O::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors"),
        R::Field<nEPT_Float, &O::m_fRotateSpeed>(u"m_fRotateSpeed", u"Rotate Speed"),
        R::Access<nEPT_Int, Rows::Digits, Rows::SetDigits>(u"m_nDigitCount", u"Digit Count"),
        R::Field<nEPT_Bool, &O::m_blDependentRotation>(u"m_blDependentRotation", u"Dependent Rotation"),
        R::Field<nEPT_Float, &O::m_fCurNumber>(u"m_fCurNumber", u"Current Number"),
        R::Access<nEPT_Int, Rows::Finish, Rows::SetFinish>(u"m_nFinishNumber", u"Finish Number"),
        R::End(u"__Odometer Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
