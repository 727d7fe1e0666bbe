/*
 * Plays a list of timed subtitle entries and exposes them to the property editor and the record
 * format. Restart and SeekTime choose an entry through SetPhase, SelectSubtitle wraps its text
 * into the one shared text block, and Update advances the clock and derives m_fFade, which both
 * render paths multiply into the alpha. m_nCurrent links these steps and is -1 once the layer goes
 * idle. Entries refer to text styles by index, and a style's text can be drawn only after Localize
 * has resolved its font, so a layer that was just read needs LoadResources or Localize first.
 */
#include "movie/CGSubtitlesMovieLayer.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/CGTextMovieLayer.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr uint32_t kFrameColor = 0xffffffffu;
constexpr uint32_t kStrokeColor = 0xff000000u;
constexpr uint32_t kBlockFlags = kTextBlockCenterX | kTextBlockCenterY;
// An entry's or style's present flag.
constexpr uint32_t kMinEntryBytes = 4;

// Reads an item without taking a reference. An index for which the array gives no slot comes back
// as null, and the playback code uses that null to notice the end of the list. The const_cast only
// serves the call to GetItemAddress; nothing is changed through it.
template <class T>
T* PeekAt(const CGRefArray<T>& array, int32_t index) {
    T* const* slot = const_cast<CGRefArray<T>&>(array).GetItemAddress(index);
    return slot ? *slot : nullptr;
}

// A list of records each behind an int32 present flag; entries whose flag
// is 0 are skipped on reading.
template <class T>
bool TransferEntries(CRecordTransfer& t, CGRefArray<T>& list) {
    int32_t count = list.GetCount();
    return t.List(count, kMinEntryBytes, [&](int32_t i) {
        bool present = true;
        // Writing uses the peeked entry without a test because the lists hold no nulls:
        // AddSubtitle and AddTextStyle refuse them, and reading adds only new objects. present
        // stays true here, so each entry goes out with its flag set.
        if (t.IsWriting()) return t.Optional(present, [&] { return PeekAt(list, i)->Write(&t.File()); });
        CGCountedRef<T> entry;
        // This local reference owns the new object until the list takes its own. If the read fails
        // or the flag is 0, the object is dropped when the reference goes out of scope.
        entry.Adopt(new T());
        if (!t.Optional(present, [&] { return entry->Read(&t.File()); })) return false;
        if (present) list.Add(entry.Peek());
        return true;
    });
}

}  // namespace

// The phase starts as Phase_Advance and the fade as 0, so nothing is drawn until Restart or
// SeekTime has selected an entry.
CGSubtitlesMovieLayer::CGSubtitlesMovieLayer() : CGVisualMovieLayer(MovieLayer_Subtitles) {
    m_strID.Assign(u"subtitles_");
}

CGSubtitlesMovieLayer::~CGSubtitlesMovieLayer() = default;

// Accessors for the rows that need more than a plain field copy. A setter that returns false has
// left the layer unchanged.
struct CGSubtitlesMovieLayer::Rows {
    static CGRect TextArea(CGSubtitlesMovieLayer& layer) { return layer.m_rcTextArea; }
    // The width of the area is also the wrap width, so the current lines have to be wrapped again
    // after a change.
    static void SetTextArea(CGSubtitlesMovieLayer& layer, const CGRect& area) {
        layer.m_rcTextArea = area;
        layer.Localize();
    }
    static bool TextParams(CGSubtitlesMovieLayer& layer, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(layer.m_dwFontTextParams));
        return true;
    }
    static bool SetTextParams(CGSubtitlesMovieLayer& layer, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        layer.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        layer.Localize();
        return true;
    }
    static float ShadeAlpha(CGSubtitlesMovieLayer& layer) { return layer.m_fShadePlaneAlpha; }
    // Clamps to 0..1: 1.5 is stored as 1 and -0.2 as 0. Draw multiplies the result by the layer's
    // alpha.
    static void SetShadeAlpha(CGSubtitlesMovieLayer& layer, float alpha) {
        layer.m_fShadePlaneAlpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    }
    static bool ShadePlane(CGSubtitlesMovieLayer& layer, CEditParamValue& value) {
        value.SetObjectRef(layer.m_pShadePlaneGeom.Peek());
        return true;
    }
    static bool SetShadePlane(CGSubtitlesMovieLayer& layer, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        // A null object is accepted and removes the shade plane; an object of another class is
        // refused. The cast gives null in both cases, so the value itself has to be tested to tell
        // them apart.
        if (value.m_Object && !geometry) return false;
        layer.SetShadePlane(geometry);
        return true;
    }
    static bool Length(CGSubtitlesMovieLayer& layer, CEditParamValue& value) {
        value.SetFloat(layer.GetTotalLength());
        return true;
    }
};

