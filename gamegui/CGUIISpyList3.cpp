// The hidden-object list: layout of the entries, commands from the frame,
// mouse, drawing, record and data block.
#include "gamegui/CGUIISpyList3.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/GameGuiRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

// Lays out a frame's text entries in columns inside a rectangle, draws them and posts messages
// when the set of entries or their counters changes. Layout drives the work: it finds the source
// of the entries, measures a common cell, derives column count and pitch, places the entries and
// compares their signature with the last one. These steps pass results on through member fields,
// so their order is fixed. Render draws the frame of the last layout, shifted by the view centre
// that ScrollToObject can move. Except for the left press, mouse events can go on to the frame.
bool FadesOut(const CGLevelObject& object) {
    return (object.m_nFlags & (EGLevObjFlags_ScaleFadeOut | EGLevObjFlags_AlphaFadeOut)) != 0;
}

// The entry's name followed by its counter in decimal (0 for objects that
// are no text lines), into a buffer the layout reuses.
const char16_t* SignatureText(CGLevelObject& object, std::u16string& text) {
    // The counter is part of the text so that a change in it changes the signature: "key" with
    // counter 3 gives "key3", with counter 2 "key2", and the layout then posts OnChange though the
    // entry is the same object.
    text.clear();
    if (const char16_t* name = object.GetName()) text = name;
    auto* line = dynamic_cast<CGTextStringLevelObject*>(&object);
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, line ? line->m_nCounter : 0);
    // std::to_chars writes no terminator, so the digits are appended by their end pointer.
    text.append(digits, end.ptr);
    return text.c_str();
}

// Visits the source's shown entries in order, each with its local rect
// (empty when it has none).
template <class Visit>
void ForEachShownEntry(IGLVCAPI* source, Visit&& visit) {
    for (int32_t i = 0; i < source->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> entry;
        // The reference lasts for one pass only, so a visitor must not keep the entry beyond its
        // call without taking its own.
        entry.Adopt(source->GetChild(i));
        if (!entry || !entry->IsShown() || !CGUIISpyList3::IsEntry(entry.Peek())) continue;
        CGRect rect;
        // An entry without a rect is still visited: it is counted and placed, with a height of 0.
        // The rect is reset in case the failed call wrote to it.
        if (!entry->GetRect(rect, false)) rect = CGRect{};
        visit(*entry.Peek(), rect);
    }
}

}  // namespace

CGUIISpyList3::CGUIISpyList3() : CGUIBaseInventory3(GUIKind_ISpyList) {
    m_strID.Assign(u"ispylist_");
    m_nGUICtrlFlags |= GUICtrl_WantTU | GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    // Adopt takes over the reference the new object starts with, so the list is not counted twice.
    m_pOnChangeCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIISpyList3::~CGUIISpyList3() { m_pShownFrame.Release(); }

void CGUIISpyList3::Clear() {
    CGUIBaseInventory3::Clear();
    if (m_pOnChangeCmdMsgArray) m_pOnChangeCmdMsgArray->Clear();
    m_pOnChangeCmdMsgArray.Release();
    m_pShownFrame.Release();
    m_EntryHashes.Clear();
}

void CGUIISpyList3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIBaseInventory3::CopyFrom(other);
    auto* list = dynamic_cast<CGUIISpyList3*>(other);
    // A control of another class or kind gives only its base part. The signature is not copied, so
    // this list's next layout still compares with its own last state.
    if (!list || other->GetKind() != GUIKind_ISpyList) return;
    m_rcArea = list->m_rcArea;
    m_fTextWidth = list->m_fTextWidth;
    m_nReserved = list->m_nReserved;
    m_fScrollTime = list->m_fScrollTime;
    // Must follow the copy of the area, from which the pitch and the view centre are derived.
    ResetView();
    // Makes a message list first if there is none, as after Clear.
    GUIParts_Ensure(m_pOnChangeCmdMsgArray).CopyFrom(list->m_pOnChangeCmdMsgArray.Peek());
}

