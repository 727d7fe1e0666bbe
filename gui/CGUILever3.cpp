/*
 * Implements a switch with any number of positions, each with a normal geometry, a mouse-over
 * geometry and a message list. A press moves m_nCurState to the next position and then posts that
 * position's list, while Render and HitTest look up the same index. The index can also come from a
 * record, a message or a data block without a range check, so the code reaches the current
 * position through PeekState, which gives null outside the array. Records and data blocks store
 * the common part first and the lever's part after it.
 */
#include "gui/CGUILever3.h"

#include <algorithm>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

// Shared by the property row and IsStates; if the two differed, the array methods would pass the
// states on to the base.
constexpr const char16_t* kStatesName = u"m_arrStates";

}  // namespace

// ---- A position ----

CGUILeverState::CGUILeverState() { m_pOnCmdMsgArray.Adopt(new CGUIMessageArray()); }

CGUILeverState::~CGUILeverState() { CGUILeverState::Clear(); }

// The message list is emptied before it is released, so another holder of the same list sees it
// empty too. Afterwards the position has no list, which is why PostStateMessages tests for one.
void CGUILeverState::Clear() {
    m_pNormGeometry.Release();
    m_pOverGeometry.Release();
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
}

void CGUILeverState::SetGeometry(CGExpSimpleGeometryR* geometry) { m_pOverGeometry.Assign(geometry); }

// The geometries are shared with the original, but the message list is a separate object filled
// from it. The caller receives the creating reference and has to adopt it.
CGUILeverState* CGUILeverState::Copy() const {
    auto* copy = new CGUILeverState();
    copy->m_pNormGeometry.Assign(m_pNormGeometry.Peek());
    copy->m_pOverGeometry.Assign(m_pOverGeometry.Peek());
    GUIParts_Ensure(copy->m_pOnCmdMsgArray).CopyFrom(m_pOnCmdMsgArray.Peek());
    return copy;
}

void CGUILeverState::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pNormGeometry) m_pNormGeometry->OnCreateResources(renderer, type);
    if (m_pOverGeometry) m_pOverGeometry->OnCreateResources(renderer, type);
}

void CGUILeverState::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pNormGeometry) m_pNormGeometry->OnReleaseResources(renderer, type);
    if (m_pOverGeometry) m_pOverGeometry->OnReleaseResources(renderer, type);
}

// One routine serves both directions, so the order of version, normal geometry, over geometry and
// messages cannot differ between Write and Read. The renderer is needed only for reading; Write
// passes null.
bool CGUILeverState::Transfer(CRecordTransfer& t, CGERenderer* renderer) {
    return t.Version() && GUIParts_Geometry(t, m_pNormGeometry, renderer) &&
           GUIParts_Geometry(t, m_pOverGeometry, renderer) && GUIParts_Messages(t, m_pOnCmdMsgArray);
}

bool CGUILeverState::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t, nullptr);
}

bool CGUILeverState::Read(CGFile* file, CGERenderer* renderer) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer);
}

