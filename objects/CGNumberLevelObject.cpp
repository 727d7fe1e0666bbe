// The number: one integer in a range, drawn in a bitmap font, completing
// itself at its true value.
#include "objects/CGNumberLevelObject.h"

#include <algorithm>

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "objects/SecondStateStream.h"
#include "objects/TextKindSupport.h"
#include "render/CGImgFontR.h"
#include "scene/CGEvent.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

constexpr uint32_t kNumberOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
// The completion flags are available but not among the flags set at the start, so a new number
// begins uncompleted and SetValue can complete it later.
constexpr uint32_t kNumberOwnAvailable = kNumberOwnFlags | kLevObjCompletionFlags;

}  // namespace

// Passes true for drawsEmpty, so the line goes to the font even while m_strText is empty, as it is
// until the first SetValue.
CGNumberLevelObject::CGNumberLevelObject() : CGFontLineLevelObject(EGLevObjCLSID_Number, true) {
    m_nFlags |= kNumberOwnFlags;
    m_nAvailableFlags |= kNumberOwnAvailable;
    SetName(u"number_");
}

CGNumberLevelObject::~CGNumberLevelObject() { CGNumberLevelObject::CleanUp(); }

void CGNumberLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_CounterEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    // The kind alone isn't relied on: an event of this kind that isn't a CGCounterEvent is
    // ignored, and doesn't reach the base either.
    if (auto* counter = dynamic_cast<CGCounterEvent*>(event)) Count(*counter);
}

void CGNumberLevelObject::Count(CGCounterEvent& event) {
    event.SetProcessed(true);
    // Must come before SetValue, which skips the true-value test while the mark is set. An
    // operation other than add or set changes no value but still clears the mark.
    m_blTested = 0;
    if (event.m_nOpCode == CGCounterEvent::kOpAdd) {
        // Wrapping addition: the range brings the sum back anyway.
        SetValue(Math_AddWrapped(m_nValue, event.m_nValue));
    } else if (event.m_nOpCode == CGCounterEvent::kOpSet) {
        SetValue(event.m_nValue);
    }
}

// Looped: the remainder of the distance from lo by the range's size moves
// the value back into the range; a range of size 0 gives lo. Clamped:
// raised to lo, then lowered to hi. Distances are taken in 64 bits.
int32_t CGNumberLevelObject::Normalise(int32_t value) const {
    // Worked in 64 bits because the size of the full 32-bit range, hi - lo + 1, doesn't fit in 32.
    const int64_t lo = m_nMinValue;
    const int64_t hi = m_nMaxValue;
    const int64_t v = value;
    if (!m_blLooped) return static_cast<int32_t>(std::min(std::max(v, lo), hi));
    const int64_t size = hi - lo + 1;
    // Happens when the maximum is one below the minimum; without this the remainder would divide
    // by zero.
    if (size == 0) return m_nMinValue;
    // The remainder takes the sign of v - lo. In 0 to 9 the size is 10, so 12 gives d = 2 and the
    // result 2, while -3 gives d = -3 and the result 9 + 1 - 3 = 7.
    const int64_t d = (v - lo) % size;
    // Needed below the range: in 0 to 9, -10 gives d = 0, and the last formula would return 10,
    // one past the maximum.
    if (d == 0) return m_nMinValue;
    if (v > hi) return static_cast<int32_t>(lo + d);
    if (v < lo) return static_cast<int32_t>(hi + 1 + d);
    return value;
}

// Value, text and rectangle change together here, so changes to the value should come through this
// method and not write m_nValue alone.
void CGNumberLevelObject::SetValue(int32_t value) {
    m_nValue = Normalise(value);
    m_strText.Assign(u"");
    m_strText.AppendInt(m_nValue);
    // Without a font there is nothing to measure, and the rectangle keeps its last size.
    if (CGImgFontR* font = m_pFont.Peek()) {
        // The rectangle is centred on the position. Halves are whole numbers, so a width of 25
        // gives -12 to 12.
        const int32_t halfWidth = font->GetTextWidth(m_strText.GetText(), m_strText.GetLength()) >> 1;
        const int32_t halfHeight = font->GetLineHeight() >> 1;
        m_rcText = {static_cast<float>(-halfWidth), static_cast<float>(-halfHeight), static_cast<float>(halfWidth),
                    static_cast<float>(halfHeight), 0.0f};
    }
    // Later calls, such as a font refresh or a range edit, leave the completion flags alone until
    // Count clears the mark.
    if (m_blTested) return;
    m_blTested = 1;
    // With the defaults this can't match: the true value -1 lies outside 0 to 9, so a number
    // completes only once a reachable true value is set.
    if (m_nTrueValue == m_nValue) {
        SetFlags(kLevObjCompletionFlags, 0);
    } else {
        SetFlags(0, kLevObjCompletionFlags);
    }
}

void CGNumberLevelObject::RefreshText() {
    // Setting the same value again rebuilds the text and measures it with the new font. Without a
    // frame nothing changes.
    if (LookUpFont(u"CGNumberLevelObject")) SetValue(m_nValue);
}

