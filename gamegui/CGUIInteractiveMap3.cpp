// The interactive map: reading the level, hovering and commands, drawing,
// life and copies.
#include "gamegui/CGUIInteractiveMap3.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGStringArray.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGUIMessageArray.h"
#include "scene/FrameFlags.h"

namespace KV3 {
namespace {

// Whether `path` names the location `name` or a frame below it: it begins
// with the name and goes on with the separator or ends there.
bool NamesOrBelow(std::u16string_view path, std::u16string_view name, char16_t separator) {
    // The length test comes first, so the next line can read the character after the name without
    // running past the path.
    if (path.size() < name.size() || path.substr(0, name.size()) != name) return false;
    // With separator '/', the name "town/inn" accepts "town/inn" and "town/inn/cellar" but not
    // "town/inner", whose next character is 'n'.
    return path.size() == name.size() || path[name.size()] == separator;
}

// The top byte of the ARGB colour mapped to 0..1: 0x80FFFFFF gives 128 / 255, about 0.502.
float AlphaOf(uint32_t color) { return static_cast<float>(color >> 24) / 255.0f; }

// The midpoint of the bounds in the geometry's own coordinates: left 10 and right 50 give x = 30.
// Geometry without bounds yields a default vector, so callers need no failure path.
CGVector2 CentreOf(CGExpSimpleGeometryR* geometry) {
    CGRect bounds;
    if (!geometry->GetBounds(bounds)) return {};
    return {(bounds.left + bounds.right) * 0.5f, (bounds.top + bounds.bottom) * 0.5f};
}

}  // namespace

CGUIInteractiveMap3::CGUIInteractiveMap3() : CGUIControl3(GUIKind_InteractiveMap) {
    m_strID.Assign(u"imap_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIInteractiveMap3::~CGUIInteractiveMap3() = default;

// Releases the command list the constructor made, so the pointer is null afterwards. That is why
// CopyFrom goes through GUIParts_Ensure instead of using the member directly.
void CGUIInteractiveMap3::Clear() {
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
    // The loop walks the addresses of the three members, so Release empties the members themselves
    // and not copies of them.
    for (auto* marker : {&m_pGeomTarget, &m_pGeomUnknown, &m_pGeomDisable}) {
        if (*marker) (*marker)->Clear();
        marker->Release();
    }
    if (m_pAnimCurPlace) m_pAnimCurPlace->Clear();
    m_pAnimCurPlace.Release();
    RemoveAllLocations();
    CGUIControl3::Clear();
}

// The flags, the hovered index and the current index all refer to positions in m_arrGeom, so they
// must be reset together with it. m_LocationOrder may stay, because ApplyLevel refills it before
// use.
bool CGUIInteractiveMap3::RemoveAllLocations() {
    m_arrGeom.RemoveAll();
    m_LocationFlags.clear();
    m_nHovered = -1;
    m_nCurrentLocation = -1;
    return true;
}

// Null is dropped here because the loops over m_arrGeom dereference its items untested. The flag
// vector does not grow with the array: until the next ApplyLevel a new location reads as flags 0.
void CGUIInteractiveMap3::AddLocation(CGExpSimpleGeometryR* geometry) {
    if (geometry) m_arrGeom.Add(geometry);
}

CGExpSimpleGeometryR* CGUIInteractiveMap3::PeekLocation(int32_t index) const {
    if (index < 0 || index >= m_arrGeom.GetCount()) return nullptr;
    return m_arrGeom.GetItems()[index];
}

// An index without flags yet reads as 0, meaning not discovered. Such a location cannot be
// hovered, but HitLocation can still return it because NotOnMap is not set.
int32_t CGUIInteractiveMap3::GetLocationFlags(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_LocationFlags.size()) return 0;
    return m_LocationFlags[static_cast<size_t>(index)];
}

void CGUIInteractiveMap3::SetMarkers(CGExpSimpleGeometryR* target, CGExpSimpleGeometryR* unknown,
                                     CGExpSimpleGeometryR* disable) {
    m_pGeomTarget.Assign(target);
    m_pGeomUnknown.Assign(unknown);
    m_pGeomDisable.Assign(disable);
}

void CGUIInteractiveMap3::SetCurPlaceAnimation(CGSpriteAnimation* animation) { m_pAnimCurPlace.Assign(animation); }

// ---- Reading the level ----

bool CGUIInteractiveMap3::UpdateFromLevel(CGLevel* level, char16_t separator, bool withTargets,
                                          bool allDiscovered) {
    m_nCurrentLocation = -1;
    if (!level) return false;
    CGStringArray pending;
    // The paths are collected with the same separator the location names use, since matching is
    // plain text comparison. The list is a local one because ApplyLevel removes entries from it.
    level->CollectActiveFramePaths(pending, separator);
    ApplyLevel(level, separator, withTargets, allDiscovered, pending);
    return true;
}

// The state the location's frame gives: Discovered, Disabled, NotOnMap and,
// when asked, Target for a frame holding an objective.
int32_t CGUIInteractiveMap3::FrameFlagsOf(CGLevel* level, std::u16string_view name, char16_t separator,
                                          bool withTargets) {
    m_strFramePath.assign(name);
    // The frame lookup gets backslashes whatever the screen's separator is: "town/inn" with '/' is
    // looked up as "town\inn".
    std::replace(m_strFramePath.begin(), m_strFramePath.end(), separator, u'\\');
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(level->FindFrame(m_strFramePath.c_str()));
    // A name that matches no frame gives 0, so the location counts as undiscovered unless
    // ApplyLevel is told to discover everything.
    if (!frame) return 0;
    int32_t flags = 0;
    if (frame->m_nFlags & EGFrameFlags_Discovered) flags |= EGMapLocFlags_Discovered;
    if (frame->m_nFlags & EGFrameFlags_Disable) flags |= EGMapLocFlags_Disabled;
    if (frame->m_nFlags & EGFrameFlags_NotOnMap) flags |= EGMapLocFlags_NotOnMap;
    if (withTargets && frame->HasObjective(true)) flags |= EGMapLocFlags_Target;
    return flags;
}

// Uses up, from the last to the first, every pending path that begins with
// the name; one naming the location or a frame below it makes a discovered
// location a target.
int32_t CGUIInteractiveMap3::UsePendingPaths(std::u16string_view name, char16_t separator, int32_t flags,
                                             CGStringArray& pending) {
    // Going backwards keeps the indexes still to be visited valid while entries are removed.
    for (int32_t p = pending.GetCount() - 1; p >= 0; --p) {
        const CGString* path = pending.GetItems()[p];
        const std::u16string_view text(path ? path->GetText() : u"");
        if (text.size() < name.size() || text.substr(0, name.size()) != name) continue;
        // Must be worked out before RemoveAt, because text is only a view into the string that the
        // array entry holds.
        const bool below = NamesOrBelow(text, name, separator);
        pending.RemoveAt(p, true);
        // A path below an undiscovered location is used up all the same, but sets no target.
        if (below && (flags & EGMapLocFlags_Discovered)) flags |= EGMapLocFlags_Target;
    }
    return flags;
}

void CGUIInteractiveMap3::ApplyLevel(CGLevel* level, char16_t separator, bool withTargets, bool allDiscovered,
                                     CGStringArray& pending) {
    m_nCurrentLocation = -1;
    const int32_t count = m_arrGeom.GetCount();
    // Longest names first, equal lengths in location order: the active path
    // and each pending path count for the longest name they begin with. A
    // plain sort with the index as tie-break needs no scratch buffer.
    std::vector<int32_t>& order = m_LocationOrder;
    order.resize(static_cast<size_t>(count));
    // The identity order is written again on every call, because the kept vector still holds the
    // order sorted by the last update and resize leaves old elements alone.
    for (int32_t i = 0; i < count; ++i) order[static_cast<size_t>(i)] = i;
    auto nameOf = [&](int32_t i) { return std::u16string_view(m_arrGeom.GetItems()[i]->GetName().GetText()); };
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        const size_t lengthA = nameOf(a).size();
        const size_t lengthB = nameOf(b).size();
        // For the names "town", "town/inn" and "port" the lengths are 4, 8 and 4, so the visiting
        // order is 1, 0, 2. The index tie-break makes the result definite, as std::sort does not
        // keep equal elements in order.
        return lengthA != lengthB ? lengthA > lengthB : a < b;
    });
    CGCountedRef<CGLevelFrame> activeFrame;
    activeFrame.Adopt(level->GetActiveFrame());
    // GetPath takes the separator as a terminated string, while the other calls take a single
    // character.
    const char16_t separatorText[2] = {separator, 0};
    m_strActivePath.Clear();
    if (activeFrame) activeFrame->GetPath(m_strActivePath, separatorText);
    // The view is taken only after GetPath has filled the string, as it points into that text.
    // Trimming below shortens the view and leaves the kept string as it is.
    std::u16string_view activePath(m_strActivePath.GetText());
    if (!activePath.empty() && activePath.back() == separator) activePath.remove_suffix(1);
    // Sizes the flags to the location count and wipes the previous update's state, so nothing
    // carries over from an earlier level.
    m_LocationFlags.assign(static_cast<size_t>(count), 0);
    for (int32_t index : order) {
        const std::u16string_view name = nameOf(index);
        // The first match wins, and the longest names come first: with the active path
        // "town/inn/cellar" and the locations "town" and "town/inn", the current one is
        // "town/inn". Without an active frame the path is empty, so the frame test keeps an empty
        // name from matching it.
        if (activeFrame && m_nCurrentLocation < 0 && NamesOrBelow(activePath, name, separator)) {
            m_nCurrentLocation = index;
        }
        int32_t flags = FrameFlagsOf(level, name, separator, withTargets);
        if (withTargets && !(flags & EGMapLocFlags_Target)) flags = UsePendingPaths(name, separator, flags, pending);
        // Set after the pending paths were matched, so discovery forced here does not turn a
        // pending path into a target.
        if (allDiscovered) flags |= EGMapLocFlags_Discovered;
        m_LocationFlags[static_cast<size_t>(index)] = flags;
    }
}

