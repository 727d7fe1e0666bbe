// The portal: the way from one scene view to another.
#include "objects/CGPortalLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/GeometryObjectParts.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Joined into both the set flags and the available flags by the constructor. Code that clears a
// flag masks it with the available flags first, so a flag missing there could not be switched off
// that way.
constexpr uint32_t kPortalOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_Glint |
                               EGLevObjFlags_ChangeMouseCursor | EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
// The flags that make Update pass time on to the tooltip. A tooltip with none of them is still
// updated while it vibrates or has something attached.
constexpr uint32_t kTimedFlags = EGLevObjFlags_WantTU | CGLevelObject::kFadeFlags;

}  // namespace

// Builds the command that a click sends. Its frame id is still empty here; SetTargetFrameAddress
// fills it in, so each later change of the address has to go through that method. The cast relies
// on CreateByKind giving a CGCmdEvent for this kind, and the result is used at once without a null
// test.
CGPortalLevelObject::CGPortalLevelObject() {
    m_nCLSID = EGLevObjCLSID_Portal;
    m_strID.Assign(u"port_");
    m_nFlags |= kPortalOwnFlags;
    m_nAvailableFlags |= kPortalOwnFlags;
    m_pCommand.Adopt(static_cast<CGCmdEvent*>(CGEvent::CreateByKind(EGLEID_CmdEvent)));
    m_pCommand->m_nCmdID = EGCEC_SetActiveFrame;
    m_pCommand->SetAddress(EGFrameAddr_System, EGEventHandler_System, nullptr);
}

// By the time the base destructors run, this class's override can no longer be reached, so the
// portal's own references have to be let go here. If CleanUp has run before, the portal's slots
// are empty and are passed over.
CGPortalLevelObject::~CGPortalLevelObject() { CGPortalLevelObject::CleanUp(); }

// Keeps three things in step: the stored path, the frame id inside the click command and the
// cached target. The cached frame is dropped because it belongs to the old path; the next
// FindTargetFrame looks up the new one. The command is tested because CleanUp releases it.
void CGPortalLevelObject::SetTargetFrameAddress(const char16_t* path) {
    m_strTargetFrameAdress.Assign(path);
    if (m_pCommand) m_pCommand->m_strFrameID.Assign(path);
    m_pTargetFrame.Release();
}

// Looks the path up in the level that owns the portal's frame and caches the result. Without a
// frame or a level it returns null and leaves the cache as it was; with a level the cache is
// replaced even when no frame is found. The pointer returned is borrowed from m_pTargetFrame and
// lasts only as long as that reference.
CGLevelFrame* CGPortalLevelObject::FindTargetFrame() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    CGLevel* level = frame ? frame->PeekLevel() : nullptr;
    if (!level) return nullptr;
    m_pTargetFrame.Adopt(level->FindFrame(m_strTargetFrameAdress.GetText()));
    return m_pTargetFrame.Peek();
}

// Looks the target up only when none is cached, so it can be called before the resources are
// loaded. If the path leads nowhere the call does nothing.
void CGPortalLevelObject::SetTargetLocked(bool locked) {
    if (!m_pTargetFrame) FindTargetFrame();
    CGLevelFrame* target = m_pTargetFrame.Peek();
    if (!target) return;
    if (locked) {
        target->LockDiscover();
    } else {
        target->UnlockDiscover();
    }
}

void CGPortalLevelObject::SetTooltip(CGLevelObject* tooltip) { m_pTooltip.Assign(tooltip); }
void CGPortalLevelObject::SetGeometry(CGExpSimpleGeometryR* geometry) { m_pGeom.Assign(geometry); }
void CGPortalLevelObject::SetOverGeometry(CGExpSimpleGeometryR* geometry) { m_pOver.Assign(geometry); }

// Switching off drops the array together with the events in it, and succeeds even if there was
// none. Switching on when an array already exists returns false and keeps that array, so its
// events are not lost to a fresh one.
bool CGPortalLevelObject::EnableMoveEvents(bool enable) {
    if (!enable) {
        m_pOnMouseMoveEvent.Release();
        return true;
    }
    if (m_pOnMouseMoveEvent) return false;
    m_pOnMouseMoveEvent.Adopt(new CGEventArray());
    return true;
}

