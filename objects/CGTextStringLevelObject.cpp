// The text string: one block of translated text with an item counter.
#include "objects/CGTextStringLevelObject.h"

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathConvert.h"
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
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Shows one centred block of translated text, with a count appended when it is above 1 or forced.
// Events replace the string id, add to the counter or change the two colours. RefreshText needs a
// frame: it builds the full string and, if that string, the font or the width changed, has SetText
// wrap it and size the rect. Render, HitTest and GetRect all work from that rect. Records and
// saved states share TransferOwn, which uses version gates to skip fields that older data lacks.
constexpr uint32_t kTextStringOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
constexpr uint32_t kOutlineColor = 0xFF000000u;
// The block sits centred in its rect both ways.
constexpr uint32_t kBlockCentred = 0x3;

// A null name matches nothing.
bool Named(const char16_t* name, const char16_t* expected) { return name && Str_Compare(name, expected) == 0; }

}  // namespace

CGTextStringLevelObject::CGTextStringLevelObject() : CGLevelObject(EGLevObjCLSID_TextString) {
    m_nFlags |= kTextStringOwnFlags;
    m_nAvailableFlags |= kTextStringOwnFlags;
    SetName(u"txtstr_");
}

// Lets go of the font and the text and then runs the base's clean-up. The qualified call makes
// plain that this class's own version runs, as virtual dispatch in a destructor goes no further
// down.
CGTextStringLevelObject::~CGTextStringLevelObject() { CGTextStringLevelObject::CleanUp(); }

// An event whose class is not that of its kind is left alone.
void CGTextStringLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    switch (event->GetKind()) {
        case EGLEID_CmdStringEvent:
            if (auto* command = dynamic_cast<CGCmdStringEvent*>(event)) {
                m_strLocID.Assign(command->m_strCmdID);
                event->SetProcessed(true);
                RefreshText();
            }
            return;
        case EGLEID_CounterEvent:
            if (auto* counter = dynamic_cast<CGCounterEvent*>(event)) Count(*counter);
            return;
        case EGLEID_ColorEvent:
            if (auto* colors = dynamic_cast<CGColorEvent*>(event)) ApplyColors(*colors);
            return;
        default:
            CGLevelObject::ExecuteEvent(event);
    }
}

// Every operation adds, "Set" included, wrapping like the number kinds; at
// zero or below the line hides.
void CGTextStringLevelObject::Count(CGCounterEvent& event) {
    // A counter of 3 and an event value of -3 give 0: the text is rebuilt without a number unless
    // that is forced, and the flags below are then cleared. A later rise above 0 does not set them
    // again here.
    m_nCounter = Math_AddWrapped(m_nCounter, event.m_nValue);
    event.SetProcessed(true);
    RefreshText();
    if (m_nCounter <= 0) SetFlags(0, kCountedOutFlags);
}

void CGTextStringLevelObject::ApplyColors(CGColorEvent& event) {
    TextKind_ApplyColors(event, m_dwFontColor, m_dwGreyFontColor);
}

void* CGTextStringLevelObject::GetParamAddress(const char16_t* name) {
    // This address leads to the angle in radians, while the property row of the same name shows
    // degrees.
    if (Named(name, u"m_fAngle")) return &m_fAngle;
    return TextKind_ParamAddress(name, m_vPos, m_fAlpha);
}

CGVector3 CGTextStringLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

// Font name, width, colours, flags, angle and the force flag keep their
// values.
void CGTextStringLevelObject::CleanUp() {
    m_pFont.Release();
    m_vPos = {};
    m_fAlpha = 1.0f;
    m_strLocID.Assign(u"");
    m_TextBlock.Reset();
    // Goes together with the reset of the block: with the old key kept, a refresh to the same text
    // would match and return without wrapping any lines.
    m_LaidOut.Forget();
    // At 1 no number is appended, unless the force flag asks for it.
    m_nCounter = 1;
    m_strCounterPrefix.Assign(u"");
    CGLevelObject::CleanUp();
}