// ---- Hover and commands ----

int32_t CGUIInteractiveMap3::HitLocation(float x, float y) {
    CGMatrix local;
    GetLocalTransform(local);
    for (int32_t i = 0; i < m_arrGeom.GetCount(); ++i) {
        // Locations off the map are passed over, so one lying under them can still be hit.
        if (GetLocationFlags(i) & EGMapLocFlags_NotOnMap) continue;
        if (m_arrGeom.GetItems()[i]->HitTestTransformed(x, y, nullptr, local)) return i;
    }
    return -1;
}

// Reading the flags before checking the index is fine, because GetLocationFlags answers 0 for a
// negative or too large index.
bool CGUIInteractiveMap3::IsHoverable(int32_t index) const {
    const int32_t flags = GetLocationFlags(index);
    return index >= 0 && (flags & EGMapLocFlags_Discovered) &&
           !(flags & (EGMapLocFlags_Disabled | EGMapLocFlags_NotOnMap));
}

// Only the first location hit is judged. If it cannot be hovered the answer is -1, even when a
// hoverable one overlaps it at the same point.
int32_t CGUIInteractiveMap3::HoverableAt(float x, float y) {
    const int32_t index = HitLocation(x, y);
    return IsHoverable(index) ? index : -1;
}

void CGUIInteractiveMap3::SendLocationCommand(uint32_t flags) {
    // The hovered index is checked again because ApplyLevel may have changed the flags, or the
    // locations may have been removed, since the mouse last moved. Without a valid location the
    // command still goes out, with a null name.
    if (m_nHovered >= m_arrGeom.GetCount() || (m_nHovered >= 0 && !IsHoverable(m_nHovered))) m_nHovered = -1;
    const char16_t* name = m_nHovered >= 0 ? m_arrGeom.GetItems()[m_nHovered]->GetName().GetText() : nullptr;
    PostMessage(m_strID.GetText(), GUIMsg_Command, GUISysCmd_None, name, static_cast<int32_t>(flags));
    GUIMessageArray_PostAll(m_pOnCmdMsgArray.Peek(), this);
}