// Follows the same rules as EnableMoveEvents, for the array that OnMouseLeave runs.
bool CGPortalLevelObject::EnableLeaveEvents(bool enable) {
    if (!enable) {
        m_pOnMouseLeaveEvent.Release();
        return true;
    }
    if (m_pOnMouseLeaveEvent) return false;
    m_pOnMouseLeaveEvent.Adopt(new CGEventArray());
    return true;
}

// Does nothing unless the portal has both a frame and a logic machine, since the events are
// executed against the two of them.
void CGPortalLevelObject::RunEvents(CGEventArray* events) {
    if (!events) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(GetLogicVMRef());
    if (!frame || !machine) return;
    // Holds the array for the length of the run: an event may itself switch the events off or load
    // new ones, which would release the portal's reference while Execute is still working on it.
    CGCountedRef<CGEventArray> held(events);
    held->Execute(machine.Peek(), frame.Peek());
}

// Called for every move over the portal, but the move events and the start of the countdown happen
// only on the first one. m_blArmed blocks the later ones until OnMouseLeave clears it, so moving
// about inside does not restart the tooltip delay.
bool CGPortalLevelObject::OnMouseMove(float x, float y, uint32_t) {
    m_nOver = 1;
    if (!m_blArmed) {
        RunEvents(m_pOnMouseMoveEvent.Peek());
        m_blArmed = true;
        m_fCountdown = m_fToolTipDelay;
    }
    // The tooltip is drawn under the portal's translation, so the mouse point is made relative to
    // the portal first. With the mouse at x 300, the portal at 100 and a drag delta of 10, the
    // tooltip is put at 210 and appears at 310.
    if (CGLevelObject* tooltip = m_pTooltip.Peek()) {
        tooltip->SetPosition({x - m_vPos.x + tooltip->m_vDragPosDelta.x, y - m_vPos.y + tooltip->m_vDragPosDelta.y,
                              0.0f});
    }
    return true;
}

// Ends the hover: a countdown of -1 stops a tooltip that is still waiting, and clearing m_blArmed
// lets the next move run the move events and start the delay again.
bool CGPortalLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_nOver = 0;
    RunEvents(m_pOnMouseLeaveEvent.Peek());
    m_fCountdown = -1.0f;
    m_blArmed = false;
    if (CGLevelObject* tooltip = m_pTooltip.Peek()) {
        // The flag word is written directly here, so OnFlagsChanged has to be called by hand. The
        // earlier state is kept for it: a tooltip that was already hidden reports no cleared flag.
        const uint32_t wasVisible = tooltip->m_nFlags & EGLevObjFlags_Visible;
        tooltip->m_nFlags &= ~(EGLevObjFlags_Visible & tooltip->m_nAvailableFlags);
        tooltip->OnFlagsChanged(0, wasVisible);
    }
    return true;
}

// Uses only the target already cached and does not look it up; without one the click is taken and
// nothing happens. The command goes to the logic machine of the target frame, together with that
// machine's active frame, and names the frame to activate by the path stored in it.
bool CGPortalLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    CGLevelFrame* target = m_pTargetFrame.Peek();
    if (!target) return true;
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(target->GetLogicVMRef());
    if (machine) machine->SendEvent(m_pCommand.Peek(), machine->PeekActiveFrame());
    if (CGLevelObject* tooltip = m_pTooltip.Peek(); tooltip && tooltip->IsShown()) {
        tooltip->m_nFlags &= ~((EGLevObjFlags_Visible | CGLevelObject::kFadeFlags) & tooltip->m_nAvailableFlags);
    }
    // The over geometry is drawn while this is 1, so without the reset the portal would stay
    // highlighted until a leave event came.
    m_nOver = 0;
    return true;
}

