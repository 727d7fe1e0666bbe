// The counter: a number badge on an optional child picture.
#include "objects/CGCounterLevelObject.h"

#include <algorithm>

#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "objects/ChildSlot.h"
#include "objects/ReadNestingGuard.h"
#include "objects/SecondStateStream.h"
#include "objects/TextKindSupport.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Shows a number as text, alone or placed around one child picture. SetValue is the hub: it builds
// the string from prefix, value, optional total and suffix, has PlaceText work out the text
// position and rectangle once a font is known, and may clear the Visible flag. Counter events,
// many property edits and RefreshText lead to it; RefreshText first looks up the font in the
// frame, so it follows a change of font name, a change of child and a load. Render, HitTest and
// GetRect use the stored layout and do not compute it.
constexpr uint32_t kCounterOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
// AutoLogic, Visible, Enable, UILogicClick and UILogicDrag.
constexpr uint32_t kCounterOwnAvailable = 0xC7u;
constexpr int32_t kPosNone = 0;
// Counters nested in counters are refused this deep.
constexpr int32_t kMaxChildNesting = 100;

// Names and values pair by index. The numbers are also the cases of the switch in PlaceText and go
// into records, so the existing ones must keep their meaning and a new choice belongs at the end
// of both arrays.
constexpr const char16_t* kPosNames[] = {u"None",        u"Left-Top",     u"Center-Top",  u"Right-Top",
                                         u"Left-Center", u"Center",       u"Right-Center", u"Left-Bottom",
                                         u"Center-Bottom", u"Right-Bottom"};
constexpr int32_t kPosValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
constexpr SEditChoices kEnums[] = {EditChoices(u"m_nCounterPosType", kPosNames, kPosValues)};

using SChildNestingGuard = TReadNestingGuard<CGCounterLevelObject, kMaxChildNesting>;

// One raw byte (the low byte of the total, kept beside the whole total).
bool TransferByte(CRecordTransfer& t, uint8_t& value) {
    if (!t.Ok()) return false;
    if (t.IsWriting()) return t.Check(t.File().Write(&value, 1) == 1);
    uint8_t read = 0;
    if (!t.Check(t.File().Read(&read, 1) == 1)) return false;
    value = read;
    return true;
}

float Whole(float value) { return static_cast<float>(Math_TruncToInt(value)); }

}  // namespace

CGCounterLevelObject::CGCounterLevelObject() : CGLevelObject(EGLevObjCLSID_Counter) {
    m_nFlags |= kCounterOwnFlags;
    m_nAvailableFlags |= kCounterOwnAvailable;
    m_strSeparator.Assign(u"/");
    SetName(u"counter_");
}

CGCounterLevelObject::~CGCounterLevelObject() { CGCounterLevelObject::CleanUp(); }

void CGCounterLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // A counter event does not reach the base handling. An event of this kind but of another class
    // is neither counted nor marked processed.
    if (event->GetKind() != EGLEID_CounterEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    if (auto* counter = dynamic_cast<CGCounterEvent*>(event)) Count(*counter);
}

void CGCounterLevelObject::Count(CGCounterEvent& event) {
    // Marked before the operation code is looked at, so an event with neither code is used up too,
    // without changing the value.
    event.SetProcessed(true);
    if (event.m_nOpCode == CGCounterEvent::kOpAdd) {
        SetValue(Math_AddWrapped(m_nValue, event.m_nValue));
    } else if (event.m_nOpCode == CGCounterEvent::kOpSet) {
        SetValue(event.m_nValue);
    }
}

void CGCounterLevelObject::SetValue(int32_t value) {
    m_nValue = value;
    m_strText.Assign(m_strPrefix);
    if (m_blShowTotal) {
        // With total 10 and value 3 the text reads 3/10 when counting forward and 7/10 otherwise.
        // The subtraction runs in 64 bits because an int32 difference could overflow, for example
        // with a large total and a negative value.
        const int64_t shown = m_blTotalForwardCounter ? int64_t{m_nValue} : int64_t{m_nTotal} - m_nValue;
        m_strText.AppendInt(static_cast<int32_t>(shown));
        m_strText.Append(m_strSeparator.GetText());
        m_strText.AppendInt(m_nTotal);
    } else {
        m_strText.AppendInt(m_nValue);
    }
    m_strText.Append(m_strSuffix.GetText());
    if (m_pFont) PlaceText();
    // This step only hides: a later value of 1 or more does not set the flag again here. A counter
    // without Visible among its available flags is left alone.
    if (m_blInvisibleWhenZero && m_nValue < 1 && (m_nAvailableFlags & EGLevObjFlags_Visible)) {
        m_nFlags &= ~static_cast<uint32_t>(EGLevObjFlags_Visible);
        OnFlagsChanged(0, EGLevObjFlags_Visible);
    }
    // PlaceText can yield halves: a child at 0 with a rect from 0 to 25 has its centre at 12.5.
    // The fraction is dropped, here to 12, so the text sits on whole units.
    m_vTextPos = {Whole(m_vTextPos.x), Whole(m_vTextPos.y), Whole(m_vTextPos.z)};
}