const CPropertyRowTable& CGUILeverState::GetPropertyRows() {
    using R = TPropertyRows<CGUILeverState>;
    using C = CGUILeverState;
    using Norm = TGUIObjectRow<C, CGExpSimpleGeometryR, &C::m_pNormGeometry>;
    using Over = TGUIObjectRow<C, CGExpSimpleGeometryR, &C::m_pOverGeometry>;
    using List = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCmdMsgArray>;
    // The message list has a getter but no setter: the list object can be edited in place, not
    // exchanged for another.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Object, Norm::Get, TGUIGeometryRow<C, &C::m_pNormGeometry>::Set>(u"m_pNormGeometry",
                                                                                       u"Norm Geometry"),
        R::Custom<nEPT_Object, Over::Get, TGUIGeometryRow<C, &C::m_pOverGeometry>::Set>(u"m_pOverGeometry",
                                                                                       u"Over Geometry"),
        R::Custom<nEPT_Object, List::Get>(u"m_pOnCmdMsgArray", u"OnCmdMsgArray"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUILeverState::GetPropertyClassID(const char16_t* name) {
    if (Str_IsName(name, u"m_pNormGeometry") || Str_IsName(name, u"m_pOverGeometry"))
        return CGExpSimpleGeometryR::kClassID;
    return CEditParams::GetPropertyClassID(name);
}

// ---- The lever ----

CGUILever3::CGUILever3() : CGUIControl3(GUIKind_Lever) {
    m_strID.Assign(u"lever_");
    // Added to the flags the base constructor set, not put in their place.
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
}

CGUILever3::~CGUILever3() { CGUILever3::Clear(); }

// The base part is cleared too: the parent link is counted and only Clear
// breaks it.
void CGUILever3::Clear() {
    // Each position is cleared before the array lets it go, so one that is still held elsewhere
    // gives up its geometries and messages as well.
    for (CGUILeverState* state : m_arrStates) state->Clear();
    m_arrStates.Free();
    CGUIControl3::Clear();
}

void CGUILever3::CopyFrom(CGUIControl3* other) {
    // Copying a lever to itself would add to the array that the loop below is walking.
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* lever = dynamic_cast<CGUILever3*>(other);
    if (!lever) return;
    m_nCurState = lever->m_nCurState;
    m_blActiveAreaEnable = lever->m_blActiveAreaEnable;
    m_rcActiveArea = lever->m_rcActiveArea;
    for (CGUILeverState* state : lever->m_arrStates) {
        CGCountedRef<CGUILeverState> copy;
        // Copy returns the creating reference; the array takes its own in Add, and the local one
        // ends with each pass.
        copy.Adopt(state->Copy());
        m_arrStates.Add(copy.Peek());
    }
}

// Gives null for a negative index or one at or past the count, so callers can pass m_nCurState as
// it is and need only test the result.
CGUILeverState* CGUILever3::PeekState(int32_t index) const {
    return index >= 0 && index < m_arrStates.GetCount() ? m_arrStates.GetItems()[index] : nullptr;
}

CGUILeverState* CGUILever3::PeekCurrentState() const { return PeekState(m_nCurState); }

// Adds empty positions until the index exists: index 1 on an empty lever makes positions 0 and 1.
// Null when an addition fails or the index is negative.
CGUILeverState* CGUILever3::EnsureState(int32_t index) {
    while (m_arrStates.GetCount() <= index) {
        CGCountedRef<CGUILeverState> state;
        state.Adopt(new CGUILeverState());
        if (!m_arrStates.Add(state.Peek())) return nullptr;
    }
    return PeekState(index);
}

void CGUILever3::PostStateMessages() {
    // The position is held, and below it the list, because a posted message may change or clear
    // this lever's positions while the list is being walked.
    CGCountedRef<CGUILeverState> state(PeekCurrentState());
    if (!state || !state->m_pOnCmdMsgArray) return;
    // The guard works on m_blPosting, and when it refuses, the list is not posted. The position
    // the lever has moved to stays in force either way.
    CGUIPostGuard guard(*this, m_blPosting, u"CGUILever3", m_strID.GetText());
    if (!guard) return;
    CGCountedRef<CGUIMessageArray> list(state->m_pOnCmdMsgArray.Peek());
    GUIMessageArray_PostAll(list.Peek(), this);
}

// ---- Mouse and messages ----

int32_t CGUILever3::OnLButtonDown(float x, float y, uint32_t keys) {
    // The messages posted below may release the lever, so it holds itself until the press is done.
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        ModifyStateFlags(GUICtrlState_Normal, GUICtrlState_MouseOver);
        return result;
    }
    // From the last position, or any past it, back to the first.
    m_nCurState = m_nCurState >= m_arrStates.GetCount() - 1 ? 0 : m_nCurState + 1;
    ModifyStateFlags(GUICtrlState_MouseOver, 0);
    // Runs after the step, so the list is that of the position just reached. With three positions
    // the presses go 0, 1, 2, 0. With none, the index becomes 0, no position is found and nothing
    // is posted.
    PostStateMessages();
    return result | GUIMouse_Caught;
}

// Calls the base's press handler and not this class's, so a release does not move the lever a
// second time.
int32_t CGUILever3::OnLButtonUp(float x, float y, uint32_t keys) { return CGUIControl3::OnLButtonDown(x, y, keys); }

int32_t CGUILever3::OnMouseMove(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        ModifyStateFlags(GUICtrlState_Normal, GUICtrlState_MouseOver);
        return result;
    }
    // Only adds the mouse-over flag and removes nothing, so the normal flag may stay set beside
    // it; Render decides by the mouse-over flag alone.
    ModifyStateFlags(GUICtrlState_MouseOver, 0);
    return result | GUIMouse_Caught;
}

void CGUILever3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    if (m_nGUICtrlFlags & GUICtrl_WantUI) ModifyStateFlags(GUICtrlState_Normal, GUICtrlState_MouseOver);
}