// The portal's extent relative to its own position. With the active area off it is the geometry's
// bounds, or an empty rectangle if there are none. With it on, it is the active rectangle alone
// or, when the geometry has bounds, the smallest rectangle around both: bounds of 0 to 50 and an
// active rectangle of 20 to 80 give 0 to 80. The depth then stays that of the geometry.
CGRect CGPortalLevelObject::Area() {
    CGRect area{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    const bool geometry = m_pGeom && m_pGeom->GetBounds(area);
    if (!m_blActiveAreaEnable) return geometry ? area : CGRect{0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    if (!geometry) return m_rcActiveRect;
    if (m_rcActiveRect.left < area.left) area.left = m_rcActiveRect.left;
    if (m_rcActiveRect.top < area.top) area.top = m_rcActiveRect.top;
    if (m_rcActiveRect.right > area.right) area.right = m_rcActiveRect.right;
    if (m_rcActiveRect.bottom > area.bottom) area.bottom = m_rcActiveRect.bottom;
    return area;
}

// Gives the middle of the area rather than the portal's origin: an area from 0 to 40 on a portal
// at x 100 gives 120. The depth is the portal's own.
CGVector3 CGPortalLevelObject::GetWorldPosition() {
    const CGRect area = Area();
    return {(area.left + area.right) / 2.0f + m_vPos.x, (area.top + area.bottom) / 2.0f + m_vPos.y, m_vPos.z};
}

bool CGPortalLevelObject::GetRect(CGRect& out, bool world) {
    // The base version is named explicitly because the override in this class returns the middle
    // of the area, which would shift the rectangle by half its size.
    const CGVector3 at = world ? CGLevelObject::GetWorldPosition() + m_vPos : m_vPos;
    const CGRect area = Area();
    out = {area.left + at.x, area.top + at.y, area.right + at.x, area.bottom + at.y, area.z + at.z};
    return true;
}

// A geometry, when there is one, decides the hit alone, tested at the portal's position. The
// active rectangle is asked only when there is no geometry and the active area is on.
bool CGPortalLevelObject::HitTest(float x, float y, float* z) {
    if (m_pGeom) return m_pGeom->HitTestTransformed(x, y, z, Translation(m_vPos));
    return m_blActiveAreaEnable && CGActiveRectLevelObject::HitTest(x, y, z);
}

void CGPortalLevelObject::CleanUp() {
    m_pTargetFrame.Release();
    // The tooltip has to clean up before the release, while the portal's reference still keeps it
    // alive.
    if (m_pTooltip) m_pTooltip->CleanUp();
    m_pTooltip.Release();
    for (auto* slot : {&m_pGeom, &m_pOver}) {
        if (*slot) (*slot)->Clear();
        slot->Release();
    }
    m_pCommand.Release();
    CGActiveRectLevelObject::CleanUp();
}

// The copy gets the address through SetTargetFrameAddress so that its own click command carries it
// too. Its target frame is not copied and is looked up when first needed.
CGLevelObject* CGPortalLevelObject::Duplicate() {
    auto* copy = new CGPortalLevelObject();
    copy->SetTargetFrameAddress(m_strTargetFrameAdress.GetText());
    copy->m_strToolTipTemplate.Assign(m_strToolTipTemplate);
    copy->m_pGeom.Assign(m_pGeom.Peek());
    copy->m_pOver.Assign(m_pOver.Peek());
    copy->m_blActiveAreaEnable = m_blActiveAreaEnable;
    copy->m_dwOverGeomColor = m_dwOverGeomColor;
    copy->CopyFrom(this);
    // Set after CopyFrom, so that this id stands whatever CopyFrom leaves there: "port_a" becomes
    // "port_a_clone".
    copy->m_strID.Assign(m_strID);
    copy->m_strID.Append(u"_clone");
    // Each copy gets event arrays of its own, so that editing the events of one portal does not
    // change the other.
    if (m_pOnMouseMoveEvent) copy->m_pOnMouseMoveEvent.Adopt(CGEventArray::CreateCopy(m_pOnMouseMoveEvent.Peek()));
    if (m_pOnMouseLeaveEvent) {
        copy->m_pOnMouseLeaveEvent.Adopt(CGEventArray::CreateCopy(m_pOnMouseLeaveEvent.Peek()));
    }
    return copy;
}

// Brings the target's lock in line with the portal's current visibility: a hidden portal locks it,
// a visible one unlocks it. OnFlagsChanged reacts only to changes, so the starting state has to be
// applied here.
void CGPortalLevelObject::Reset() {
    if (!m_pTargetFrame) FindTargetFrame();
    if (!m_pTargetFrame) return;
    SetTargetLocked((m_nFlags & EGLevObjFlags_Visible) == 0);
}

// Visibility drives the target's lock: showing the portal unlocks the target frame and hiding it
// locks it. Changes of other flags leave the lock alone.
void CGPortalLevelObject::OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) {
    CGActiveRectLevelObject::OnFlagsChanged(newlySet, newlyCleared);
    if (newlySet & EGLevObjFlags_Visible) SetTargetLocked(false);
    if (newlyCleared & EGLevObjFlags_Visible) SetTargetLocked(true);
}

// Draws the over geometry, the outlines and the tooltip under the portal's translation. m_pGeom
// itself appears only as a wireframe while m_blEnableDrawing is on; otherwise it serves for bounds
// and hit tests. The matrix pushed here must be popped on every way out, which is why the null
// test comes first.
bool CGPortalLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(Translation(m_vPos));
    const float alpha = GetEffectiveAlpha();
    if ((m_nOver == 1 || m_blShowOver) && m_pOver) {
        // The top byte of the colour is its opacity and scales the object's own alpha: 0x80FFFFFF
        // at an alpha of 0.5 gives 0.5 * 128 / 255, about 0.25.
        m_pOver->SetAlpha(alpha * static_cast<float>(m_dwOverGeomColor >> 24) / 255.0f);
        m_pOver->SetColor(m_dwOverGeomColor);
        m_pOver->Render(renderer);
    }
    if (m_blEnableDrawing) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrameOutlined(m_rcActiveRect, ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha),
                                        ColorARGB_ScaleAlpha(0xFF000000u, alpha));
        if (m_pGeom) m_pGeom->RenderWireframe(renderer, kOutlineGeometryColor);
    }
    if (m_pTooltip && m_pTooltip->IsShown()) m_pTooltip->Render(renderer);
    renderer->PopWorldMatrix();
    return true;
}