// The wrapped lines and their rect are copied along with the fields, so the copy can be drawn
// before it has a frame to refresh with. The font is shared, not duplicated. The layout key is not
// copied.
CGLevelObject* CGTextStringLevelObject::Duplicate() {
    auto* copy = new CGTextStringLevelObject();
    copy->m_vPos = m_vPos;
    copy->m_fAlpha = m_fAlpha;
    copy->m_fAngle = m_fAngle;
    copy->m_fTextWidth = m_fTextWidth;
    copy->m_rcText = m_rcText;
    copy->m_dwFontColor = m_dwFontColor;
    copy->m_dwGreyFontColor = m_dwGreyFontColor;
    copy->m_dwFontTextParams = m_dwFontTextParams;
    copy->m_nCounter = m_nCounter;
    copy->m_blForceShowNumber = m_blForceShowNumber;
    copy->m_pFont.Assign(m_pFont.Peek());
    copy->m_strCounterPrefix.Assign(m_strCounterPrefix);
    copy->m_strFontName.Assign(m_strFontName);
    copy->m_TextBlock.CopyFrom(m_TextBlock);
    copy->m_strLocID.Assign(m_strLocID);
    copy->m_strLocID.Append(u"_clone");
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

void CGTextStringLevelObject::RefreshText() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    // Without a frame there is no font lookup and no translation, so the text last laid out stays.
    if (!frame) return;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, u"CGTextStringLevelObject", m_strLocID.GetText()));
    TextKind_Translate(frame.Peek(), m_strLocID, m_strRefreshed);
    // With the translation "Potion" and a counter of 3, the prefix " x" gives "Potion x3" and an
    // empty prefix gives "Potion 3". A counter of 1 leaves "Potion" alone, or gives "Potion 1"
    // when forced.
    if (m_nCounter > 1 || m_blForceShowNumber) {
        m_strRefreshed.Append(m_strCounterPrefix.IsNotEmpty() ? m_strCounterPrefix.GetText() : u" ");
        m_strRefreshed.AppendInt(m_nCounter);
    }
    // A match means that the lines and the rect still hold, so wrapping is skipped. Colours, alpha
    // and angle are not in the key because Render applies them at each draw.
    if (m_LaidOut.Matches(m_pFont.Peek(), m_fTextWidth, m_strRefreshed.GetText())) return;
    SetText(m_strRefreshed.GetText());
}

// Takes the final text as it is, without translation or counter, and leaves m_strLocID alone. The
// next refresh that builds a different string replaces it.
void CGTextStringLevelObject::SetText(const char16_t* text) {
    m_TextBlock.ClearLines();
    LayoutText(text);
    // Remembered after the layout because LayoutText may raise the width to the minimum. A key
    // with the smaller width would never match the stored field, and each refresh would wrap
    // again.
    m_LaidOut.Remember(m_pFont.Peek(), m_fTextWidth, text);
}

void CGTextStringLevelObject::LayoutText(const char16_t* text) {
    if (m_fTextWidth < kMinTextWidth) m_fTextWidth = kMinTextWidth;
    m_TextBlock.SetWidth(m_fTextWidth);
    m_TextBlock.Wrap(m_pFont.Peek(), text);
    const float height = static_cast<float>(m_TextBlock.GetHeight(m_pFont.Peek()));
    const float halfWidth = m_fTextWidth / 2.0f;
    // Centred on the origin: a width of 200 and a height of 30 give -100, -15, 100, 15. The
    // position is added only when drawing, hit testing or answering GetRect.
    m_rcText = {-halfWidth, -height / 2.0f, halfWidth, height / 2.0f, 0.0f};
}

// The font name is stored like any other, so it is saved with the object. The answer is true even
// without a frame, when the font itself is not looked up yet.
bool CGTextStringLevelObject::SetSystemFont() {
    m_strFontName.Assign(u"Font_system");
    RefreshText();
    return true;
}

bool CGTextStringLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const CGMatrix place = TextKind_Placement(*this, m_vPos);
    CGMatrix turn;
    turn.SetRotationZ(m_fAngle);
    // The push and the pop below bracket the placement and the turn, so neither carries over to
    // what is drawn next. The null check comes before them, which keeps the two paired on each
    // path.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    renderer->MultiplyWorldMatrix(turn);
    renderer->ApplyTransforms();
    renderer->SetZEnable(false);
    const uint32_t base = (m_nUserExecFlags & kGreyUserFlag) ? m_dwGreyFontColor : m_dwFontColor;
    // The object's own alpha multiplies the effective one: 0.5 and 0.5 draw the chosen colour at a
    // quarter of its alpha.
    const uint32_t color = ColorARGB_ScaleAlpha(base, GetEffectiveAlpha() * m_fAlpha);
    m_TextBlock.Draw(renderer, m_rcText, m_dwFontTextParams, color, kOutlineColor, kBlockCentred, m_pFont.Peek());
    renderer->PopWorldMatrix();
    return true;
}