// The row names are also the keys that the array, flag and class ID methods below compare against,
// so a renamed row has to be renamed there too. The two array rows carry only a name and a type,
// their contents going through the array methods. SubLength has a getter and no setter.
const CPropertyRowTable& CGSubtitlesMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGSubtitlesMovieLayer>;
    using L = CGSubtitlesMovieLayer;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Subtitle Movie Layer"),
        R::Field<nEPT_Vector3, &L::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &L::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &L::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &L::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Access<nEPT_Rect, Rows::TextArea, Rows::SetTextArea>(u"m_rcTextArea", u"Text area rect"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::TextParams, Rows::SetTextParams>(u"m_dwFontTextParams",
                                                                                     u"Text anchors")),
        R::Field<nEPT_Bool, &L::m_blDrawRect>(u"m_blDrawRect", u"Draw rect"),
        R::Field<nEPT_Float, &L::m_fTimeFadeIn>(u"m_fTimeFadeIn", u"FadeIn"),
        R::Field<nEPT_Float, &L::m_fTimeFadeOut>(u"m_fTimeFadeOut", u"FadeOut"),
        R::Access<nEPT_Float, Rows::ShadeAlpha, Rows::SetShadeAlpha>(u"m_fShadePlaneAlpha", u"Shade Plane Alpha"),
        R::Custom<nEPT_Object, Rows::ShadePlane, Rows::SetShadePlane>(u"m_pShadePlaneGeom", u"Shade Plane Geometry"),
        R::Plain(u"m_arrSubtitles", nEPT_Array, u"Subtitles Array"),
        R::Plain(u"m_arrTextStyles", nEPT_Array, u"Text Styles Array"),
        R::Custom<nEPT_Float, Rows::Length>(u"SubLength", u"Subtitles Length(Read Only)"),
        R::End(u"__Subtitle Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Names the class that the shade plane row accepts, matching the cast in its setter.
int32_t CGSubtitlesMovieLayer::GetPropertyClassID(const char16_t* name) {
    if (Str_IsName(name, u"m_pShadePlaneGeom")) return CGExpSimpleGeometryR::kClassID;
    return CGVisualMovieLayer::GetPropertyClassID(name);
}

// The three flag methods borrow the text layer's choices, which works because both layers use the
// same property name, m_dwFontTextParams. Other names give null there and go on to the base class.
int32_t CGSubtitlesMovieLayer::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = CGTextMovieLayer::FindTextFlags(name);
    return choices ? choices->count : CGVisualMovieLayer::GetFlagCount(name);
}

const char16_t* const* CGSubtitlesMovieLayer::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = CGTextMovieLayer::FindTextFlags(name);
    return choices ? choices->names : CGVisualMovieLayer::GetFlagNames(name);
}

const int32_t* CGSubtitlesMovieLayer::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = CGTextMovieLayer::FindTextFlags(name);
    return choices ? choices->values : CGVisualMovieLayer::GetFlagValues(name);
}

// ---- the two lists ----

int32_t CGSubtitlesMovieLayer::GetArrayElementType(const char16_t* name) {
    if (Str_IsName(name, u"m_arrSubtitles") || Str_IsName(name, u"m_arrTextStyles")) return nEPT_Object;
    return CGVisualMovieLayer::GetArrayElementType(name);
}