bool CGUILever3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                           int32_t flags) {
    if (msgID == GUIMsg_Command) {
        // A command addressed to another control stops here and does not reach the base. A null or
        // empty address, or a lever without an ID, lets it through.
        if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
        // The position is taken from flags unchecked, and no list is posted. With three positions
        // a value of 7 finds no position, so no geometry is drawn, and the next press returns to
        // 0.
        if (sysCmd == GUISysCmd_SetTabPanelSheet) m_nCurState = flags;
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// ---- Device and drawing ----

void CGUILever3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // Covers all positions and not just the current one, since a press or a message can switch to
    // another at any time.
    for (CGUILeverState* state : m_arrStates) state->OnCreateResources(renderer, type);
}

void CGUILever3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (CGUILeverState* state : m_arrStates) state->OnReleaseResources(renderer, type);
}

bool CGUILever3::Render(CGERenderer* renderer) {
    if (!renderer) return true;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    if (CGUILeverState* state = PeekCurrentState()) {
        // There is no fallback from one geometry to the other: if the one chosen is missing,
        // nothing is drawn.
        CGExpSimpleGeometryR* geometry = (m_nCtrlStateFlags & GUICtrlState_MouseOver) ? state->m_pOverGeometry.Peek()
                                                                                       : state->m_pNormGeometry.Peek();
        if (geometry) geometry->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Hits and bounds ----

bool CGUILever3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    // Either test is enough: the active area, when enabled, is tried first, and the geometry is
    // asked only if the area missed.
    bool hit = m_blActiveAreaEnable && LocalAreaHolds(m_rcActiveArea, x, y);
    CGUILeverState* state = PeekCurrentState();
    // Tests the normal geometry even while the mouse-over one is drawn, so the shape that takes
    // the pointer does not change when the pointer enters it.
    if (!hit && state && state->m_pNormGeometry) hit = state->m_pNormGeometry->HitTestTransformed(x, y, nullptr, local);
    // The depth is the control's own z, not that of the point hit on the geometry.
    if (hit && depth) *depth = m_vPos.z;
    return hit;
}

bool CGUILever3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    bool found = false;
    CGRect united;
    // The first part is taken whole, so the initial values of the empty rect never enter the
    // result. Later parts only widen the four sides: left, top, right, bottom of 0, 0, 10, 10 and
    // 5, -5, 20, 8 give 0, -5, 20, 10.
    auto unite = [&](const CGRect& part) {
        if (!found) {
            united = part;
            found = true;
            return;
        }
        united.left = std::min(united.left, part.left);
        united.top = std::min(united.top, part.top);
        united.right = std::max(united.right, part.right);
        united.bottom = std::max(united.bottom, part.bottom);
    };
    CGRect part;
    if (m_blActiveAreaEnable) unite(CGRect::TransformBoundsKeepZ(part, m_rcActiveArea, transform));
    // Both geometries of each position count, so the bounds do not jump when the lever moves or
    // the pointer enters it.
    for (CGUILeverState* state : m_arrStates) {
        for (CGExpSimpleGeometryR* geometry : {state->m_pNormGeometry.Peek(), state->m_pOverGeometry.Peek()}) {
            if (geometry && geometry->GetBoundsTransformed(part, transform)) unite(part);
        }
    }
    // Without any part the caller's rect is left untouched and the result is false.
    if (found) out = united;
    return found;
}

void CGUILever3::SetPart(int32_t part, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (part == 6) {
        if (geometry) geometry->GetBounds(m_rcActiveArea);
        return;
    }
    if (part < 10 || part > 13) return;
    // Parity picks the position and the half of the range picks the geometry: 10 and 11 are the
    // normal ones of positions 0 and 1, 12 and 13 the mouse-over ones. Part 11 on an empty lever
    // creates both positions.
    CGUILeverState* state = EnsureState(part % 2 == 0 ? 0 : 1);
    if (!state) return;
    (part < 12 ? state->m_pNormGeometry : state->m_pOverGeometry).Assign(geometry);
}

// ---- Record ----