void CGUIInteractiveMap3::ResetMouse() {
    if (!(m_nGUICtrlFlags & GUICtrl_WantUI) || (m_nCtrlStateFlags & GUICtrlState_Disabled)) return;
    SetStateFlags(GUICtrlState_Normal);
    m_nHovered = -1;
}

int32_t CGUIInteractiveMap3::OnMouseMove(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        ResetMouse();
        return result;
    }
    // Bit 0 of keys selects the pressed look over the mouse-over look while the pointer moves.
    SetStateFlags((keys & 1u) ? GUICtrlState_MousePressed : GUICtrlState_MouseOver);
    const int32_t under = HoverableAt(x, y);
    // The tooltip text is touched only when the hovered location changes, not on every move;
    // leaving a location for empty map passes null.
    if (under != m_nHovered) {
        m_nHovered = under;
        SetToolTipText(under >= 0 ? m_arrGeom.GetItems()[under]->GetName().GetText() : nullptr);
    }
    return result | GUIMouse_Caught;
}

int32_t CGUIInteractiveMap3::OnLButtonDown(float x, float y, uint32_t keys) {
    const int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (!(result & GUIMouse_Took)) {
        m_blPressed = false;
        ResetMouse();
        return result;
    }
    m_blPressed = true;
    SetStateFlags(GUICtrlState_MousePressed);
    // The location is looked up again at the press point, so the command does not depend on a
    // mouse move having come first.
    m_nHovered = HoverableAt(x, y);
    if (m_blCommandToOnLBtnDown) {
        // Dropping the press before sending means the following release finds nothing left to
        // complete.
        m_blPressed = false;
        SendLocationCommand(keys);
    }
    return result | GUIMouse_Caught;
}