int32_t CGSubtitlesMovieLayer::GetArraySize(const char16_t* name) {
    if (Str_IsName(name, u"m_arrSubtitles")) return m_arrSubtitles.GetCount();
    if (Str_IsName(name, u"m_arrTextStyles")) return m_arrTextStyles.GetCount();
    return CGVisualMovieLayer::GetArraySize(name);
}

// Fails for an index without an entry and leaves the value untouched in that case.
bool CGSubtitlesMovieLayer::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CEditParams* element = nullptr;
    if (Str_IsName(name, u"m_arrSubtitles")) {
        element = PeekSubtitle(index);
    } else if (Str_IsName(name, u"m_arrTextStyles")) {
        element = PeekTextStyle(index);
    } else {
        return CGVisualMovieLayer::GetArrayElement(name, index, value);
    }
    if (!element) return false;
    value.SetObjectRef(element);
    return true;
}

// Returns the index of the appended element, or -1 when the list did not take it. The local
// reference lets go on return, which leaves the list's reference to keep the element alive.
int32_t CGSubtitlesMovieLayer::AddNewArrayElement(const char16_t* name) {
    if (Str_IsName(name, u"m_arrSubtitles")) {
        CGCountedRef<CGSubtitle> entry;
        entry.Adopt(new CGSubtitle());
        return AddSubtitle(entry.Peek()) ? m_arrSubtitles.GetCount() - 1 : -1;
    }
    if (Str_IsName(name, u"m_arrTextStyles")) {
        CGCountedRef<CGTextStyle> style;
        style.Adopt(new CGTextStyle());
        return AddTextStyle(style.Peek()) ? m_arrTextStyles.GetCount() - 1 : -1;
    }
    return CGVisualMovieLayer::AddNewArrayElement(name);
}

bool CGSubtitlesMovieLayer::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (Str_IsName(name, u"m_arrSubtitles")) return RemoveSubtitleAt(index);
    if (Str_IsName(name, u"m_arrTextStyles")) return m_arrTextStyles.RemoveAt(index);
    return CGVisualMovieLayer::RemoveArrayElement(name, index);
}

bool CGSubtitlesMovieLayer::ClearArray(const char16_t* name) {
    if (Str_IsName(name, u"m_arrSubtitles")) {
        m_arrSubtitles.Free();
        return true;
    }
    if (Str_IsName(name, u"m_arrTextStyles")) {
        m_arrTextStyles.Free();
        return true;
    }
    return CGVisualMovieLayer::ClearArray(name);
}

bool CGSubtitlesMovieLayer::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (Str_IsName(name, u"m_arrSubtitles")) return m_arrSubtitles.Swap(i, j);
    if (Str_IsName(name, u"m_arrTextStyles")) return m_arrTextStyles.Swap(i, j);
    return CGVisualMovieLayer::SwapArrayElements(name, i, j);
}

CGSubtitle* CGSubtitlesMovieLayer::PeekSubtitle(int32_t index) const { return PeekAt(m_arrSubtitles, index); }

CGTextStyle* CGSubtitlesMovieLayer::PeekTextStyle(int32_t index) const { return PeekAt(m_arrTextStyles, index); }

bool CGSubtitlesMovieLayer::AddSubtitle(CGSubtitle* entry) { return entry && m_arrSubtitles.Add(entry); }

bool CGSubtitlesMovieLayer::AddTextStyle(CGTextStyle* style) { return style && m_arrTextStyles.Add(style); }

bool CGSubtitlesMovieLayer::RemoveSubtitleAt(int32_t index) { return m_arrSubtitles.RemoveAt(index); }

// Carries the entry along by swapping neighbours, which keeps the order of the others. With A B C
// D, moving 0 to 2 gives B C A D. A target beyond the end is cut to the last index, so moving 3 to
// 9 in that list becomes 3 to 3 and the loop does nothing.
void CGSubtitlesMovieLayer::MoveSubtitle(int32_t from, int32_t to) {
    const int32_t count = m_arrSubtitles.GetCount();
    if (from < 0 || from >= count || to < 0 || from == to) return;
    if (to > count - 1) to = count - 1;
    const int32_t step = to > from ? 1 : -1;
    for (int32_t i = from; i != to; i += step) m_arrSubtitles.Swap(i, i + step);
}