// When the base update returns true the portal stops there, and neither the countdown nor the
// tooltip moves on in that call.
bool CGPortalLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Counts down to the tooltip. With a delay of 0.5 and steps of 0.2 seconds the value goes 0.3,
    // 0.1, -0.1, and the third update shows it. The value is then set to -1, so it is shown once
    // per hover. A delay of 0 or less never passes the test and shows no tooltip.
    if (m_blArmed && m_fCountdown > 0.0f) {
        m_fCountdown -= seconds;
        if (m_fCountdown <= 0.0f) {
            m_fCountdown = -1.0f;
            if (m_pTooltip) m_pTooltip->SetFlags(EGLevObjFlags_Visible, 0);
        }
    }
    CGLevelObject* tooltip = m_pTooltip.Peek();
    if (tooltip &&
        ((tooltip->m_nFlags & kTimedFlags) != 0 || tooltip->m_fVibroTime > 0.0f || tooltip->PeekAttached())) {
        tooltip->Update(frameId, seconds);
    }
    return false;
}

void CGPortalLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pTooltip) m_pTooltip->OnRecreateResources(renderer, type);
    for (auto* slot : {&m_pGeom, &m_pOver}) {
        if (*slot) (*slot)->OnCreateResources(renderer, type);
    }
}

void CGPortalLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pTooltip) m_pTooltip->OnFreeResources(renderer, type);
    for (auto* slot : {&m_pGeom, &m_pOver}) {
        if (*slot) (*slot)->OnReleaseResources(renderer, type);
    }
}

// Finds the target and readies the geometries; in a frame the tooltip is
// built once from the tooltip template (hidden until the mouse rests on
// the portal); then it loads its own resources.
void CGPortalLevelObject::OnLoadResources() {
    // The tooltip is built from the address text and not from the frame found here, so a target
    // that cannot be found does not prevent it.
    if (!m_pTargetFrame) FindTargetFrame();
    for (auto* slot : {&m_pGeom, &m_pOver}) {
        if (*slot) (*slot)->CreateVB(m_pRenderer);
    }
    if (!m_pTooltip) BuildTooltip();
    if (m_pTooltip) m_pTooltip->OnLoadResources();
}