void CGUIISpyList3::PostOnChange() {
    // Keeps the control alive should a posted message drop the last other reference to it. It is
    // declared before the guard, so the guard is destroyed first, while the control still exists.
    CGCountedRef<CGUIControl3> self(this);
    CGUIPostGuard guard(*this, m_blPostingContent, u"CGUIISpyList3", m_strID.GetText());
    if (guard) GUIMessageArray_PostAll(m_pOnChangeCmdMsgArray.Peek(), this);
}

// ---- Entries and layout ----

bool CGUIISpyList3::IsEntry(CGLevelObject* object) {
    if (!object) return false;
    if (object->m_nInventoryCategory == kTextItems) return true;
    return object->m_nInventoryCategory == EGLevObjInventoryCategory_Default &&
           object->GetCLSID() == kTextLineClass;
}

CGLevelObject* CGUIISpyList3::FindContainer() {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return nullptr;
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(frame->GetChild(i));
        if (!object || !object->IsShown()) continue;
        if (object->m_nInventoryCategory != kTextItems || object->GetCLSID() != kContainerClass) continue;
        // The local reference is released on return, so one more is taken for the caller, who must
        // adopt it.
        object->AddRef();
        return object.Peek();
    }
    return nullptr;
}

// Entries come from the first shown container if there is one, else from the frame itself. The
// returned pointer is not counted: the caller's container reference keeps it valid, so that
// reference must live as long as the source is used.
IGLVCAPI* CGUIISpyList3::EntrySource(CGCountedRef<CGLevelObject>& container) {
    container.Adopt(FindContainer());
    if (container) return container.Peek();
    return PeekAttachedFrame();
}

void CGUIISpyList3::MeasureCell(IGLVCAPI* source) {
    m_rcCell = CGRect{};
    m_nEntryCount = 0;
    ForEachShownEntry(source, [this](CGLevelObject&, const CGRect& rect) {
        // Half sizes are used, so the cell is centred on zero and an entry's offset from its own
        // origin does not matter. Widths 80 and 120 give a cell from -60 to 60 before the padding.
        const float halfW = (rect.right - rect.left) * 0.5f;
        const float halfH = (rect.bottom - rect.top) * 0.5f;
        m_rcCell.left = std::min(m_rcCell.left, -halfW);
        m_rcCell.right = std::max(m_rcCell.right, halfW);
        m_rcCell.top = std::min(m_rcCell.top, -halfH);
        m_rcCell.bottom = std::max(m_rcCell.bottom, halfH);
        ++m_nEntryCount;
    });
    // Padding goes on both sides and is added even with no entries, so an empty list has a cell
    // with width but no height.
    m_rcCell.left -= kCellPadding;
    m_rcCell.right += kCellPadding;
}

void CGUIISpyList3::CalcColumns() {
    const float areaW = m_rcArea.right - m_rcArea.left;
    const float areaH = m_rcArea.bottom - m_rcArea.top;
    const float cellW = m_rcCell.right - m_rcCell.left;
    const float cellH = m_rcCell.bottom - m_rcCell.top;
    int32_t columns = 0;
    // With vertical content the columns are as many as fit the width: 300 over a cell of 90 gives
    // 3. Otherwise the height fixes the rows and the entries are spread over as many columns as
    // they need.
    if (m_blContentOrientationVert) {
        if (cellW > 0.0f) columns = Math_TruncToInt(areaW / cellW);
    } else if (cellH > 0.0f) {
        const int32_t rows = Math_TruncToInt(areaH / cellH);
        // Division rounded up: 7 entries in 3 rows give (7 + 2) / 3 = 3 columns. The sum is made
        // in 64 bits so that it cannot overflow.
        if (rows > 0) columns = static_cast<int32_t>((int64_t{m_nEntryCount} + rows - 1) / rows);
    }
    // An empty list, a cell of no size or an area smaller than a cell still
    // keeps one column, so the pitch stays finite.
    m_nColumnCount = std::max(1, columns);
}

void CGUIISpyList3::ResetView() {
    // Reached from Read, CopyFrom and the property row as well as from Layout, so the column count
    // is held to at least 1 before the division.
    const int32_t columns = std::max(1, m_nColumnCount);
    m_fColumnPitch = (m_rcArea.right - m_rcArea.left) / static_cast<float>(columns);
    m_vViewCentre = {(m_rcArea.left + m_rcArea.right) * 0.5f, (m_rcArea.top + m_rcArea.bottom) * 0.5f, 0.0f};
}