// Delay blocks count like texts. The fades add nothing, since they lie within each entry's show
// delay.
float CGSubtitlesMovieLayer::GetTotalLength() const {
    float total = 0.0f;
    for (const CGSubtitle* entry : m_arrSubtitles) total += entry->m_fShowDelay;
    return total;
}

float CGSubtitlesMovieLayer::GetSubtitleLength(int32_t index) const {
    const CGSubtitle* entry = PeekSubtitle(index);
    return entry ? entry->m_fShowDelay : 0.0f;
}

const char16_t* CGSubtitlesMovieLayer::GetSubtitleLocID(int32_t index) const {
    const CGSubtitle* entry = PeekSubtitle(index);
    return entry ? entry->m_strLocID.GetText() : nullptr;
}

const char16_t* CGSubtitlesMovieLayer::GetSubtitleText(int32_t index) const {
    const CGSubtitle* entry = PeekSubtitle(index);
    return entry ? entry->m_strText.GetText() : nullptr;
}

bool CGSubtitlesMovieLayer::IsDelayBlock(int32_t index) const {
    const CGSubtitle* entry = PeekSubtitle(index);
    return entry && entry->m_blDelayBlock;
}

void CGSubtitlesMovieLayer::SetShadePlane(CGExpSimpleGeometryR* geometry) { m_pShadePlaneGeom.Assign(geometry); }

// ---- alpha, texts and clock ----

void CGSubtitlesMovieLayer::SetHostAlpha(float alpha) {
    CGVisualMovieLayer::SetHostAlpha(alpha);
    if (m_pShadePlaneGeom) m_pShadePlaneGeom->SetAlpha(alpha);
}

void CGSubtitlesMovieLayer::SetHostColor(uint32_t color) {
    if (m_pShadePlaneGeom) m_pShadePlaneGeom->SetColor(color);
}

// GetFont hands over a reference and SetFont takes its own, so the one from GetFont is released
// afterwards. A style whose font is not found keeps the font it had.
void CGSubtitlesMovieLayer::ResolveFonts() {
    for (CGTextStyle* style : m_arrTextStyles) {
        CGImgFontR* font = GetFont(style->m_strFontName.GetText());
        if (!font) continue;
        style->SetFont(font);
        font->Release();
    }
}

// The old lines are cleared only once a font is known. On failure they stay in the block, but Draw
// tests the same style and font and does not reach them.
bool CGSubtitlesMovieLayer::WrapEntry(const CGSubtitle& entry) {
    const CGTextStyle* style = PeekTextStyle(entry.m_nTextStyleIndex);
    if (!style || !style->PeekFont()) return false;
    m_TextBlock.ClearLines();
    m_TextBlock.Wrap(style->PeekFont(), entry.m_strText.GetText());
    return true;
}

// The order matters: wrapping needs the font, the width and the localised text, so the current
// entry is wrapped last. The other entries only get their text here and are wrapped when
// SelectSubtitle reaches them.
void CGSubtitlesMovieLayer::Localize() {
    ResolveFonts();
    m_TextBlock.SetWidth(m_rcTextArea.right - m_rcTextArea.left);
    for (CGSubtitle* entry : m_arrSubtitles) entry->m_strText.Assign(LocalizeText(entry->m_strLocID.GetText()));
    const CGSubtitle* current = PeekSubtitle(m_nCurrent);
    if (current && !current->m_blDelayBlock) WrapEntry(*current);
}

// Makes the entry current and prepares its lines. It fails only when there is no such entry,
// leaving m_nCurrent as it was; a missing style or font still counts as success, so the entry
// takes up its time without showing text.
bool CGSubtitlesMovieLayer::SelectSubtitle(int32_t index) {
    const CGSubtitle* entry = PeekSubtitle(index);
    if (!entry) return false;
    if (entry->m_blDelayBlock) {
        m_TextBlock.ClearLines();
    } else {
        WrapEntry(*entry);
    }
    m_nCurrent = index;
    return true;
}