// Needs the logic machine of the portal's frame. Without one the slot stays empty, and a later
// OnLoadResources tries again.
void CGPortalLevelObject::BuildTooltip() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    CGCountedRef<CGLogicVM> machine(frame ? frame->PeekLogicVM() : nullptr);
    if (!machine) return;
    m_pTooltip.Adopt(machine->ShowTooltipBalloon(m_strTargetFrameAdress.GetText(), m_strToolTipTemplate.GetText(),
                                                 kTooltipAway, kTooltipAway));
    // Hidden at once; Update sets the flag again when the countdown runs out, and OnMouseMove
    // gives the tooltip its real position.
    if (m_pTooltip) m_pTooltip->m_nFlags &= ~(EGLevObjFlags_Visible & m_pTooltip->m_nAvailableFlags);
}

// A present flag and the geometry record. A record that gives no drawable
// mesh (no renderer to build it with) is read past and leaves the slot
// empty.
bool CGPortalLevelObject::TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& slot,
                                           CGERenderer* renderer) {
    // When writing, this is the flag that goes to the file. The renderer matters only when
    // reading, so the save methods pass null.
    bool present = static_cast<bool>(slot);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return slot->SaveAsExpGeometry(&t.File());
        return GeometryObject_ReadGeometry(t.File(), slot, renderer, nullptr);
    });
}

// One routine for both directions. When reading, the events go into a fresh array that takes the
// slot only after the whole record has been read, so a failed read leaves the slot's old array in
// place.
bool CGPortalLevelObject::TransferArray(CRecordTransfer& t, CGCountedRef<CGEventArray>& slot) {
    bool present = static_cast<bool>(slot);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return slot->Write(&t.File());
        CGCountedRef<CGEventArray> events;
        events.Adopt(new CGEventArray());
        if (!events->Read(&t.File())) return false;
        slot.Assign(events.Peek());
        return true;
    });
}

// The base record comes first, then the portal's fields. The order of the calls is the file layout
// and must match Load; the chain stops at the first write that fails.
bool CGPortalLevelObject::Save(CGFile* file) {
    if (!CGActiveRectLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && t.String(m_strTargetFrameAdress) && t.String(m_strToolTipTemplate) &&
           t.Float(m_fToolTipDelay) && TransferGeometry(t, m_pGeom, nullptr) && TransferGeometry(t, m_pOver, nullptr) &&
           t.Bool(m_blActiveAreaEnable) && t.UInt32(m_dwOverGeomColor) && TransferArray(t, m_pOnMouseMoveEvent) &&
           TransferArray(t, m_pOnMouseLeaveEvent);
}

bool CGPortalLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGActiveRectLevelObject::Load(file, renderer, sound, loadResources)) return false;
    m_pRenderer = renderer;
    // Read into a fresh portal: a damaged record leaves this one unchanged.
    CGPortalLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Each version only added fields at the end: 2 the tooltip template and delay, 3 the
    // geometries and the area switch, 4 the colour, 5 the event arrays. A version 3 record thus
    // ends after the area switch, and the later fields keep the defaults of a new portal. A new
    // field belongs at the end, behind a higher version.
    const bool ok =
        t.Version() && t.String(read.m_strTargetFrameAdress) &&
        (!t.From(2) || (t.String(read.m_strToolTipTemplate) && t.Float(read.m_fToolTipDelay))) &&
        (!t.From(3) || (TransferGeometry(t, read.m_pGeom, renderer) && TransferGeometry(t, read.m_pOver, renderer) &&
                        t.Bool(read.m_blActiveAreaEnable))) &&
        (!t.From(4) || t.UInt32(read.m_dwOverGeomColor)) &&
        (!t.From(5) || (TransferArray(t, read.m_pOnMouseMoveEvent) && TransferArray(t, read.m_pOnMouseLeaveEvent)));
    if (!ok) return false;
    // Goes through the setter so that the click command gets the path as well and a target cached
    // for the old path is dropped.
    SetTargetFrameAddress(read.m_strTargetFrameAdress.GetText());
    m_strToolTipTemplate.Assign(read.m_strToolTipTemplate);
    m_fToolTipDelay = read.m_fToolTipDelay;
    m_pGeom.Assign(read.m_pGeom.Peek());
    m_pOver.Assign(read.m_pOver.Peek());
    m_blActiveAreaEnable = read.m_blActiveAreaEnable;
    m_dwOverGeomColor = read.m_dwOverGeomColor;
    m_pOnMouseMoveEvent.Assign(read.m_pOnMouseMoveEvent.Peek());
    m_pOnMouseLeaveEvent.Assign(read.m_pOnMouseLeaveEvent.Peek());
    return true;
}