void CGNumberLevelObject::RecreateFont() {
    // Released first because LookUpFont keeps the old font when there is no frame; this way none
    // is left in that case.
    m_pFont.Release();
    LookUpFont(u"CGNumberLevelObject");
}

// Position, alpha, names, text and looping keep their values.
void CGNumberLevelObject::CleanUp() {
    // The values below repeat the header's initialisers and should be kept in step with them.
    ResetLook();
    m_nValue = 0;
    m_nMinValue = 0;
    m_nMaxValue = 9;
    m_nTrueValue = -1;
    m_blTested = 0;
    CGLevelObject::CleanUp();
}

CGLevelObject* CGNumberLevelObject::Duplicate() {
    auto* copy = new CGNumberLevelObject();
    CopyLineTo(*copy);
    // Text and value are copied directly, not through SetValue, which would run the true-value
    // test on the copy and set its mark.
    copy->m_strText.Assign(m_strText);
    copy->m_nValue = m_nValue;
    copy->m_nTrueValue = m_nTrueValue;
    copy->m_nMinValue = m_nMinValue;
    copy->m_nMaxValue = m_nMaxValue;
    copy->m_blLooped = m_blLooped;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

// The record's fields after its version word; a state reader holds its
// own version 1 and takes every field.
bool CGNumberLevelObject::TransferOwn(CRecordTransfer& t) {
    // Serves reading and writing alike, so the order of these lines is the layout of both the
    // record and the state. Single results are not looked at; Ok reports at the end whether all
    // went well.
    t.Vector3(m_vPos);
    t.Float(m_fAlpha);
    t.String(m_strFontName);
    t.String(m_strName);
    t.UInt32(m_dwFontColor);
    t.UInt32(m_dwFontTextParams);
    t.Int32(m_nMinValue);
    t.Int32(m_nMaxValue);
    t.Int32(m_nValue);
    t.Int32(m_nTrueValue);
    return t.Ok();
}

bool CGNumberLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The two bytes stay outside TransferOwn because older records lack them and Load must be able
    // to skip them.
    return t.Version() && TransferOwn(t) && t.Bool(m_blTested) && t.Bool(m_blLooped);
}

bool CGNumberLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && TransferOwn(t))) return false;
    // Cleared first so that an older record doesn't leave this object's previous bytes in place:
    // version 1 ends with both 0, version 2 reads the tested byte and leaves looping off.
    m_blTested = 0;
    m_blLooped = 0;
    if (t.From(2) && !t.Bool(m_blTested)) return false;
    if (t.From(3) && !t.Bool(m_blLooped)) return false;
    // Has to come last, as it normalises the value with the range and the looping just read. A
    // tested byte loaded as 1 keeps this from running the true-value test again.
    RefreshText();
    return true;
}

bool CGNumberLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    // Both bytes are written whatever the version, so LoadState reads them without From tests.
    if (!(t.Version() && TransferOwn(t) && t.Bool(m_blTested) && t.Bool(m_blLooped))) return false;
    return SecondState_Write(second, kStateVersion);
}

bool CGNumberLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!(t.Version() && TransferOwn(t) && t.Bool(m_blTested) && t.Bool(m_blLooped))) return false;
    return SecondState_Read(second);
}

struct CGNumberLevelObject::Rows {
    static void Refresh(void* owner) { static_cast<CGNumberLevelObject*>(owner)->RefreshText(); }
    // Run after a bound is edited, to bring the held value into the new range. With the value 7
    // and the maximum lowered to 5 from a minimum of 0, it becomes 5 when clamped, or 7 % 6 = 1
    // when looped.
    static void Renormalise(void* owner) {
        auto* number = static_cast<CGNumberLevelObject*>(owner);
        number->SetValue(number->m_nValue);
    }
    static int32_t Value(CGNumberLevelObject& o) { return o.m_nValue; }
    static void SetValue(CGNumberLevelObject& o, int32_t value) { o.SetValue(value); }
};

const CPropertyRowTable& CGNumberLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGNumberLevelObject>;
    using T = TTextKindRows<CGNumberLevelObject>;
    using O = CGNumberLevelObject;
    // Most rows write their field directly and let the Then callback bring the rest up to date.
    // The value row goes through Rows::SetValue instead, so an edit is normalised and the text
    // rebuilt in one step.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Number Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Float, &O::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font name").Then(Rows::Refresh),
        T::Color<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::Mask<&O::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors").Then(Rows::Refresh),
        R::Field<nEPT_Int, &O::m_nMinValue>(u"m_nMinValue", u"Min value").Then(Rows::Renormalise),
        R::Field<nEPT_Int, &O::m_nMaxValue>(u"m_nMaxValue", u"Max value").Then(Rows::Renormalise),
        R::Access<nEPT_Int, Rows::Value, Rows::SetValue>(u"m_nValue", u"Value"),
        R::Field<nEPT_Int, &O::m_nTrueValue>(u"m_nTrueValue", u"True Value").Then(Rows::Renormalise),
        R::Field<nEPT_Bool, &O::m_blLooped>(u"m_blLooped", u"Looped"),
        R::End(u"__Number Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