// Sorts a time within an entry into a phase and, for an existing entry, also stores it as the
// entry time. With a length of 5 and fades of 0.5, times up to 0.5 fade in, times below 4.5 are
// shown and the rest up to 5 fade out. A time outside the entry gives Phase_Advance, except for a
// delay block, which is Phase_Delay whatever the time.
int32_t CGSubtitlesMovieLayer::GetPhaseAt(float time, int32_t index) {
    const CGSubtitle* entry = PeekSubtitle(index);
    if (!entry) return Phase_Advance;
    m_fEntryTime = time;
    const float length = entry->m_fShowDelay;
    if (entry->m_blDelayBlock) return Phase_Delay;
    if (time < 0.0f || time >= length) return Phase_Advance;
    // Tested before the fade-out, so in an entry shorter than both fades together the fade-in wins
    // where they overlap.
    if (time <= m_fTimeFadeIn) return Phase_FadeIn;
    if (time < length - m_fTimeFadeOut) return Phase_Shown;
    return Phase_FadeOut;
}

// Enters a phase and returns the one in force afterwards. Phase_Advance is never stored by this
// method: it is resolved to the phase of the next entry that lasts, or to idle after the last one.
// The time counts only for that step.
int32_t CGSubtitlesMovieLayer::SetPhase(int32_t phase, float time) {
    // Advancing past entries that end at once runs as a loop, not a
    // recursion, so long runs of empty entries cannot exhaust the stack.
    while (phase == Phase_Advance) {
        if (!SelectSubtitle(m_nCurrent + 1)) {
            phase = Phase_Idle;
            break;
        }
        phase = GetPhaseAt(time, m_nCurrent);
        // The given time belongs to the first entry tried; those after it start from 0. With text
        // lengths 0, 0 and 5, a restart passes over the first two and ends at index 2 in its
        // fade-in.
        time = 0.0f;
    }
    switch (phase) {
        case Phase_Idle:
            m_fFade = 0.0f;
            // With -1 no entry is found, so Update stands still, and the next advance begins again
            // at entry 0.
            m_nCurrent = -1;
            m_TextBlock.ClearLines();
            break;
        case Phase_FadeIn:
        case Phase_Delay: m_fFade = 0.0f; break;
        case Phase_Shown:
        case Phase_FadeOut: m_fFade = 1.0f; break;
        // A value that is no phase changes nothing.
        default: return m_nPhase;
    }
    m_nPhase = phase;
    return m_nPhase;
}

// m_nCurrent has to be -1 before the advance, because SetPhase selects the entry after it.
void CGSubtitlesMovieLayer::Restart() {
    m_fTotalTime = 0.0f;
    m_fEntryTime = 0.0f;
    m_fFade = 0.0f;
    m_nCurrent = -1;
    SetPhase(Phase_Advance, 0.0f);
}

// Finds the entry whose span contains the time. A span includes its start but not its end: with
// lengths 5, 2 and 3, a time of 6 gives entry 1 at 1 second, and a time of 5 gives entry 1 at 0.
// Entries of no length are never matched.
bool CGSubtitlesMovieLayer::SeekTime(float t) {
    float start = 0.0f;
    for (int32_t i = 0; i < m_arrSubtitles.GetCount(); ++i) {
        const float length = PeekSubtitle(i)->m_fShowDelay;
        if (start <= t && t < start + length) {
            m_fEntryTime = t - start;
            // One before the target, since SetPhase steps forward by one before it selects.
            m_nCurrent = i - 1;
            SetPhase(Phase_Advance, t - start);
            m_fTotalTime = t;
            return true;
        }
        start += length;
    }
    // A time before the start or at or past the end makes the layer idle and leaves m_fTotalTime
    // alone.
    SetPhase(Phase_Idle, 0.0f);
    return false;
}