// Tests the unturned rect; m_fAngle plays no part here or in GetRect.
bool CGTextStringLevelObject::HitTest(float x, float y, float* z) {
    return TextKind_HitTest(m_rcText, m_vPos, x, y, z, GetZ());
}

bool CGTextStringLevelObject::GetRect(CGRect& out, bool world) {
    out = TextKind_Moved(m_rcText, world ? GetWorldPosition() : m_vPos);
    return true;
}

// The record's fields after its version word; the state holds all of them
// (the angle gated by the state version as the record's by its own).
bool CGTextStringLevelObject::TransferOwn(CRecordTransfer& t, bool state) {
    const bool all = state;
    // The single results are not looked at; Ok() at the end answers for the whole run.
    t.Vector3(m_vPos);
    t.Float(m_fAlpha);
    t.String(m_strFontName);
    t.String(m_strLocID);
    t.Float(m_fTextWidth);
    t.UInt32(m_dwFontColor);
    t.UInt32(m_dwFontTextParams);
    // A record of version 3 holds the counter and the force flag but ends there, so grey colour,
    // prefix and angle keep the values the object already has. The fields have no names in the
    // stream, which makes this order part of the format.
    if (all || t.From(2)) t.Int32(m_nCounter);
    if (all || t.From(3)) t.Bool(m_blForceShowNumber);
    if (all || t.From(4)) t.UInt32(m_dwGreyFontColor);
    if (all || t.From(5)) t.String(m_strCounterPrefix);
    // The two formats count their versions separately: the angle joins the record at 6 and the
    // state at 2. A state of version 1 therefore holds everything above but no angle.
    if (t.From(state ? 2 : 6)) t.Float(m_fAngle);
    return t.Ok();
}

bool CGTextStringLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The version word has to pass before TransferOwn, whose gates depend on it.
    return t.Version() && TransferOwn(t, false);
}

// Reads the fields only. The lines and the rect are not rebuilt here; that takes a RefreshText
// with a frame.
bool CGTextStringLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && TransferOwn(t, false);
}

bool CGTextStringLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    if (!(t.Version() && TransferOwn(t, true))) return false;
    // The second stream gets its own word last, after the base and the fields have succeeded, and
    // LoadState reads it back at the same point.
    return SecondState_Write(second, kStateVersion);
}

bool CGTextStringLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!(t.Version() && TransferOwn(t, true))) return false;
    return SecondState_Read(second);
}

const SEditChoices* CGTextStringLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGLevelObject::FindFlags(name);
}

struct CGTextStringLevelObject::Rows {
    // The field is in radians and the editor works in degrees: an entered 90 is stored as about
    // 1.5708 and shown as 90 again.
    static float Degrees(CGTextStringLevelObject& o) { return o.m_fAngle * kDegreesPerRadian; }
    static void SetDegrees(CGTextStringLevelObject& o, float degrees) { o.m_fAngle = degrees * kRadiansPerDegree; }
    static void Refresh(void* owner) { static_cast<CGTextStringLevelObject*>(owner)->RefreshText(); }
};

const CPropertyRowTable& CGTextStringLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGTextStringLevelObject>;
    using T = TTextKindRows<CGTextStringLevelObject>;
    using O = CGTextStringLevelObject;
    // Rows that affect the wording or the layout end in a refresh. Position, alpha, colours and
    // angle have none, since Render reads them afresh at each draw.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TextString Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Float, &O::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font name").Then(Rows::Refresh),
        R::Field<nEPT_String, &O::m_strLocID>(u"m_strLocID", u"Loc string").Then(Rows::Refresh),
        R::Field<nEPT_Float, &O::m_fTextWidth>(u"m_fTextWidth", u"Text width").Then(Rows::Refresh),
        T::Color<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::Color<&O::m_dwGreyFontColor>(u"m_dwGreyFontColor", u"Grey Font color"),
        T::Mask<&O::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors").Then(Rows::Refresh),
        R::Field<nEPT_String, &O::m_strCounterPrefix>(u"m_strCounterPrefix", u"Counter Prefix").Then(Rows::Refresh),
        R::Field<nEPT_Int, &O::m_nCounter>(u"m_nCounter", u"Counter").Then(Rows::Refresh),
        R::Field<nEPT_Bool, &O::m_blForceShowNumber>(u"m_blForceShowNumber", u"Always show Counter")
            .Then(Rows::Refresh),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngle", u"Angle"),
        R::End(u"__TextString Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