bool CGCounterLevelObject::ChildRect(CGRect& out) { return m_pChild && m_pChild->GetRect(out, false); }

// The spot around the child's rect centre, and the text rect from the
// font's measures (halved as integers).
void CGCounterLevelObject::PlaceText() {
    float dx = 0.0f;
    float dy = 0.0f;
    CGRect r;
    // dx and dy are the rect centre relative to the child's own position. A child at (10, 20) with
    // a rect from 10 to 50 by 20 to 40 gives 20 and 10. Without a child rect both stay 0.
    if (ChildRect(r)) {
        const CGVector3 p = m_pChild->GetPosition();
        dx = (r.left + r.right) / 2.0f - p.x;
        dy = (r.top + r.bottom) / 2.0f - p.y;
    }
    const float px = m_vCounterPos.x;
    const float py = m_vCounterPos.y;
    // Corner types use m_vCounterPos alone; the middle ones take dx or dy on the centred axis.
    // With m_vCounterPos (30, 8), dx 20 and dy 10, type 1 gives (-30, -8), type 2 (20, -8) and
    // type 5 (20, 10). An unknown type keeps the previous position.
    switch (m_nCounterPosType) {
        case 0: m_vTextPos = {0.0f, 0.0f, 0.0f}; break;
        case 1: m_vTextPos = {-px, -py, 0.0f}; break;
        case 2: m_vTextPos = {dx, -py, 0.0f}; break;
        case 3: m_vTextPos = {px, -py, 0.0f}; break;
        case 4: m_vTextPos = {-px, dy, 0.0f}; break;
        case 5: m_vTextPos = {dx, dy, 0.0f}; break;
        case 6: m_vTextPos = {px, dy, 0.0f}; break;
        case 7: m_vTextPos = {-px, py, 0.0f}; break;
        case 8: m_vTextPos = {dx, py, 0.0f}; break;
        case 9: m_vTextPos = {px, py, 0.0f}; break;
        default: break;
    }
    CGImgFontR* font = m_pFont.Peek();
    // A width of 25 halves to 12, so the rectangle runs from -12 to 12. It is centred on the
    // origin; its users add m_vTextPos.
    const int32_t halfWidth = font->GetTextWidth(m_strText.GetText(), m_strText.GetLength()) >> 1;
    const int32_t halfHeight = font->GetLineHeight() >> 1;
    m_rcText = {static_cast<float>(-halfWidth), static_cast<float>(-halfHeight), static_cast<float>(halfWidth),
                static_cast<float>(halfHeight), 0.0f};
}

void CGCounterLevelObject::RefreshText() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    // Without a frame there is nowhere to look for a font, so font and text stay as they are.
    if (!frame) return;
    m_pFont.Adopt(TextKind_FindFont(frame.Peek(), m_strFontName, u"CGCounterLevelObject", m_strName.GetText()));
    SetValue(m_nValue);
}

void* CGCounterLevelObject::GetParamAddress(const char16_t* name) {
    return TextKind_ParamAddress(name, m_vPos, m_fAlpha);
}

CGLevelObject* CGCounterLevelObject::GetChild(int32_t index) { return ChildSlot_Get(m_pChild, index); }

bool CGCounterLevelObject::AddChild(CGLevelObject* child) {
    // The old child goes first, even if the new one is then refused. RefreshText follows because
    // the layout depends on the child's rect.
    RemoveChildAt(0);
    if (!ChildSlot_Attach(m_pChild, this, child)) return false;
    RefreshText();
    return true;
}

void CGCounterLevelObject::DetachChild() { ChildSlot_Detach(m_pChild); }

void CGCounterLevelObject::DropChild() { ChildSlot_Drop(m_pChild); }

bool CGCounterLevelObject::RemoveChildAt(int32_t index) {
    if (index != 0 || !m_pChild) return false;
    DetachChild();
    RefreshText();
    return true;
}

bool CGCounterLevelObject::RemoveChild(CGLevelObject* child) {
    if (child != m_pChild.Peek()) return false;
    // Reached when child is null and the slot is empty, which counts as success. Null with a child
    // in place has already failed above.
    if (!child) {
        RefreshText();
        return true;
    }
    return RemoveChildAt(0);
}