// Advances both clocks and the fade of the current entry. Without a current entry the clocks do
// not run, so an idle layer stays idle until Restart or SeekTime.
void CGSubtitlesMovieLayer::Update(float dt) {
    const CGSubtitle* entry = PeekSubtitle(m_nCurrent);
    if (!entry) return;
    m_fTotalTime += dt;
    m_fEntryTime += dt;
    const float length = entry->m_fShowDelay;
    if (length < m_fEntryTime) {
        // Seeking by the total time carries the overshoot into the next entry: after an entry of 5
        // seconds, a total of 5.1 starts the next one at 0.1. The same call makes the layer idle
        // after the last entry.
        SeekTime(m_fTotalTime);
        return;
    }
    // A fade of no length is complete at once instead of dividing by zero.
    if (m_nPhase == Phase_FadeIn) {
        m_fFade = m_fTimeFadeIn > 0.0f ? m_fEntryTime / m_fTimeFadeIn : 1.0f;
        // The quotient can pass 1 on this step, for example 0.6 / 0.5 = 1.2; entering Phase_Shown
        // sets the fade back to exactly 1.
        if (m_fEntryTime > m_fTimeFadeIn) SetPhase(Phase_Shown, 0.0f);
        return;
    }
    // Entering the fade-out sets the fade to 1, and the block below then computes the real value
    // in the same update. With a length of 5, a fade-out of 0.5 and an entry time of 4.75 that is
    // 0.25 / 0.5 = 0.5.
    if (m_nPhase == Phase_Shown && length - m_fTimeFadeOut < m_fEntryTime) SetPhase(Phase_FadeOut, 0.0f);
    if (m_nPhase == Phase_FadeOut) {
        m_fFade = m_fTimeFadeOut > 0.0f ? (length - m_fEntryTime) / m_fTimeFadeOut : 0.0f;
    }
}

// ---- drawing ----

void CGSubtitlesMovieLayer::Draw(CGERenderer* renderer, float alpha) {
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
    if (m_blDrawRect) renderer->DrawRectFrame(kFrameColor, m_rcTextArea);
    if (m_pShadePlaneGeom) {
        // Set before each drawing because it replaces whatever SetHostAlpha left in the geometry.
        // A plane alpha of 0.5 with a layer alpha of 0.4 gives 0.2.
        m_pShadePlaneGeom->SetAlpha(m_fShadePlaneAlpha * alpha);
        m_pShadePlaneGeom->Render(renderer);
    }
    const CGSubtitle* entry = PeekSubtitle(m_nCurrent);
    const CGTextStyle* style = entry ? PeekTextStyle(entry->m_nTextStyleIndex) : nullptr;
    if (!style || !style->PeekFont()) return;
    m_TextBlock.Draw(renderer, m_rcTextArea, m_dwFontTextParams, ColorARGB_ScaleAlpha(style->m_dwFontColor, alpha),
                     kStrokeColor, kBlockFlags, style->PeekFont());
}

// Returns false when too faint to draw, which covers the idle and delay phases because their fade
// is 0. The matrix that BeginDraw sets up has to be popped again, so the early returns come before
// it.
bool CGSubtitlesMovieLayer::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha() * m_fFade;
    if (alpha < kMinAlpha) return false;
    if (!PeekSubtitle(m_nCurrent)) return true;
    BeginDraw(renderer);
    Draw(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

// The same tests as in Render, but the target set up by BeginDrawInRect is closed by EndDrawInRect
// instead of a matrix pop.
bool CGSubtitlesMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha() * m_fFade;
    if (alpha < kMinAlpha) return false;
    if (!PeekSubtitle(m_nCurrent)) return true;
    BeginDrawInRect(renderer, target);
    Draw(renderer, alpha);
    EndDrawInRect(renderer);
    return true;
}

// ---- lifetime, records, hits and resources ----

