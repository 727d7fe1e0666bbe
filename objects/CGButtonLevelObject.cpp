// The scene button: four state looks and three event lists.
#include "objects/CGButtonLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/EventListRecord.h"
#include "objects/GeometryObjectParts.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Turns mouse calls into a choice of four looks and runs of three event lists. The mouse methods
// set m_nState, which Render uses directly as the index of the geometry to draw, while two latches
// stop the over and click lists from repeating. SendList passes the events to the machine of the
// button's frame, so without a frame the state still changes but nothing is sent. Save and Load
// use one stream, SaveState and LoadState split theirs over two, and both pairs share
// TransferGeometries. The array and property methods reach the same lists and slots by name.
constexpr uint32_t kButtonOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_CatchUI |
                               EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
// The order follows EState: the position of a name is the index of its slot in m_Geometry, and
// GetPropertyRows pairs name and slot by that number.
constexpr const char16_t* kGeometryNames[] = {u"m_GeometryNormal", u"m_GeometryOver", u"m_GeometryClick",
                                              u"m_GeometryDisable"};

// A list in the saved state: a count and the event records, no flags.
bool TransferStateList(CRecordTransfer& t, CGRefArray<CGEvent>& list) {
    // Holds the list's size when writing; when reading, the number in the file decides how many
    // times the function below runs.
    int32_t count = list.GetCount();
    return t.List(count, CGEvent::kMinRecordBytes, [&](int32_t index) {
        if (t.IsWriting()) return t.Check(list.GetItems()[index]->Write(&t.File()));
        CGEvent* event = CGEvent::ReadFromFile(&t.File());
        if (!event) return t.Check(false);
        list.Add(event);
        // The list took its own reference in Add, so the one returned by ReadFromFile is given up
        // here; without this the event would never be freed.
        event->Release();
        return true;
    });
}

}  // namespace

// The public constructor fixes the class id; the protected one below lets a derived class pass its
// own and still get the button's flags.
CGButtonLevelObject::CGButtonLevelObject() : CGButtonLevelObject(EGLevObjCLSID_Button) {}

CGButtonLevelObject::CGButtonLevelObject(int32_t clsid) : CGLevelObject(clsid) {
    m_nFlags = kButtonOwnFlags;
    // The same set serves as the current and the available flags, so a new button starts with all
    // its available flags switched on.
    m_nAvailableFlags = kButtonOwnFlags;
}

// The qualified call names this class's CleanUp, since a derived override can no longer run once
// destruction has reached this level.
CGButtonLevelObject::~CGButtonLevelObject() { CGButtonLevelObject::CleanUp(); }

// Null is accepted and empties the slot; a state whose slot is empty draws nothing, because Render
// has no fallback to the normal look.
bool CGButtonLevelObject::SetStateGeometry(int32_t index, CGExpSimpleGeometryR* geometry) {
    if (index < 0 || index >= kGeometryCount) return false;
    m_Geometry[index].Assign(geometry);
    return true;
}

CGExpSimpleGeometryR* CGButtonLevelObject::GetStateGeometry(int32_t index) {
    if (index < 0 || index >= kGeometryCount) return nullptr;
    CGExpSimpleGeometryR* geometry = m_Geometry[index].Peek();
    // The caller gets a reference of its own and must release it; an empty slot gives null with
    // nothing to release.
    if (geometry) geometry->AddRef();
    return geometry;
}

// Runs over a copy of the list, so an event that adds or removes entries of the button's own list
// while it is handled cannot upset the loop.
bool CGButtonLevelObject::SendList(CGRefArray<CGEvent>& list) {
    CGRefArray<CGEvent> events(8);
    events.CopyFrom(list);
    CGCountedRef<CGLevelFrame> frame;
    // GetFrameRef hands over a counted reference, which Adopt takes without counting again; it
    // keeps the frame alive until the whole list is sent.
    frame.Adopt(GetFrameRef());
    if (!frame) return false;
    return MachineSending_Run(*this, [&](const MachineEventSender& send) {
        for (int32_t i = 0; i < events.GetCount(); ++i) {
            if (CGEvent* event = events.GetItems()[i]) send(event, frame.Peek());
        }
    });
}