int32_t CGCounterLevelObject::IndexOfChild(CGLevelObject* child) { return ChildSlot_IndexOf(m_pChild, child); }

CGVector3 CGCounterLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

void CGCounterLevelObject::SetPosition(const CGVector3& position) {
    // From outside, the counter's position includes that of its child. With the child at (10, 5),
    // SetPosition(100, 50) stores (90, 45), and GetPosition adds the child's part back to give
    // (100, 50).
    m_vPos = m_pChild ? position - m_pChild->GetPosition() : position;
}

CGVector3 CGCounterLevelObject::GetPosition() { return m_pChild ? m_vPos + m_pChild->GetPosition() : m_vPos; }

void CGCounterLevelObject::CleanUp() {
    m_pFont.Release();
    DropChild();
    CGLevelObject::CleanUp();
}

CGLevelObject* CGCounterLevelObject::Duplicate() {
    auto* copy = new CGCounterLevelObject();
    copy->m_strName.Assign(m_strName);
    copy->m_strName.Append(u"_clone");
    copy->m_vPos = m_vPos;
    copy->m_fAlpha = m_fAlpha;
    if (m_pChild) copy->m_pChild.Adopt(m_pChild->Duplicate());
    copy->m_pFont.Assign(m_pFont.Peek());
    copy->m_strFontName.Assign(m_strFontName);
    copy->m_strText.Assign(m_strText);
    copy->m_strPrefix.Assign(m_strPrefix);
    copy->m_strSeparator.Assign(m_strSeparator);
    copy->m_strSuffix.Assign(m_strSuffix);
    copy->m_vCounterPos = m_vCounterPos;
    copy->m_nCounterPosType = m_nCounterPosType;
    copy->m_dwFontColor = m_dwFontColor;
    copy->m_dwFontTextParams = m_dwFontTextParams;
    copy->m_nValue = m_nValue;
    copy->m_nTotal = m_nTotal;
    copy->m_blShowTotal = m_blShowTotal;
    copy->m_blTotalForwardCounter = m_blTotalForwardCounter;
    copy->m_blInvisibleWhenZero = m_blInvisibleWhenZero;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

bool CGCounterLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const CGMatrix place = TextKind_Placement(*this, m_vPos);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    // Counts the matrices pushed: one for the counter and a second when the child has a rect, so
    // the loop at the end pops exactly what was pushed.
    int32_t pushes = 1;
    CGRect r;
    if (m_pChild) {
        m_pChild->Render(renderer);
        if (ChildRect(r)) {
            CGMatrix centre;
            // From here on the origin is the centre of the child's rect, and the text position
            // counts from there.
            centre.SetTranslationV({(r.left + r.right) / 2.0f, (r.top + r.bottom) / 2.0f, 0.0f});
            renderer->PushWorldMatrix();
            renderer->MultiplyWorldMatrix(centre);
            ++pushes;
        }
    }
    if (CGImgFontR* font = m_pFont.Peek()) {
        CGMatrix snapped = renderer->GetWorldMatrix();
        // Drops the fraction of the final translation, so the text starts on whole units however
        // its parents are placed. This comes after the child is drawn and inside the push, so the
        // child keeps its exact place and the pops undo the change.
        snapped.m[3][0] = Whole(snapped.m[3][0]);
        snapped.m[3][1] = Whole(snapped.m[3][1]);
        renderer->SetWorldMatrix(snapped);
        renderer->ApplyTransforms();
        renderer->SetZEnable(false);
        // A lone 1 is not drawn: without the total the value must exceed 1. With the total shown,
        // 0 and 1 are drawn as well. Position type 0 draws no text in either case.
        if ((m_nValue > 1 || m_blShowTotal) && m_nCounterPosType != kPosNone) {
            const uint32_t color = ColorARGB_ScaleAlpha(m_dwFontColor, GetEffectiveAlpha() * m_fAlpha);
            font->DrawText(renderer, m_strText.GetText(), m_strText.GetLength(), m_vTextPos.x, m_vTextPos.y,
                           m_vTextPos.z, color, m_dwFontTextParams);
        }
    }
    while (pushes-- > 0) renderer->PopWorldMatrix();
    return true;
}