bool CGUILever3::Transfer(CRecordTransfer& t, CGERenderer* renderer) {
    if (!(t.Version() && t.Int32(m_nCurState) && t.Bool(m_blActiveAreaEnable) && t.Components(m_rcActiveArea))) {
        return false;
    }
    // When writing, this is the number of positions to store; when reading, List drives the
    // callback with the count from the record.
    int32_t count = m_arrStates.GetCount();
    return t.List(count, CGUILeverState::kMinRecordBytes, [&](int32_t i) {
        if (t.IsWriting()) return t.Check(m_arrStates.GetItems()[i]->Write(&t.File()));
        CGCountedRef<CGUILeverState> state;
        state.Adopt(new CGUILeverState());
        // A position joins the array only after its whole record was read. One that fails is
        // released with the local reference, while those read before it stay.
        return t.Check(state->Read(&t.File(), renderer) && m_arrStates.Add(state.Peek()));
    });
}

bool CGUILever3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr);
}

bool CGUILever3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer);
}

// ---- Data block ----

CGUIControlDataBlock* CGUILever3::CreateDataBlock() {
    auto* block = new CGUILeverDataBlock();
    FillDataBlock(block);
    return block;
}

bool CGUILever3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::FillDataBlock(block)) return false;
    auto* own = dynamic_cast<CGUILeverDataBlock*>(block);
    // Both the class and the type tag must match. A block of another kind still receives the
    // common part, and the call succeeds.
    if (own && block->GetType() == GUIBlock_Lever) own->m_nCurState = m_nCurState;
    return true;
}

bool CGUILever3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::ApplyDataBlock(block)) return false;
    auto* own = dynamic_cast<CGUILeverDataBlock*>(block);
    // Restores the position silently: unlike a press, it posts no message list.
    if (own && block->GetType() == GUIBlock_Lever) m_nCurState = own->m_nCurState;
    return true;
}

bool CGUILeverDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    return t.Version() && t.Int32(m_nCurState);
}

// Mirrors the order in Write. The version is read to move past it, but its value is not compared
// here.
bool CGUILeverDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.Int32(m_nCurState);
}

// ---- Properties ----

const CPropertyRowTable& CGUILever3::GetPropertyRows() {
    using R = TPropertyRows<CGUILever3>;
    using C = CGUILever3;
    // The states row has no accessors of its own; its elements are reached by name through the
    // array methods below.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Lever properties"),
        R::Field<nEPT_Bool, &C::m_blActiveAreaEnable>(u"m_blActiveAreaEnable", u"Active Area Enable"),
        R::Field<nEPT_Rect, &C::m_rcActiveArea>(u"m_rcActiveArea", u"Active Area"),
        R::Plain(kStatesName, nEPT_Array, u"Lever States"),
        R::End(u"__Lever properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGUILever3::IsStates(const char16_t* name) const { return Str_IsName(name, kStatesName); }

int32_t CGUILever3::GetArrayElementType(const char16_t* name) {
    return IsStates(name) ? nEPT_Object : CGUIControl3::GetArrayElementType(name);
}

int32_t CGUILever3::GetArraySize(const char16_t* name) {
    return IsStates(name) ? m_arrStates.GetCount() : CGUIControl3::GetArraySize(name);
}

// The value refers to the position itself and not to a copy, so edits made through it act on the
// lever directly.
bool CGUILever3::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsStates(name)) return CGUIControl3::GetArrayElement(name, index, value);
    CGUILeverState* state = PeekState(index);
    if (!state) return false;
    value.SetObjectRef(state);
    return true;
}

int32_t CGUILever3::AddNewArrayElement(const char16_t* name) {
    if (!IsStates(name)) return CGUIControl3::AddNewArrayElement(name);
    // Asking for the index equal to the count adds exactly one position: with two present, index 2
    // is created and 2 is returned. A failed addition gives -1.
    return EnsureState(m_arrStates.GetCount()) ? m_arrStates.GetCount() - 1 : -1;
}

bool CGUILever3::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsStates(name)) return CGUIControl3::RemoveArrayElement(name, index);
    CGUILeverState* state = PeekState(index);
    if (!state) return false;
    // Cleared first, as someone may still hold the position after it leaves the array. m_nCurState
    // is not adjusted, so the same index may then mean the next position or none.
    state->Clear();
    return m_arrStates.RemoveAt(index);
}

bool CGUILever3::ClearArray(const char16_t* name) {
    if (!IsStates(name)) return CGUIControl3::ClearArray(name);
    for (CGUILeverState* state : m_arrStates) state->Clear();
    m_arrStates.RemoveAll();
    return true;
}

// m_nCurState is an index and stays as it is, so swapping the current position with another makes
// the lever show the other one.
bool CGUILever3::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsStates(name) ? m_arrStates.Swap(i, j) : CGUIControl3::SwapArrayElements(name, i, j);
}

}  // namespace KV3