// Called for each mouse movement, but the over list runs just for the first one of a hover. For
// example move, move, leave, move runs it twice: OnMouseLeave clears the latch in between.
bool CGButtonLevelObject::OnMouseMove(float x, float y, uint32_t keys) {
    if (m_nState == kDisabled) return false;
    const bool held = (keys & 0x1u) != 0;
    // The look follows the left button on each movement, even when the latch below ends the call
    // early.
    m_nState = held ? kPressed : kOver;
    if (m_blOverFired) return false;
    // Set before sending, so a movement that arrives while the events are handled does not start
    // the list again.
    m_blOverFired = true;
    bool result = SendList(m_arrOnOverEvents);
    // Dragging onto the button with the left button held counts as a click here: the over events
    // go first, then the click events, and the click's result replaces the first one. If an over
    // event has disabled the button, OnMouseLBtnDown refuses.
    if (m_blEnableClickOnMouseOver && held) result = OnMouseLBtnDown(x, y, keys);
    return result;
}

bool CGButtonLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    if (m_nState == kDisabled) return false;
    m_nState = kPressed;
    // One press sends the click list once; OnMouseLBtnUp or OnMouseLeave must clear the latch
    // before the next press counts.
    if (m_blClickFired) return false;
    m_blClickFired = true;
    return SendList(m_arrOnClickEvents);
}

bool CGButtonLevelObject::OnMouseLBtnUp(float, float, uint32_t) {
    if (m_nState == kDisabled) return false;
    // A release leaves the button in the over look, as the mouse is still on it; the over latch
    // stays set, so the over events are not sent again.
    m_nState = kOver;
    m_blClickFired = false;
    return true;
}

bool CGButtonLevelObject::OnMouseLeave(float, float, uint32_t) {
    if (m_nState == kDisabled) return false;
    m_nState = kNormal;
    m_blOverFired = false;
    // Leaving also ends a press whose release happens elsewhere; otherwise the next press on the
    // button would be ignored.
    m_blClickFired = false;
    return SendList(m_arrOnMouseLeaveEvents);
}

void CGButtonLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() == EGLEID_CmdStringEvent) {
        // The cast relies on the kind checked just above.
        const CGString& command = static_cast<CGCmdStringEvent*>(event)->m_strCmdID;
        if (command.GetLength() == 0 || Str_ICompare(command.GetText(), u"enable") == 0) {
            // Enabling gives the normal look even if the button was over or pressed; the next
            // mouse movement sets the look anew.
            m_nState = kNormal;
        } else if (Str_ICompare(command.GetText(), u"disable") == 0) {
            m_nState = kDisabled;
        }
    }
    // The base class gets each non-null event too, including the commands already handled here.
    CGLevelObject::ExecuteEvent(event);
}

// Adds GetPosition, which includes the normal geometry's origin, whereas GetRect in world space
// adds the bare m_vPos because the geometry's bounds already carry its own transform.
CGVector3 CGButtonLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + GetPosition(); }

void CGButtonLevelObject::CleanUp() {
    // Gives up the button's references; a geometry that another button also holds lives on.
    for (auto& geometry : m_Geometry) geometry.Release();
    m_arrOnClickEvents.RemoveAll();
    m_arrOnOverEvents.RemoveAll();
    m_arrOnMouseLeaveEvents.RemoveAll();
    m_vPos = {0.0f, 0.0f, 0.0f};
    m_nState = kNormal;
}