bool CGCounterLevelObject::HitTest(float x, float y, float* z) {
    x -= m_vPos.x;
    y -= m_vPos.y;
    bool hit = false;
    // With a child only the child's area counts, not the text beside it; without one the text
    // rectangle does, edges included. The depth given is the counter's own z, not the child's.
    if (m_pChild) {
        hit = m_pChild->HitTest(x, y, nullptr);
    } else {
        hit = x >= m_rcText.left + m_vTextPos.x && x <= m_rcText.right + m_vTextPos.x &&
              y >= m_rcText.top + m_vTextPos.y && y <= m_rcText.bottom + m_vTextPos.y;
    }
    if (hit && z) *z = m_vPos.z;
    return hit;
}

bool CGCounterLevelObject::GetRect(CGRect& out, bool world) {
    if (!m_pChild) {
        out = {m_rcText.left + m_vTextPos.x, m_rcText.top + m_vTextPos.y, m_rcText.right + m_vTextPos.x,
               m_rcText.bottom + m_vTextPos.y, m_rcText.z + m_vTextPos.z};
        return true;
    }
    CGRect c;
    if (!m_pChild->GetRect(c, world)) return false;
    // The text rectangle is centred on the child's centre plus m_vTextPos and joined with the
    // child's rect. A child from 0 to 100, a text position of 60 and a half width of 12 give a
    // centre of 110 and a right edge of 122.
    const float cx = (c.left + c.right) / 2.0f + m_vTextPos.x;
    const float cy = (c.top + c.bottom) / 2.0f + m_vTextPos.y;
    out = {std::min(c.left, m_rcText.left + cx), std::min(c.top, m_rcText.top + cy),
           std::max(c.right, m_rcText.right + cx), std::max(c.bottom, m_rcText.bottom + cy), c.z};
    return true;
}

// The child-present word, then the child's whole record when writing or
// when the word says so; a child that cannot be made leaves none.
bool CGCounterLevelObject::TransferChildRecord(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound,
                                               bool loadResources) {
    bool present = static_cast<bool>(m_pChild);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pChild->Save(&t.File());
        // Alive while CreateFromFile runs, so that a counter inside the child counts as one level
        // deeper.
        SChildNestingGuard nesting;
        if (nesting.TooDeep()) {
            GLog_Write(nullptr, u"CGCounterLevelObject::Load() ->> children nested deeper than %d",
                       kMaxChildNesting);
            return false;
        }
        CGLevelObject* child = CGLevelObject::CreateFromFile(&t.File(), renderer, sound, loadResources);
        if (!child) {
            GLog_Write(nullptr, u"CGCounterLevelObject::Load() ->> the child of \"%s\" cannot be read",
                       m_strName.GetText());
            return false;
        }
        DropChild();
        AddChild(child);
        child->Release();
        return true;
    });
}

bool CGCounterLevelObject::TransferHead(CRecordTransfer& t) {
    return t.String(m_strFontName) && t.String(m_strPrefix) && t.String(m_strSuffix) && t.Vector3(m_vCounterPos) &&
           t.Int32(m_nCounterPosType) && t.UInt32(m_dwFontColor) && t.UInt32(m_dwFontTextParams) &&
           t.Int32(m_nValue);
}

// The hide byte, the total's low byte, the separator and the two total
// bytes, then the whole total, each from its version on.
bool CGCounterLevelObject::TransferTail(CRecordTransfer& t) {
    if (t.IsReading()) {
        // Values for records too old to hold these fields: a version 1 record ends with hiding on,
        // total 0 and no total shown.
        m_blInvisibleWhenZero = 1;
        m_nTotal = 0;
        m_strSeparator.Assign(u"/");
        m_blShowTotal = 0;
        m_blTotalForwardCounter = 0;
    }
    if (t.From(2) && !t.Bool(m_blInvisibleWhenZero)) return false;
    if (!t.From(3)) return true;
    // The byte holds the total modulo 256: 300 is stored as 44. Records of versions 3 and 4 give
    // back just that byte; from version 5 the whole 300 follows and replaces it.
    uint8_t low = static_cast<uint8_t>(m_nTotal & 0xFF);
    if (!(TransferByte(t, low) && t.String(m_strSeparator) && t.Bool(m_blShowTotal))) return false;
    if (t.IsReading()) m_nTotal = low;
    if (t.From(4) && !t.Bool(m_blTotalForwardCounter)) return false;
    return !t.From(5) || t.Int32(m_nTotal);
}

bool CGCounterLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The child stands before the head here, while SaveState puts it last; Load and LoadState each
    // follow their own order.
    return t.Version() && t.String(m_strName) && t.Vector3(m_vPos) &&
           TransferChildRecord(t, nullptr, nullptr, false) && TransferHead(t) && TransferTail(t);
}