CEditParams* CGSubtitlesMovieLayer::Clone() {
    auto* copy = new CGSubtitlesMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->CopyVisualFrom(*this);
    // The copy refers to the same geometry object rather than a duplicate. Draw sets the alpha
    // just before rendering, so each layer still draws the plane with its own value.
    copy->m_pShadePlaneGeom.Assign(m_pShadePlaneGeom.Peek());
    copy->m_fHostAlpha = m_fHostAlpha;
    copy->m_rcTextArea = m_rcTextArea;
    copy->m_dwFontTextParams = m_dwFontTextParams;
    copy->m_blDrawRect = m_blDrawRect;
    copy->m_fTimeFadeIn = m_fTimeFadeIn;
    copy->m_fTimeFadeOut = m_fTimeFadeOut;
    return copy;
}

void CGSubtitlesMovieLayer::ClearContent() {
    m_pShadePlaneGeom.Release();
    m_TextBlock.Reset();
    m_arrSubtitles.Free();
    m_arrTextStyles.Free();
}

void CGSubtitlesMovieLayer::Detach() {
    ClearContent();
    CGVisualMovieLayer::Detach();
}

// One routine serves both directions, so the field order cannot drift apart between them. The
// chain stops at the first failure. The version has to come first because the last field depends
// on it, and the renderer is used only when a shade plane is read.
bool CGSubtitlesMovieLayer::TransferOwn(CRecordTransfer& t, CGERenderer* renderer) {
    CRecordTransfer own = t.Sub(kVersion);
    // Tells the writer whether a plane follows.
    bool shade = static_cast<bool>(m_pShadePlaneGeom);
    bool ok = own.Version() && own.String(m_strID) && TransferVisual(own) && own.Float(m_fHostAlpha) &&
              own.Components(m_rcTextArea) && own.UInt32(m_dwFontTextParams) && own.Bool(m_blDrawRect) &&
              own.Float(m_fTimeFadeIn) && own.Float(m_fTimeFadeOut) && own.Optional(shade, [&] {
                  if (own.IsWriting()) return m_pShadePlaneGeom->SaveAsExpGeometry(&own.File());
                  CGCountedRef<CGExpGeometry> stored;
                  stored.Adopt(CGExpGeometry::Read(&own.File()));
                  if (!stored) return false;
                  m_pShadePlaneGeom.Adopt(CGExpSimpleGeometryR::CreateFromGeometry(stored.Peek(), renderer, false));
                  return true;
              });
    // A version 1 record ends after the styles, and the shade plane alpha then keeps its present
    // value. Both lists are appended to on reading, not replaced.
    ok = ok && TransferEntries(own, m_arrSubtitles) && TransferEntries(own, m_arrTextStyles) &&
         (!own.From(2) || own.Float(m_fShadePlaneAlpha));
    return t.Check(ok);
}

// Calls the CGMovieLayer version, not the one of the direct base, because TransferOwn stores the
// visual block itself. No renderer is needed for writing.
bool CGSubtitlesMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t, nullptr);
}

// Leaves the fonts and the localised texts unresolved; Localize fills them in later.
bool CGSubtitlesMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer,
                                 CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t, renderer);
}

// The edges count as inside.
bool CGSubtitlesMovieLayer::HitTest(float x, float y, float*) {
    return m_rcTextArea.left <= x && x <= m_rcTextArea.right && m_rcTextArea.top <= y && y <= m_rcTextArea.bottom;
}

bool CGSubtitlesMovieLayer::GetBoundRect(CGRect& out) {
    out = m_rcTextArea;
    return true;
}

// Restart may select an entry before its font and text exist; the Localize after it resolves both
// and wraps that entry again.
bool CGSubtitlesMovieLayer::LoadResources(CGERenderer* renderer) {
    Restart();
    Localize();
    return m_pShadePlaneGeom && m_pShadePlaneGeom->CreateVB(renderer);
}

void CGSubtitlesMovieLayer::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pShadePlaneGeom) m_pShadePlaneGeom->OnCreateResources(renderer, type);
}

void CGSubtitlesMovieLayer::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pShadePlaneGeom) m_pShadePlaneGeom->OnReleaseResources(renderer, type);
}

}  // namespace KV3
