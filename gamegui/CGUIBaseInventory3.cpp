/*
 * Gives inventory controls their link to a level frame, their "on empty" messages and their shared
 * mouse handling. AttachLevel registers the control as a command listener of the frame, and
 * DetachFrame undoes this before the reference goes. Mouse events that the control itself took are
 * passed on to the attached frame through ToFrame, while PassIfAttached forwards without that
 * condition. Sorting, the category rule and the drag cursor are helpers that work on the objects
 * of the frame.
 */
#include "gamegui/CGUIBaseInventory3.h"

#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

CGUIBaseInventory3::CGUIBaseInventory3(int32_t kind) : CGUIControl3(kind) {
    m_pOnEmptyMsgArray.Adopt(new CGUIMessageArray());
}

// Unregisters the control, so that the frame does not keep a listener pointer to a destroyed
// object.
CGUIBaseInventory3::~CGUIBaseInventory3() { DetachFrame(); }

CGLevelFrame* CGUIBaseInventory3::GetAttachedFrame() {
    CGLevelFrame* frame = m_pFrame.Peek();
    // The caller receives a reference of its own and has to release it.
    if (frame) frame->AddRef();
    return frame;
}

void CGUIBaseInventory3::PostOnEmpty() {
    if (!m_blOnEmptyArmed) return;
    // Disarmed before posting, so a call that comes back here while the messages go out does not
    // post them again. Each arming gives one round of messages.
    m_blOnEmptyArmed = false;
    GUIMessageArray_PostAll(m_pOnEmptyMsgArray.Peek(), this);
}

void CGUIBaseInventory3::DetachFrame() {
    // The listener must be removed while the frame is still held; after Release there is no
    // pointer left to reach it through.
    if (m_pFrame) m_pFrame->RemoveCmdListener(this);
    m_pFrame.Release();
}

void CGUIBaseInventory3::AttachLevel(CGLevelFrame* frame) {
    // A different frame, null included, first drops the old one, so passing null is a plain
    // detach.
    if (frame != m_pFrame.Peek()) DetachFrame();
    if (!frame) return;
    m_pFrame.Assign(frame);
    frame->AddCmdListener(this);
}

void CGUIBaseInventory3::Clear() {
    if (m_pOnEmptyMsgArray) m_pOnEmptyMsgArray->Clear();
    m_pOnEmptyMsgArray.Release();
    DetachFrame();
    CGUIControl3::Clear();
}

bool CGUIBaseInventory3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    // The order of the fields here is the record format, and Read must follow it step by step.
    CRecordTransfer t = CRecordTransfer::Writer(*file, kBaseVersion);
    return t.Version() && t.Bool(m_blOnEmptyArmed) && GUIParts_Messages(t, m_pOnEmptyMsgArray) &&
           t.Bool(m_blContentOrientationHorz) && t.Bool(m_blContentOrientationVert);
}

bool CGUIBaseInventory3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!t.Version()) return false;
    // Fields are read only from the version that has them: a version 3 record supplies the armed
    // flag and the messages but not the two orientations, which then keep their present values.
    if (t.From(3) && !(t.Bool(m_blOnEmptyArmed) && GUIParts_Messages(t, m_pOnEmptyMsgArray))) return false;
    return !t.From(4) || (t.Bool(m_blContentOrientationHorz) && t.Bool(m_blContentOrientationVert));
}

void CGUIBaseInventory3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* source = dynamic_cast<CGUIBaseInventory3*>(other);
    // The base part is already copied at this point; a source that is not an inventory adds
    // nothing more.
    if (!source || other->GetKind() != GUIKind_Inventory) return;
    if (source->m_pFrame.Peek() != m_pFrame.Peek()) DetachFrame();
    m_pFrame.Assign(source->m_pFrame.Peek());
    GUIParts_Ensure(m_pOnEmptyMsgArray).CopyFrom(source->m_pOnEmptyMsgArray.Peek());
    m_blContentOrientationHorz = source->m_blContentOrientationHorz;
    m_blContentOrientationVert = source->m_blContentOrientationVert;
}

int32_t CGUIBaseInventory3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pOnEmptyMsgArray") == 0) return CGUIMessageArray::kClassID;
    return CGUIControl3::GetPropertyClassID(name);
}