// Reads the translation row of the normal geometry's world matrix; without a normal geometry the
// origin is zero, and position and m_vPos are then the same.
CGVector3 CGButtonLevelObject::NormalOrigin() {
    CGExpSimpleGeometryR* normal = m_Geometry[kNormal].Peek();
    if (!normal) return {};
    const CGMatrix& m = normal->m_mtrxWorld;
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

// Stores an offset, not the position itself, because the geometry keeps its own origin. With the
// origin at (10, 20, 0), setting (110, 70, 5) stores (100, 50, 5), and GetPosition adds the origin
// back to give (110, 70, 5). Replacing the normal geometry can therefore change the reported
// position while m_vPos stays the same.
void CGButtonLevelObject::SetPosition(const CGVector3& position) { m_vPos = position - NormalOrigin(); }

CGVector3 CGButtonLevelObject::GetPosition() { return m_vPos + NormalOrigin(); }

CGLevelObject* CGButtonLevelObject::Duplicate() {
    auto* copy = new CGButtonLevelObject();
    copy->CopyFrom(this);
    // Must follow CopyFrom, which overwrites the name: a button "btn_play" gives "btn_play_clone".
    copy->m_strID.Append(u"_clone");
    return copy;
}

void CGButtonLevelObject::CopyFrom(CGLevelObject* source) {
    CGLevelObject::CopyFrom(source);
    auto* button = dynamic_cast<CGButtonLevelObject*>(source);
    // A source of another class gives just the base part. Copying onto itself stops here, before
    // the lists would be cloned into themselves.
    if (!button || button == this) return;
    m_strID.Assign(button->m_strID);
    m_vPos = button->m_vPos;
    m_blEnableDisableState = button->m_blEnableDisableState;
    m_blEnableClickOnMouseOver = button->m_blEnableClickOnMouseOver;
    // The geometries are shared, not copied: both buttons then hold the same objects, so a change
    // to one shows in both. The mouse state and the latches are not taken over.
    for (int32_t i = 0; i < kGeometryCount; ++i) m_Geometry[i].Assign(button->m_Geometry[i].Peek());
    EventListRecord_CloneInto(m_arrOnClickEvents, button->m_arrOnClickEvents);
    EventListRecord_CloneInto(m_arrOnOverEvents, button->m_arrOnOverEvents);
    EventListRecord_CloneInto(m_arrOnMouseLeaveEvents, button->m_arrOnMouseLeaveEvents);
}

bool CGButtonLevelObject::Render(CGERenderer* renderer) {
    // The state is the index, so m_nState must stay within 0 to 3.
    CGExpSimpleGeometryR* geometry = m_Geometry[m_nState].Peek();
    if (!renderer || !geometry) return false;
    CGVector3 at = m_vPos;
    // The shake moves the drawing alone; m_vPos is untouched, so HitTest and GetRect keep to the
    // resting place.
    const CGVector2 shake = DrawVibrationOffset();
    at.x += shake.x;
    at.y += shake.y;
    // The early return stands before this push, and the pop below runs whether or not the geometry
    // was drawn, so the matrix stack stays balanced.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(Translation(at));
    // Set right before drawing because a geometry shared with a duplicate may still carry the
    // other button's alpha.
    geometry->SetAlpha(GetEffectiveAlpha());
    const bool drawn = geometry->Render(renderer);
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGButtonLevelObject::Update(int32_t frameId, float seconds) {
    // When the base returns true the update ends here and the geometries keep their alpha;
    // otherwise this method returns false.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->SetAlpha(m_fCurAlpha);
    }
    return false;
}

void CGButtonLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->OnCreateResources(renderer, type);
    }
}

void CGButtonLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->OnReleaseResources(renderer, type);
    }
}

// Tries all four geometries whatever the state, so the clickable area is their union and does not
// change with the look. The depth reported is the button's m_vPos.z, the same as GetZ.
bool CGButtonLevelObject::HitTest(float x, float y, float* z) {
    const CGMatrix move = Translation(m_vPos);
    for (auto& geometry : m_Geometry) {
        if (!geometry || !geometry->HitTestTransformed(x, y, nullptr, move)) continue;
        if (z) *z = m_vPos.z;
        return true;
    }
    return false;
}

bool CGButtonLevelObject::GetRect(CGRect& out, bool world) {
    const CGMatrix move = Translation(world ? CGLevelObject::GetWorldPosition() + m_vPos : m_vPos);
    // Becomes true with the first geometry that gives bounds; until then `out` is untouched, so
    // its old content never enters the union.
    bool any = false;
    for (auto& geometry : m_Geometry) {
        CGRect bounds;
        if (!geometry || !geometry->GetBoundsTransformed(bounds, move)) continue;
        if (!any) {
            out = bounds;
            any = true;
            continue;
        }
        // Widens the rectangle to cover this geometry too: 10 to 50 joined with 30 to 80 gives 10
        // to 80.
        if (bounds.left < out.left) out.left = bounds.left;
        if (bounds.top < out.top) out.top = bounds.top;
        if (bounds.right > out.right) out.right = bounds.right;
        if (bounds.bottom > out.bottom) out.bottom = bounds.bottom;
    }
    return any;
}