uint32_t CGUIISpyList3::PlaceEntries(IGLVCAPI* source) {
    uint32_t signature = 0;
    // An entry's x is the middle of its column, while y runs along the top edge of the next entry;
    // half the entry's height is added on placing.
    float x = m_rcArea.left + m_fColumnPitch * 0.5f;
    float y = m_rcArea.top;
    float tallest = 0.0f;
    ForEachShownEntry(source, [&](CGLevelObject& entry, const CGRect& rect) {
        const float h = rect.bottom - rect.top;
        entry.SetPosition(
            {static_cast<float>(Math_TruncToInt(x)), static_cast<float>(Math_TruncToInt(y + h * 0.5f)), 0.0f});
        tallest = std::max(tallest, h);
        // Looks ahead by one more entry of the tallest height so far. In an area from 0 to 100
        // with entries 30 high, the tops are 0, 30 and 60; after the third, 60 + 60 passes 100 and
        // the next entry starts a new column.
        if (y + 2.0f * tallest > m_rcArea.bottom) {
            x += m_fColumnPitch;
            y = m_rcArea.top;
        } else {
            y += tallest;
        }
        // A fading entry keeps its place in the column but not in the signature, so the change is
        // reported when the fade starts and not when the entry is gone.
        if (!FadesOut(entry)) signature += m_EntryHashes.Hash(&entry, SignatureText(entry, m_strScratch));
    });
    m_EntryHashes.Prune();
    return signature;
}

void CGUIISpyList3::Layout() {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return;
    CGCountedRef<CGLevelObject> container;
    // The container reference must outlive the measuring and placing below, which both walk this
    // source.
    IGLVCAPI* source = EntrySource(container);
    MeasureCell(source);
    CalcColumns();
    ResetView();
    const auto signature = static_cast<int32_t>(PlaceEntries(source));
    // Render draws nothing until this is set, so a frame is not drawn before its entries have been
    // placed.
    m_pShownFrame.Assign(frame);
    if (signature == m_nSignature) return;
    // Stored before the lists go out: a layout that one of their messages
    // asks for finds nothing new.
    m_nSignature = signature;
    // A signature of 0 stands for an empty list. Arming on content and posting on 0 makes OnEmpty
    // go out once for each change from filled to empty; OnChange follows in both cases.
    if (signature != 0) {
        ArmOnEmpty();
    } else {
        PostOnEmpty();
    }
    PostOnChange();
}

void CGUIISpyList3::Update(float seconds) {
    // Entries are laid out anew on each visible update, so changes the frame does not announce are
    // picked up too.
    if (IsVisible()) Layout();
    CGUIBaseInventory3::Update(seconds);
}

// ---- Commands from the frame ----

CGVector2 CGUIISpyList3::ContentShift() const {
    // The offset from the entries' positions to where they appear. It is zero after ResetView;
    // with the area's centre at 150 and the view's at 350, it is -200.
    return {(m_rcArea.left + m_rcArea.right) * 0.5f - m_vViewCentre.x,
            (m_rcArea.top + m_rcArea.bottom) * 0.5f - m_vViewCentre.y};
}

void CGUIISpyList3::AnswerPlaceQuery(CGInvPlaceQuery& query) {
    query.m_nCategory = kTextItems;
    if (!query.m_pObject) return;
    const CGVector3 at = query.m_pObject->GetPosition();
    const CGVector2 shift = ContentShift();
    // The rect is where the object appears, not where it stands: with a shift of -200, an object
    // at x 450 is reported around 250.
    query.m_fLeft = at.x + shift.x - kPlaceHalfSize;
    query.m_fTop = at.y + shift.y - kPlaceHalfSize;
    query.m_fRight = at.x + shift.x + kPlaceHalfSize;
    query.m_fBottom = at.y + shift.y + kPlaceHalfSize;
    query.m_fReserved = 0.0f;
}