int32_t CGUIInteractiveMap3::OnLButtonUp(float x, float y, uint32_t keys) {
    const int32_t result = MouseButtonTest(x, y);
    if (!(result & GUIMouse_Took)) {
        ResetMouse();
        return result;
    }
    // The command goes to the location under the release point, not the one pressed: pressing on
    // one and releasing on another sends the second.
    m_nHovered = HoverableAt(x, y);
    // A release counts only if the press began on this control and was not cancelled by
    // OnMouseLeave, and only if the command was not already sent on the press.
    if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed && !m_blCommandToOnLBtnDown) {
        SendLocationCommand(keys);
    }
    m_blPressed = false;
    if (!(m_nCtrlStateFlags & GUICtrlState_Disabled)) SetStateFlags(GUICtrlState_MouseOver);
    return result | GUIMouse_Caught;
}

void CGUIInteractiveMap3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    if ((m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled)) {
        SetStateFlags(GUICtrlState_Normal);
    }
    // Leaving cancels the press, so dragging out, coming back and releasing sends no command.
    m_blPressed = false;
    m_nHovered = -1;
}

// ---- Drawing ----

void CGUIInteractiveMap3::RenderMarker(CGERenderer* renderer, CGExpSimpleGeometryR* marker, float x, float y,
                                       float alpha) {
    // Null is normal here: a discovered location that is neither disabled nor a target has no
    // marker.
    if (!marker) return;
    renderer->PushWorldMatrix();
    CGMatrix at;
    at.SetTranslation(x, y, 0.0f);
    renderer->MultiplyWorldMatrix(at);
    // One marker object serves many locations, so its alpha and position are set anew for each
    // draw. The translation is relative to the map's own transform, which Render has already
    // pushed.
    marker->SetAlpha(alpha);
    marker->Render(renderer);
    renderer->PopWorldMatrix();
}