void CGButtonLevelObject::OnLoadResources() {
    for (auto& geometry : m_Geometry) {
        if (geometry) geometry->CreateVB(m_pRenderer);
    }
}

// The count (always 4) and per geometry a present flag and the record. A
// record that gives no drawable mesh (no renderer to build it with) is read
// past and leaves the slot empty.
bool CGButtonLevelObject::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer) {
    int32_t count = kGeometryCount;
    if (!t.Int32(count)) return false;
    // Can fail just when reading, as the writer always puts kGeometryCount; the slots are a fixed
    // array and the record must match it.
    if (count != kGeometryCount) {
        GLog_Write(nullptr, u"CGButtonLevelObject::Load() ->> \"%s\" has %d state geometries, not 4",
                   m_strID.GetText(), count);
        return false;
    }
    for (auto& slot : m_Geometry) {
        // Tells the writer whether the slot is filled; when reading, the flag from the file takes
        // its place.
        bool present = static_cast<bool>(slot);
        const bool ok = t.Optional(present, [&] {
            if (t.IsWriting()) return slot->SaveAsExpGeometry(&t.File());
            return GeometryObject_ReadGeometry(t.File(), slot, renderer, nullptr);
        });
        if (!ok) return false;
    }
    return true;
}

bool CGButtonLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // Of the state just the disabled part is kept; a button saved while over or pressed loads as
    // normal.
    bool disabled = m_nState == kDisabled;
    // The chain stops at the first failure, and its order is the record's layout: Load must read
    // the fields in the same order.
    return t.Version() && t.String(m_strID) && t.Vector3(m_vPos) && TransferGeometries(t, nullptr) &&
           EventListRecord_Transfer(t, m_arrOnClickEvents, u"CGButtonLevelObject", m_strID.GetText()) &&
           EventListRecord_Transfer(t, m_arrOnOverEvents, u"CGButtonLevelObject", m_strID.GetText()) &&
           EventListRecord_Transfer(t, m_arrOnMouseLeaveEvents, u"CGButtonLevelObject", m_strID.GetText()) &&
           t.Bool(m_blEnableClickOnMouseOver) && t.Bool(disabled) && t.Bool(m_blEnableDisableState);
}

bool CGButtonLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // A plain pointer without a reference, kept for OnLoadResources, which builds the vertex
    // buffers with it.
    m_pRenderer = renderer;
    // Read into a fresh button: a damaged record leaves this one unchanged.
    CGButtonLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool disabled = false;
    const char16_t* kind = u"CGButtonLevelObject";
    // Fields added by later versions are read just when the record has them, otherwise the fresh
    // button's defaults stand. A version 3 record, for example, has all three lists but none of
    // the closing bytes: click-on-over stays false, the disabled state stays allowed and the
    // button loads as normal.
    const bool ok = t.Version() && t.String(read.m_strID) && t.Vector3(read.m_vPos) &&
                    read.TransferGeometries(t, renderer) &&
                    EventListRecord_Transfer(t, read.m_arrOnClickEvents, kind, read.m_strID.GetText()) &&
                    (!t.From(2) || EventListRecord_Transfer(t, read.m_arrOnOverEvents, kind, read.m_strID.GetText())) &&
                    (!t.From(3) ||
                     EventListRecord_Transfer(t, read.m_arrOnMouseLeaveEvents, kind, read.m_strID.GetText())) &&
                    (!t.From(4) || t.Bool(read.m_blEnableClickOnMouseOver)) && (!t.From(5) || t.Bool(disabled)) &&
                    (!t.From(6) || t.Bool(read.m_blEnableDisableState));
    if (!ok) return false;
    m_strID.Assign(read.m_strID);
    m_vPos = read.m_vPos;
    // Takes over references to the geometries just read; they outlive the temporary button, whose
    // destructor gives up its own.
    for (int32_t i = 0; i < kGeometryCount; ++i) m_Geometry[i].Assign(read.m_Geometry[i].Peek());
    m_arrOnClickEvents.CopyFrom(read.m_arrOnClickEvents);
    m_arrOnOverEvents.CopyFrom(read.m_arrOnOverEvents);
    m_arrOnMouseLeaveEvents.CopyFrom(read.m_arrOnMouseLeaveEvents);
    m_blEnableClickOnMouseOver = read.m_blEnableClickOnMouseOver;
    m_blEnableDisableState = read.m_blEnableDisableState;
    // Set from the record, so whatever look the button had before loading is dropped.
    m_nState = disabled ? kDisabled : kNormal;
    return true;
}