void CGUIISpyList3::ScrollToObject(CGLevelObject* object) {
    if (!IsEntry(object)) return;
    const float halfW = (m_rcArea.right - m_rcArea.left) * 0.5f;
    const float halfH = (m_rcArea.bottom - m_rcArea.top) * 0.5f;
    const CGRect view{m_vViewCentre.x - halfW, m_vViewCentre.y - halfH, m_vViewCentre.x + halfW,
                      m_vViewCentre.y + halfH, 0.0f};
    const CGVector3 at = object->GetPosition();
    // Inside the view, edges included, nothing moves.
    if (at.x >= view.left && at.x <= view.right && at.y >= view.top && at.y <= view.bottom) return;
    const float pitch = m_fColumnPitch;
    // The pitch and the column count are truncated as floats: an area or a
    // line far out (both data) gives a count of the size the distance asks
    // for, where an int32 count would saturate and its product with the
    // pitch leave the float range.
    const float whole = std::trunc(pitch);
    // A pitch under one pixel cannot be stepped by, nor one of no end.
    if (!(whole >= 1.0f) || !std::isfinite(whole)) return;
    const bool right = at.x > view.right - pitch * 0.5f;
    // Moves by whole columns, with half a column of margin. With a view from 0 to 300, a pitch of
    // 100 and a line at 450, (50 + 450 - 300 + 1) / 100 truncates to 2, the centre goes from 150
    // to 350 and the view from 200 to 500 shows the line. A line that is only above or below the
    // view gives 0 columns.
    const float columns = right ? std::trunc((pitch * 0.5f + at.x - view.right + 1.0f) / whole)
                                : -std::trunc((pitch * 0.5f + view.left - at.x + 1.0f) / whole);
    // A move beyond the float range leaves the view where it is.
    const float centre = m_vViewCentre.x + columns * pitch;
    if (std::isfinite(centre)) m_vViewCentre.x = centre;
}

void CGUIISpyList3::OnCmd(int32_t command, void* data) {
    if (!IsVisible()) return;
    // The command alone decides what type data points to, so each cast must stay under its own
    // command. Null data is refused here and, for the replaced object, by IsEntry.
    if (command == EGInvCmd_PlaceObject && data) {
        AnswerPlaceQuery(*static_cast<CGInvPlaceQuery*>(data));
    } else if (command == EGInvCmd_TextObjectReplaced) {
        ScrollToObject(static_cast<CGLevelObject*>(data));
    }
}

// ---- Mouse ----

int32_t CGUIISpyList3::OnLButtonDown(float x, float y, uint32_t) {
    const int32_t result = MouseButtonTest(x, y);
    // The press is marked as caught but not passed to the frame, unlike the other mouse events
    // here.
    return (result & GUIMouse_Took) ? result | GUIMouse_Caught : result;
}

int32_t CGUIISpyList3::OnLButtonUp(float x, float y, uint32_t keys) {
    int32_t result = MouseButtonTest(x, y);
    if ((result & GUIMouse_Took) && (m_nCtrlStateFlags & GUICtrlState_MousePressed)) result |= GUIMouse_Caught;
    // The frame gets the release even when it falls outside the list; the list's own answer is
    // returned either way.
    PassIfAttached(kFrameLUp, x, y, keys);
    return result;
}

int32_t CGUIISpyList3::OnRButtonDown(float x, float y, uint32_t keys) {
    const int32_t result = MouseButtonTest(x, y);
    PassIfAttached(kFrameRDown, x, y, keys);
    return result;
}

int32_t CGUIISpyList3::OnRButtonUp(float x, float y, uint32_t keys) {
    const int32_t result = MouseButtonTest(x, y);
    PassIfAttached(kFrameRUp, x, y, keys);
    return result;
}

int32_t CGUIISpyList3::OnMouseMove(float x, float y, uint32_t keys) {
    return ToFrame(CGUIBaseInventory3::OnMouseMove(x, y, keys), kFrameMove, x, y, keys);
}

// ---- Drawing and geometry of the control ----