// The fields and event arrays go to the first file, the geometries to the second. If the second
// file is not open the geometries are left out and the save still succeeds.
bool CGPortalLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && t.String(m_strTargetFrameAdress) && t.String(m_strToolTipTemplate) &&
          t.Float(m_fToolTipDelay) && t.Bool(m_blActiveAreaEnable) && t.UInt32(m_dwOverGeomColor) &&
          TransferArray(t, m_pOnMouseMoveEvent) && TransferArray(t, m_pOnMouseLeaveEvent))) {
        return false;
    }
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second, 1);
    return s.Version() && TransferGeometry(s, m_pGeom, nullptr) && TransferGeometry(s, m_pOver, nullptr);
}

bool CGPortalLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    // Read into a local so that the portal's address changes only after the rest of the record has
    // been read, and then through the setter that updates the command and the cached target.
    CGString path;
    if (!(t.Version() && t.String(path) && t.String(m_strToolTipTemplate) && t.Float(m_fToolTipDelay) &&
          t.Bool(m_blActiveAreaEnable) && t.UInt32(m_dwOverGeomColor) && TransferArray(t, m_pOnMouseMoveEvent) &&
          TransferArray(t, m_pOnMouseLeaveEvent))) {
        return false;
    }
    SetTargetFrameAddress(path.GetText());
    // Without the second file the portal keeps the geometries it already has.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    return s.Version() && TransferGeometry(s, m_pGeom, renderer) && TransferGeometry(s, m_pOver, renderer);
}

// Names the class that an editor may put into the two geometry slots. The names compared here must
// match those in GetPropertyRows; other names, and null, go to the base.
int32_t CGPortalLevelObject::GetPropertyClassID(const char16_t* name) {
    if (name && (Str_Compare(name, u"m_pGeom") == 0 || Str_Compare(name, u"m_pOver") == 0)) {
        return CGExpSimpleGeometryR::kClassID;
    }
    return CGActiveRectLevelObject::GetPropertyClassID(name);
}

// Marks two string properties for special editing, one as a frame path and one as a template name.
// The names must match the rows in GetPropertyRows.
const char16_t* CGPortalLevelObject::GetEditorKind(const char16_t* name) {
    if (name && Str_Compare(name, u"m_strTargetFrameAdress") == 0) return u"CGString_FramePath";
    if (name && Str_Compare(name, u"m_strToolTipTemplate") == 0) return u"CGString_TemplateObjectName";
    return CGActiveRectLevelObject::GetEditorKind(name);
}