bool CGButtonLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // This version number belongs to the saved state alone and is independent of kOwnVersion.
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    bool disabled = m_nState == kDisabled;
    if (!(t.Version() && t.String(m_strID) && t.Vector3(m_vPos) && TransferStateList(t, m_arrOnClickEvents) &&
          TransferStateList(t, m_arrOnOverEvents) && TransferStateList(t, m_arrOnMouseLeaveEvents) &&
          t.Bool(m_blEnableClickOnMouseOver) && t.Bool(disabled) && t.Bool(m_blEnableDisableState))) {
        return false;
    }
    // The second stream is optional: without it the geometries are left out and the save still
    // succeeds.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second, 1);
    return s.Version() && TransferGeometries(s, nullptr);
}

bool CGButtonLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    bool disabled = false;
    // Reads with no version steps, unlike Load, so the fields must match SaveState one for one.
    if (!(t.Version() && t.String(m_strID) && t.Vector3(m_vPos) && TransferStateList(t, m_arrOnClickEvents) &&
          TransferStateList(t, m_arrOnOverEvents) && TransferStateList(t, m_arrOnMouseLeaveEvents) &&
          t.Bool(m_blEnableClickOnMouseOver) && t.Bool(disabled) && t.Bool(m_blEnableDisableState))) {
        return false;
    }
    m_nState = disabled ? kDisabled : kNormal;
    // Without the second stream the button keeps the geometries it already has.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    return s.Version() && TransferGeometries(s, renderer);
}

// Names the class an object must have to fit one of the four geometry properties; a null or other
// name goes to the base.
int32_t CGButtonLevelObject::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* geometry : kGeometryNames) {
        if (name && Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

// The switch point of the array methods below: a known name gives the button's own list, and null
// sends the call on to the base class. A new event list must be added here as well as to the
// property rows.
CGRefArray<CGEvent>* CGButtonLevelObject::FindList(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_arrOnClickEvents") == 0) return &m_arrOnClickEvents;
    if (Str_Compare(name, u"m_arrOnOverEvents") == 0) return &m_arrOnOverEvents;
    if (Str_Compare(name, u"m_arrOnMouseLeaveEvents") == 0) return &m_arrOnMouseLeaveEvents;
    return nullptr;
}

int32_t CGButtonLevelObject::GetArrayElementType(const char16_t* name) {
    return FindList(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGButtonLevelObject::GetArraySize(const char16_t* name) {
    CGRefArray<CGEvent>* list = FindList(name);
    return list ? list->GetCount() : CGLevelObject::GetArraySize(name);
}

bool CGButtonLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::GetArrayElement(name, index, value);
    // For the button's own lists a bad index or an empty slot fails here and is not passed to the
    // base.
    if (index < 0 || index >= list->GetCount() || !list->GetItems()[index]) return false;
    value.SetObjectRef(list->GetItems()[index]);
    return true;
}

bool CGButtonLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    CGRefArray<CGEvent>* list = FindList(name);
    return list ? list->RemoveAt(index) : CGLevelObject::RemoveArrayElement(name, index);
}

bool CGButtonLevelObject::ClearArray(const char16_t* name) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::ClearArray(name);
    list->RemoveAll();
    return true;
}

bool CGButtonLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    CGRefArray<CGEvent>* list = FindList(name);
    return list ? list->Swap(i, j) : CGLevelObject::SwapArrayElements(name, i, j);
}