bool CGUIISpyList3::Render(CGERenderer* renderer) {
    CGLevelFrame* frame = m_pShownFrame.Peek();
    // Returns before the matrix push, so push and pop stay paired.
    if (!renderer || !frame || !PeekAttachedFrame()) return true;
    renderer->PushWorldMatrix();
    CGMatrix content;
    content.SetIdentity();
    const CGVector2 shift = ContentShift();
    content.SetTranslation(shift.x, shift.y, 0.0f);
    CGMatrix local;
    GetLocalTransform(local);
    content.MultiplyInPlace(local);
    renderer->MultiplyWorldMatrix(content);
    CGCountedRef<CGLevelObject> container;
    container.Adopt(FindContainer());
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(frame->GetChild(i));
        if (!object || !object->IsShown()) continue;
        // A container is drawn as one object; this loop does not visit its children, though Layout
        // may have placed them.
        if (IsEntry(object.Peek()) || object.Peek() == container.Peek()) object->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

KV3_AREA_RECT_DEFINITIONS(CGUIISpyList3, m_rcArea)

bool CGUIISpyList3::Realign() {
    // The centre is taken first because the area is overwritten below. Only the size comes from
    // the aligned rect: a centre of 200 and a width of 120 give 140 to 260.
    const float centreX = (m_rcArea.left + m_rcArea.right) * 0.5f;
    const float centreY = (m_rcArea.top + m_rcArea.bottom) * 0.5f;
    CGRect local;
    if (!AlignedArea(m_rcArea, local)) return false;
    const float halfW = (local.right - local.left) * 0.5f;
    const float halfH = (local.bottom - local.top) * 0.5f;
    m_rcArea = {centreX - halfW, centreY - halfH, centreX + halfW, centreY + halfH, m_rcArea.z};
    Layout();
    return true;
}

// ---- Record and data block ----

bool CGUIISpyList3::Transfer(CRecordTransfer& t) {
    if (!(t.Rect(m_rcArea) && t.Float(m_fTextWidth) && t.Int32(m_nReserved))) return false;
    // Version 1 holds the area, the text width and the reserved number; version 2 adds the
    // OnChange list and version 3 the scroll time. Fields an older record lacks keep their present
    // values.
    if (t.From(2) && !GUIParts_Messages(t, m_pOnChangeCmdMsgArray)) return false;
    return !t.From(3) || t.Float(m_fScrollTime);
}

bool CGUIISpyList3::Write(CGFile* file) {
    if (!CGUIBaseInventory3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && Transfer(t);
}

bool CGUIISpyList3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIBaseInventory3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!t.Version()) return false;
    // A record without a version number of its own is one of version 1.
    t.SetVersion(std::max(1, t.GetVersion()));
    if (!Transfer(t)) {
        GLog_Write(nullptr, u"CGUIISpyList3::Read: damaged record");
        return false;
    }
    // The pitch and view centre are not in the record and are derived again from the area just
    // read.
    ResetView();
    return true;
}

KV3_SIGNATURE_BLOCK_DEFINITIONS(CGUIISpyList3, CGUIBaseInventory3, GUIBlock_ISpyList, m_nSignature)

// ---- Properties ----

int32_t CGUIISpyList3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pOnChangeCmdMsgArray") == 0) return CGUIMessageArray::kClassID;
    return CGUIBaseInventory3::GetPropertyClassID(name);
}

const CPropertyRowTable& CGUIISpyList3::GetPropertyRows() {
    using R = TPropertyRows<CGUIISpyList3>;
    using C = CGUIISpyList3;
    // Editing the area runs ResetView, so the pitch and view centre follow it at once; the entries
    // themselves move at the next layout.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ISpyList properties"),
        R::Field<nEPT_Rect, &C::m_rcArea>(u"m_rcArea", u"List Rect").Then(R::Run<&C::ResetView>),
        R::Field<nEPT_Float, &C::m_fTextWidth>(u"m_fTextWidth", u"Text Width"),
        R::Field<nEPT_Float, &C::m_fScrollTime>(u"m_fScrollTime", u"ScrollTime"),
        TGameGuiRows<C>::List<&C::m_pOnChangeCmdMsgArray>(u"m_pOnChangeCmdMsgArray", u"OnChange Command GUIMsg Array"),
        R::End(u"__ISpyList properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