const CPropertyRowTable& CGUIBaseInventory3::GetPropertyRows() {
    using R = TPropertyRows<CGUIBaseInventory3>;
    using C = CGUIBaseInventory3;
    using OnEmpty = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnEmptyMsgArray>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CGUIBaseInventory3 properties"),
        R::Field<nEPT_Bool, &C::m_blContentOrientationHorz>(u"m_blContentOrientationHorz", u"ContentOrientHorz"),
        R::Field<nEPT_Bool, &C::m_blContentOrientationVert>(u"m_blContentOrientationVert", u"ContentOrientVert"),
        R::Custom<nEPT_Object, OnEmpty::Get>(u"m_pOnEmptyMsgArray", u"OnEmpty GUIMsg Array"),
        R::End(u"__CGUIBaseInventory3 properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Mouse forwarding ----

int32_t CGUIBaseInventory3::Forwarded(int32_t own) const {
    // 0 means the event is not forwarded, either because the control did not take it or because no
    // frame is attached.
    if (!(own & GUIMouse_Took) || !PeekAttachedFrame()) return 0;
    return own | GUIMouse_Caught;
}

void CGUIBaseInventory3::PassToFrame(EFramePass pass, float x, float y, uint32_t keys) {
    // Callers must have checked that a frame is attached. The extra reference keeps it alive
    // through the call, even if a handler detaches it from this control.
    CGCountedRef<CGLevelFrame> frame(PeekAttachedFrame());
    switch (pass) {
        case kFrameMove:
            frame->OnMouseMove(x, y);
            return;
        case kFrameLDown:
            // A left press that the frame does not take makes its logic machine let go of the
            // object on the cursor.
            if (!frame->OnMouseLBtnDown(x, y, keys)) {
                CGCountedRef<CGLogicVM> machine;
                machine.Adopt(frame->GetLogicVMRef());
                if (machine) machine->DetachCursorObject();
            }
            return;
        case kFrameLUp:
            frame->OnMouseLBtnUp(x, y, keys);
            return;
        case kFrameRDown:
            frame->OnMouseRBtnDown(x, y, keys);
            return;
        case kFrameRUp:
            frame->OnMouseRBtnUp(x, y, keys);
            return;
    }
}

int32_t CGUIBaseInventory3::ToFrame(int32_t own, EFramePass pass, float x, float y, uint32_t keys) {
    // Worked out before the event is passed on, so the answer stands even if the handler detaches
    // the frame.
    const int32_t result = Forwarded(own);
    if (!result) return own;
    PassToFrame(pass, x, y, keys);
    return result;
}

void CGUIBaseInventory3::PassIfAttached(EFramePass pass, float x, float y, uint32_t keys) {
    if (PeekAttachedFrame()) PassToFrame(pass, x, y, keys);
}

void CGUIBaseInventory3::SortByInventoryOrder(CGLevelObject** items, int32_t count) {
    m_SortKeys.clear();
    // The original index breaks ties, because std::sort alone does not keep equal items in order:
    // orders 5, 2, 5 give the items 1, 0, 2. The keys are a member, so their storage is reused
    // from call to call. The items must not be null.
    for (int32_t i = 0; i < count; ++i) m_SortKeys.push_back({items[i]->m_nInventoryOrder, i, items[i]});
    std::sort(m_SortKeys.begin(), m_SortKeys.end(), [](const SSortKey& a, const SSortKey& b) {
        return a.order != b.order ? a.order < b.order : a.index < b.index;
    });
    for (size_t i = 0; i < m_SortKeys.size(); ++i) items[i] = m_SortKeys[i].item;
}

bool CGUIBaseInventory3::PassesHoverRule(CGLevelObject* object, int32_t barCategory) {
    const int32_t category = object->m_nInventoryCategory;
    if (category == barCategory) return true;
    // A bar with a category of its own accepts that category alone; the default bar goes on to
    // accept kInventoryItems too.
    if (barCategory != EGLevObjInventoryCategory_Default) return false;
    if (category == kInventoryItems) return true;
    return category == EGLevObjInventoryCategory_Default && object->GetCLSID() != kTextLineClass;
}

int32_t CGUIBaseInventory3::DragHover(float x, float y, uint32_t keys, int32_t barCategory,
                                      bool (*drags)(CGLevelObject& hit, int32_t barCategory)) {
    CGLevelFrame* frame = PeekAttachedFrame();
    // The qualified name bypasses virtual dispatch, so an override of OnMouseOver can call
    // DragHover without ending up in itself again.
    if (!frame) return CGUIBaseInventory3::OnMouseOver(x, y, keys);
    // An object already on the cursor settles the matter; only without one is the object under the
    // mouse looked up and put to the caller's rule.
    bool drag = frame->HasCursorObject();
    if (!drag) {
        CGCountedRef<CGLevelObject> hit;
        hit.Adopt(frame->HitTestChildren(x, y, EGLevObjFlags_Visible));
        drag = hit && drags(*hit.Peek(), barCategory);
    }
    if (!drag) return CGUIBaseInventory3::OnMouseOver(x, y, keys);
    return ShowDragCursor();
}

int32_t CGUIBaseInventory3::ShowDragCursor() {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    // Without a manager no cursor was set, and 0 reports that.
    if (!manager) return 0;
    manager->SetCursorName(u"drag_object");
    return GUIMouse_CursorSet;
}

}  // namespace KV3