void CGUIInteractiveMap3::RenderCurrent(CGERenderer* renderer, float alpha) {
    const CGVector2 centre = CentreOf(m_arrGeom.GetItems()[m_nCurrentLocation]);
    const bool target = (GetLocationFlags(m_nCurrentLocation) & EGMapLocFlags_Target) != 0;
    float targetX = centre.x;
    float animX = centre.x;
    // Places the target marker and the animation side by side with a gap of 2, the pair centred on
    // the location. For widths 30 and 20, both is 52: the target moves left by 11 and the
    // animation right by 16. If each is centred on its origin, they cover -26..4 and 6..26. A
    // missing piece counts as width 0.
    if (target && m_blUseCurPlaceTargetOffset) {
        CGRect bounds;
        const float animW = m_pAnimCurPlace && m_pAnimCurPlace->GetBoundRect(&bounds) ? bounds.right - bounds.left
                                                                                      : 0.0f;
        const float targetW = m_pGeomTarget && m_pGeomTarget->GetBounds(bounds) ? bounds.right - bounds.left : 0.0f;
        const float both = targetW + animW + 2.0f;
        targetX -= (both - targetW) * 0.5f;
        animX += (both - animW) * 0.5f;
    }
    if (target) RenderMarker(renderer, m_pGeomTarget.Peek(), targetX, centre.y, alpha);
    // Returning before the push keeps the matrix stack balanced. When both are present, the
    // animation is drawn over the target marker.
    if (!m_pAnimCurPlace) return;
    renderer->PushWorldMatrix();
    CGMatrix at;
    at.SetTranslation(animX, centre.y, 0.0f);
    renderer->MultiplyWorldMatrix(at);
    m_pAnimCurPlace->SetAlpha(alpha);
    m_pAnimCurPlace->Render(renderer);
    renderer->PopWorldMatrix();
}

bool CGUIInteractiveMap3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const float alpha = GetEffectiveAlpha();
    renderer->PushWorldMatrix();
    CGMatrix local;
    GetLocalTransform(local);
    renderer->MultiplyWorldMatrix(local);
    // The hovered shape is drawn first, so markers and the current-place animation stay on top of
    // it.
    if (m_nHovered >= 0 && m_nHovered < m_arrGeom.GetCount()) {
        const uint32_t color =
            GUIParts_StateColor(m_nCtrlStateFlags, m_dwColorN, m_dwColorMO, m_dwColorMC, m_dwColorDis);
        CGExpSimpleGeometryR* hovered = m_arrGeom.GetItems()[m_nHovered];
        hovered->SetColor(color);
        // The state colour's alpha and the control's alpha multiply: 0x80FFFFFF on a control at
        // 0.5 gives about 0.25.
        hovered->SetAlpha(AlphaOf(color) * alpha);
        hovered->Render(renderer);
    }
    // AddLocation can leave fewer flags than geometries, so only locations that have both are
    // marked.
    const int32_t count = std::min(m_arrGeom.GetCount(), static_cast<int32_t>(m_LocationFlags.size()));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t flags = m_LocationFlags[static_cast<size_t>(i)];
        if (i == m_nCurrentLocation || (flags & EGMapLocFlags_NotOnMap)) continue;
        CGExpSimpleGeometryR* marker = nullptr;
        // The order sets the priority: undiscovered, then disabled, then target. Flags 1 + 2 + 4 =
        // 7 show the disable marker, but fall through to the target marker when no disable marker
        // is set.
        if (!(flags & EGMapLocFlags_Discovered)) {
            marker = m_pGeomUnknown.Peek();
        } else if (m_pGeomDisable && (flags & EGMapLocFlags_Disabled)) {
            marker = m_pGeomDisable.Peek();
        } else if (flags & EGMapLocFlags_Target) {
            marker = m_pGeomTarget.Peek();
        }
        const CGVector2 centre = CentreOf(m_arrGeom.GetItems()[i]);
        RenderMarker(renderer, marker, centre.x, centre.y, alpha);
    }
    // The current location was skipped in the loop and is drawn last, so its target marker and
    // animation lie over the other markers.
    if (m_nCurrentLocation >= 0 && m_nCurrentLocation < count) RenderCurrent(renderer, alpha);
    if (m_blDrawActiveRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_ScaleAlpha(m_dwColorN, alpha), m_rcActiveArea);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Life, resources, geometry of the control ----