int32_t CGButtonLevelObject::GetArrayElementKindCount(const char16_t* name) {
    return FindList(name) ? CGEvent::GetKindCount() : CGLevelObject::GetArrayElementKindCount(name);
}

int32_t CGButtonLevelObject::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // Index and kind are the same number for events, so index 2 gives kind 2, which
    // GetArrayElementKindName and AddArrayElementOfKind then take.
    return FindList(name) ? index : CGLevelObject::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGButtonLevelObject::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return FindList(name) ? CGEvent::GetKindName(kind) : CGLevelObject::GetArrayElementKindName(name, kind);
}

bool CGButtonLevelObject::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::AddArrayElementOfKind(name, kind);
    CGCountedRef<CGEvent> event;
    // The local reference takes over the new event and drops it at the end of the method; the list
    // holds its own. A kind that creates nothing makes the method return false.
    event.Adopt(CGEvent::CreateByKind(kind));
    return event && list->Add(event.Peek());
}

// The getters and setters behind the rows that are not plain fields; being nested, it can reach
// the button's private state and geometries.
struct CGButtonLevelObject::Rows {
    template <int32_t Index>
    static bool GetGeometry(CGButtonLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_Geometry[Index].Peek());
        return true;
    }
    // An object of another class is refused; an empty one clears the slot.
    template <int32_t Index>
    static bool SetGeometry(CGButtonLevelObject& o, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        // Tells a wrong class from an empty value: both leave `geometry` null, but just the wrong
        // class still has an object.
        if (value.m_Object && !geometry) return false;
        return o.SetStateGeometry(Index, geometry);
    }
    static bool EnableDisable(CGButtonLevelObject& o) { return o.m_blEnableDisableState; }
    static void SetEnableDisable(CGButtonLevelObject& o, bool allowed) {
        o.m_blEnableDisableState = allowed;
        // A change of the permission, either way, returns the button to normal, so it cannot stay
        // disabled once that is forbidden.
        o.m_nState = kNormal;
    }
    static bool Disabled(CGButtonLevelObject& o) { return o.m_nState == kDisabled; }
    static void SetDisabled(CGButtonLevelObject& o, bool disabled) {
        // Disabling works just while it is allowed; otherwise the request gives the normal state.
        o.m_nState = disabled && o.m_blEnableDisableState ? kDisabled : kNormal;
    }
};

const CPropertyRowTable& CGButtonLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGButtonLevelObject>;
    using O = CGButtonLevelObject;
    // The row allowing the disabled state stands before bl_disable, and values must be set in that
    // order: setting the permission resets the state, so a disable set earlier would be lost.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Button Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &O::m_blEnableClickOnMouseOver>(u"m_blEnableClickOnMouseOver",
                                                            u"Enable Click OnMouseOver"),
        R::Custom<nEPT_Object, Rows::GetGeometry<0>, Rows::SetGeometry<0>>(kGeometryNames[0], u"Normal geometry"),
        R::Custom<nEPT_Object, Rows::GetGeometry<1>, Rows::SetGeometry<1>>(kGeometryNames[1], u"Over geometry"),
        R::Custom<nEPT_Object, Rows::GetGeometry<2>, Rows::SetGeometry<2>>(kGeometryNames[2], u"Click geometry"),
        R::Custom<nEPT_Object, Rows::GetGeometry<3>, Rows::SetGeometry<3>>(kGeometryNames[3], u"Disable geometry"),
        R::Plain(u"m_arrOnClickEvents", nEPT_Array, u"Events on click"),
        R::Plain(u"m_arrOnOverEvents", nEPT_Array, u"Events on over"),
        R::Plain(u"m_arrOnMouseLeaveEvents", nEPT_Array, u"Events on mouse leave"),
        R::Access<nEPT_Bool, Rows::EnableDisable, Rows::SetEnableDisable>(u"m_blEnableDisableState",
                                                                          u"Enable \"Disable\" state"),
        R::Access<nEPT_Bool, Rows::Disabled, Rows::SetDisabled>(u"bl_disable", u"Disable state"),
        R::End(u"__Button Level Object"),
    };
    // Static like the rows, because the caller gets a reference that must stay valid after the
    // return.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