struct CGPortalLevelObject::Rows {
    using P = CGPortalLevelObject;
    static const CGString& Target(P& o) { return o.m_strTargetFrameAdress; }
    static void SetTarget(P& o, const CGString& path) { o.SetTargetFrameAddress(path.GetText()); }
    static const CGString& Template(P& o) { return o.m_strToolTipTemplate; }
    static void SetTemplate(P& o, const CGString& name) {
        o.m_strToolTipTemplate.Assign(name);
        // OnLoadResources builds a tooltip only into an empty slot, so without this release the
        // one made from the old template would stay.
        o.m_pTooltip.Release();
        o.OnLoadResources();
    }
    template <CGCountedRef<CGExpSimpleGeometryR> P::*Slot>
    static bool GetGeometry(P& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Slot).Peek());
        return true;
    }
    template <CGCountedRef<CGExpSimpleGeometryR> P::*Slot>
    static bool SetGeometry(P& o, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        // The cast gives null both for an empty value and for an object of another class. Only the
        // second is refused, leaving the slot as it was; an empty value clears the slot.
        if (value.m_Object && !geometry) return false;
        (o.*Slot).Assign(geometry);
        return true;
    }
    static CGColor Tint(P& o) {
        CGColor color;
        return CGColor::FromARGB(color, o.m_dwOverGeomColor);
    }
    static void SetTint(P& o, const CGColor& color) { o.m_dwOverGeomColor = color.ToARGB(); }
    // The switch is not stored anywhere: it is on exactly when the array exists. Setting it
    // creates or drops the array.
    static bool HasMove(P& o, CEditParamValue& value) {
        value.SetBool(static_cast<bool>(o.m_pOnMouseMoveEvent));
        return true;
    }
    static bool SetMove(P& o, const CEditParamValue& value) { return o.EnableMoveEvents(value.m_blValue); }
    static bool HasLeave(P& o, CEditParamValue& value) {
        value.SetBool(static_cast<bool>(o.m_pOnMouseLeaveEvent));
        return true;
    }
    static bool SetLeave(P& o, const CEditParamValue& value) { return o.EnableLeaveEvents(value.m_blValue); }
    // Hands out the array itself, so the editor changes its events in place. The row has no
    // setter; the array is replaced only through the enable switch or by loading.
    static bool MoveEvents(P& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pOnMouseMoveEvent.Peek());
        return true;
    }
    static bool LeaveEvents(P& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pOnMouseLeaveEvent.Peek());
        return true;
    }
    static bool Init(P& o) {
        o.OnLoadResources();
        return true;
    }
};

// Rows and table are both static because the table returned by reference is built over the row
// array, and both must outlive the call.
const CPropertyRowTable& CGPortalLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGPortalLevelObject>;
    using P = CGPortalLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Portal Object"),
        R::Access<nEPT_String, Rows::Target, Rows::SetTarget>(u"m_strTargetFrameAdress", u"TargetFrame Adress"),
        R::Access<nEPT_String, Rows::Template, Rows::SetTemplate>(u"m_strToolTipTemplate", u"ToolTip Template"),
        R::Field<nEPT_Float, &P::m_fToolTipDelay>(u"m_fToolTipDelay", u"ToolTip Delay"),
        R::Custom<nEPT_Object, Rows::GetGeometry<&P::m_pGeom>, Rows::SetGeometry<&P::m_pGeom>>(u"m_pGeom",
                                                                                            u"Active Geometry"),
        R::Custom<nEPT_Object, Rows::GetGeometry<&P::m_pOver>, Rows::SetGeometry<&P::m_pOver>>(u"m_pOver",
                                                                                            u"Over Geometry"),
        R::Field<nEPT_Bool, &P::m_blActiveAreaEnable>(u"m_blActiveAreaEnable", u"ActiveAreaEnable"),
        R::Access<nEPT_Color, Rows::Tint, Rows::SetTint>(u"m_dwOverGeomColor", u"Over Geom Color"),
        R::Field<nEPT_Bool, &P::m_blShowOver>(u"m_blShowOver", u"ShowOver"),
        R::Custom<nEPT_Bool, Rows::HasMove, Rows::SetMove>(u"bl_OnMouseMoveEvents_enable",
                                                           u"OnMouseMoveEvents Enable"),
        R::Custom<nEPT_Object, Rows::MoveEvents>(u"m_pOnMouseMoveEvent", u"OnMouseMoveEvent"),
        R::Custom<nEPT_Bool, Rows::HasLeave, Rows::SetLeave>(u"bl_OnMouseLeaveEvents_enable",
                                                             u"OnMouseLeaveEvents Enable"),
        R::Custom<nEPT_Object, Rows::LeaveEvents>(u"m_pOnMouseLeaveEvent", u"OnMouseLeaveEvent"),
        R::Command<Rows::Init>(u"cmd_init", u"Init"),
        R::End(u"__Portal Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