bool CGCounterLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.String(m_strName) && t.Vector3(m_vPos) &&
          TransferChildRecord(t, renderer, sound, loadResources) && TransferHead(t) && TransferTail(t))) {
        // The child points back at the counter: let it go so neither is kept.
        DropChild();
        return false;
    }
    // The AddChild during the read laid out the text with the fields held at that moment; font
    // name, value and position type were read later, so the work is done again.
    RefreshText();
    return true;
}

bool CGCounterLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    int32_t present = m_pChild ? 1 : 0;
    if (!(t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && TransferHead(t) && TransferTail(t) &&
          t.Int32(present))) {
        return false;
    }
    // Both own parts are written before the child, because the child writes to the same two
    // streams and LoadState reads in this order.
    if (!SecondState_Write(second, kStateVersion)) return false;
    return !m_pChild || m_pChild->SaveState(state, second);
}

// A saved child replaces the current one; without one the current child
// is kept as it is.
bool CGCounterLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                     bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t present = 0;
    if (!(t.Version() && t.String(m_strName) && t.Vector3(m_vPos) && TransferHead(t) && TransferTail(t) &&
          t.Int32(present))) {
        return false;
    }
    if (!SecondState_Read(second)) return false;
    if (present) {
        SChildNestingGuard nesting;
        if (nesting.TooDeep()) return false;
        CGLevelObject* child = CGLevelObject::CreateFromStateFile(state, second, renderer, sound, loadResources);
        if (!child) {
            DropChild();
            return false;
        }
        DropChild();
        AddChild(child);
        child->Release();
    }
    if (IsOpen(second)) RefreshText();
    return true;
}

const SEditChoices* CGCounterLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* anchors = TextKind_FindAnchorFlags(name);
    return anchors ? anchors : CGLevelObject::FindFlags(name);
}

const SEditChoices* CGCounterLevelObject::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kEnums, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

// Two follow-ups for edited rows: Refresh also looks the font up again, while Rebuild only redoes
// text and layout. The value row writes through SetValue, so it needs neither.
struct CGCounterLevelObject::Rows {
    static void Refresh(void* owner) { static_cast<CGCounterLevelObject*>(owner)->RefreshText(); }
    static void Rebuild(void* owner) {
        auto* counter = static_cast<CGCounterLevelObject*>(owner);
        counter->SetValue(counter->m_nValue);
    }
    static int32_t Value(CGCounterLevelObject& o) { return o.m_nValue; }
    static void SetValue(CGCounterLevelObject& o, int32_t value) { o.SetValue(value); }
};

const CPropertyRowTable& CGCounterLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGCounterLevelObject>;
    using T = TTextKindRows<CGCounterLevelObject>;
    using O = CGCounterLevelObject;
    // The position row edits m_vPos itself, without the child's offset that SetPosition subtracts.
    // A change of m_blInvisibleWhenZero has no follow-up and is first looked at by the next
    // SetValue.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Counter Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nCounterPosType>(u"m_nCounterPosType", u"Counter Pos Type"),
                        nEPT_Enum)
            .Then(Rows::Rebuild),
        R::Field<nEPT_Vector3, &O::m_vCounterPos>(u"m_vCounterPos", u"Counter Pos").Then(Rows::Rebuild),
        R::Field<nEPT_Float, &O::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_String, &O::m_strFontName>(u"m_strFontName", u"Font name").Then(Rows::Refresh),
        T::Color<&O::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        T::Mask<&O::m_dwFontTextParams>(kTextAnchorsName, u"Text anchors").Then(Rows::Rebuild),
        R::Field<nEPT_String, &O::m_strPrefix>(u"m_strPrefix", u"Prefix").Then(Rows::Rebuild),
        R::Field<nEPT_String, &O::m_strSeparator>(u"m_strSeparator", u"Separator").Then(Rows::Rebuild),
        R::Field<nEPT_String, &O::m_strSuffix>(u"m_strSuffix", u"Suffix").Then(Rows::Rebuild),
        R::Access<nEPT_Int, Rows::Value, Rows::SetValue>(u"m_nValue", u"Value"),
        R::Field<nEPT_Int, &O::m_nTotal>(u"m_nTotal", u"Total").Then(Rows::Rebuild),
        R::Field<nEPT_Bool, &O::m_blShowTotal>(u"m_blShowTotal", u"Show Total").Then(Rows::Rebuild),
        R::Field<nEPT_Bool, &O::m_blTotalForwardCounter>(u"m_blTotalForwardCounter", u"Is Total Forward Counter")
            .Then(Rows::Rebuild),
        R::Field<nEPT_Bool, &O::m_blInvisibleWhenZero>(u"m_blInvisibleWhenZero", u"Invisible if (value <= 0)"),
        R::End(u"__Counter Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