void CGUIInteractiveMap3::Update(float seconds) {
    CGUIControl3::Update(seconds);
    // The animation advances only while the control is visible, so it resumes where it stopped
    // after being hidden.
    if (IsVisible() && m_pAnimCurPlace) m_pAnimCurPlace->Update(seconds, nullptr, nullptr);
}

// The locations, the three markers and the animation are forwarded by hand, each optional one only
// when set, and the base class comes last. A new drawable member needs a line both here and in
// OnReleaseResources.
void CGUIInteractiveMap3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (int32_t i = 0; i < m_arrGeom.GetCount(); ++i) m_arrGeom.GetItems()[i]->OnCreateResources(renderer, type);
    for (auto* marker : {&m_pGeomTarget, &m_pGeomUnknown, &m_pGeomDisable}) {
        if (*marker) (*marker)->OnCreateResources(renderer, type);
    }
    if (m_pAnimCurPlace) m_pAnimCurPlace->OnCreateResources(renderer, type);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIInteractiveMap3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (int32_t i = 0; i < m_arrGeom.GetCount(); ++i) m_arrGeom.GetItems()[i]->OnReleaseResources(renderer, type);
    for (auto* marker : {&m_pGeomTarget, &m_pGeomUnknown, &m_pGeomDisable}) {
        if (*marker) (*marker)->OnReleaseResources(renderer, type);
    }
    if (m_pAnimCurPlace) m_pAnimCurPlace->OnReleaseResources(renderer, type);
    CGUIControl3::OnReleaseResources(renderer, type);
}

// Tests the bounds of the transformed active area, edges included, and ignores the location
// shapes. A location reaching beyond the area widens GetRect but not this test.
bool CGUIInteractiveMap3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    CGRect area;
    CGRect::TransformBoundsKeepZ(area, m_rcActiveArea, local);
    if (x < area.left || x > area.right || y < area.top || y > area.bottom) return false;
    if (depth) *depth = GetDepth();
    return true;
}

bool CGUIInteractiveMap3::GetRect(CGRect& out, bool world) {
    // Starts from the active area and grows to take in each location's bounds: an area ending at
    // 256 with a location reaching 300 gives a right edge of 300. Geometry without bounds is
    // skipped, so it cannot distort the result.
    CGRect all = m_rcActiveArea;
    for (int32_t i = 0; i < m_arrGeom.GetCount(); ++i) {
        CGRect bounds;
        if (!m_arrGeom.GetItems()[i]->GetBounds(bounds)) continue;
        all.left = std::min(all.left, bounds.left);
        all.top = std::min(all.top, bounds.top);
        all.right = std::max(all.right, bounds.right);
        all.bottom = std::max(all.bottom, bounds.bottom);
    }
    TransformedArea(all, out, world);
    return true;
}

void CGUIInteractiveMap3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* map = dynamic_cast<CGUIInteractiveMap3*>(other);
    // A control of another kind passes on only the common part that the base class has already
    // copied.
    if (!map || other->GetKind() != GUIKind_InteractiveMap) return;
    m_rcActiveArea = map->m_rcActiveArea;
    m_dwColorN = map->m_dwColorN;
    m_dwColorMO = map->m_dwColorMO;
    m_dwColorMC = map->m_dwColorMC;
    m_dwColorDis = map->m_dwColorDis;
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(map->m_pOnCmdMsgArray.Peek());
    m_blCommandToOnLBtnDown = map->m_blCommandToOnLBtnDown;
    // The source's own geometry objects are added here, while the animation below is cloned so
    // that each map advances its own. Location flags and the current location are not copied;
    // ApplyLevel works them out.
    for (int32_t i = 0; i < map->m_arrGeom.GetCount(); ++i) m_arrGeom.Add(map->m_arrGeom.GetItems()[i]);
    m_pAnimCurPlace.Release();
    if (map->m_pAnimCurPlace) m_pAnimCurPlace.Adopt(map->m_pAnimCurPlace->Clone());
    SetMarkers(map->m_pGeomTarget.Peek(), map->m_pGeomUnknown.Peek(), map->m_pGeomDisable.Peek());
    m_blUseCurPlaceTargetOffset = map->m_blUseCurPlaceTargetOffset;
}

}  // namespace KV3
