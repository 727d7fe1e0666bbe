// The map view: its containers, the view, drawing through its own viewport,
// the mouse in map space, record and properties.
#include "gamegui/CGUIMap3.h"

#include <algorithm>
#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIContainer3.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// Draws two owned containers through a viewport and an orthographic projection of their own, and
// passes mouse events on to the locations container in map space. Render and ScreenToMap both
// derive their mapping from the initial viewport, the draw rect, the view centre and the zoom, so
// a change to one needs the matching change in the other. The containers are made in the
// constructor, can be replaced by Read and are gone after Clear, so the code tests them for null
// before use. The view centre is not in the record: Read fills the rects and then relies on
// ResetView to derive it.
CGVector3 CentreOf(const CGRect& rect) {
    return {(rect.left + rect.right) * 0.5f, (rect.top + rect.bottom) * 0.5f, 0.0f};
}

// The first rect is copied whole, so whatever `all` held before has no influence; later ones only
// widen it. Spans 0 to 10 and 5 to 20 give 0 to 20. The z of the first rect stays.
void Unite(CGRect& all, bool& any, const CGRect& rect) {
    if (!any) {
        all = rect;
        any = true;
        return;
    }
    all.left = std::min(all.left, rect.left);
    all.top = std::min(all.top, rect.top);
    all.right = std::max(all.right, rect.right);
    all.bottom = std::max(all.bottom, rect.bottom);
}

}  // namespace

CGUIMap3::CGUIMap3() : CGUIControl3(GUIKind_Map) {
    m_strID.Assign(u"map_");
    m_nGUICtrlFlags |= GUICtrl_WantTU | GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    MakeContainer(m_pContainerBack, u"Back");
    MakeContainer(m_pContainerLocations, u"Locations");
}

CGUIMap3::~CGUIMap3() {
    DropContainer(m_pContainerBack);
    DropContainer(m_pContainerLocations);
}

// Adopt takes over the reference the new object starts with, so no second one is counted.
void CGUIMap3::MakeContainer(CGCountedRef<CGUIContainer3>& held, const char16_t* id) {
    held.Adopt(new CGUIContainer3());
    held->SetID(id);
    held->SetParent(this);
}

// Clear comes before Release because Release gives up only this reference: if someone else still
// holds the container, its contents are let go all the same. A handle that is already null skips
// Clear, so the destructor can run after Clear().
void CGUIMap3::DropContainer(CGCountedRef<CGUIContainer3>& held) {
    if (held) held->Clear();
    held.Release();
}

// Afterwards GetChildCount still answers 2, but GetChild gives null for both indices, so callers
// must test what they get.
void CGUIMap3::Clear() {
    DropContainer(m_pContainerBack);
    DropContainer(m_pContainerLocations);
    CGUIControl3::Clear();
}

// The centre must follow the rect, since drawing and mouse mapping are both centred on it. A rect
// from 0 to 800 and 0 to 600 gives the centre (400, 300). Zoom and selection stay as they are.
void CGUIMap3::SetInitViewport(const CGRect& rect) {
    m_rcInitViewport = rect;
    m_vViewCentre = CentreOf(rect);
}

void CGUIMap3::ResetView() {
    m_vViewCentre = CentreOf(m_rcInitViewport);
    m_fZoom = 1.0f;
    m_nSelected = -1;
    CGUIContainer3* locations = m_pContainerLocations.Peek();
    if (!locations) return;
    for (int32_t i = 0; i < locations->GetChildCount(); ++i) {
        CGCountedRef<CGUIControl3> child;
        // GetChild hands out a counted reference; Adopt takes it over, so it is released at the
        // end of each turn.
        child.Adopt(locations->GetChild(i));
        // Nothing selects a location, so none is shown.
        if (child) child->ModifyGUIFlags(0, GUICtrl_Visible);
    }
}

CGVector2 CGUIMap3::ScreenToMap(float x, float y) const {
    const float drawW = m_rcMapDrawRect.right - m_rcMapDrawRect.left;
    const float drawH = m_rcMapDrawRect.bottom - m_rcMapDrawRect.top;
    // An empty draw rect (or zoom) maps every point to the view centre.
    if (drawW == 0.0f || drawH == 0.0f || m_fZoom == 0.0f) return {m_vViewCentre.x, m_vViewCentre.y};
    const float viewW = m_rcInitViewport.right - m_rcInitViewport.left;
    const float viewH = m_rcInitViewport.bottom - m_rcInitViewport.top;
    // The offset from the middle of the draw rect is scaled to map units and divided by the zoom.
    // With a draw rect 0 to 400, a viewport 0 to 800, zoom 2 and centre 400, x = 300 gives (300 -
    // 0 - 200) * 800 / 400 / 2 = 100, so map x is 500.
    const float mx = (x - m_rcMapDrawRect.left - drawW * 0.5f) * viewW / drawW / m_fZoom;
    const float my = (y - m_rcMapDrawRect.top - drawH * 0.5f) * viewH / drawH / m_fZoom;
    return {mx + m_vViewCentre.x, my + m_vViewCentre.y};
}

// ---- Drawing ----

bool CGUIMap3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    // A larger zoom shows less of the map: a viewport 800 wide at zoom 2 gives a half width of
    // 200, so 400 units are seen. Zoom 0 makes the quotient infinite, or not a number for a size
    // of 0, and the finite test below catches both.
    const float halfW = (m_rcInitViewport.right - m_rcInitViewport.left) * 0.5f / m_fZoom;
    const float halfH = (m_rcInitViewport.bottom - m_rcInitViewport.top) * 0.5f / m_fZoom;
    // A view of no size (or no finite one) has no projection: nothing is
    // drawn rather than a degenerate matrix.
    if (!std::isfinite(halfW) || !std::isfinite(halfH) || halfW == 0.0f || halfH == 0.0f) return true;
    // Nothing is pushed before the tests above, so their early returns leave the matrix stacks
    // balanced. From here on each push needs its pop at the end, and a new return in between would
    // break that.
    renderer->PushWorldMatrix();
    CGMatrix local;
    GetLocalTransform(local);
    renderer->MultiplyWorldMatrix(local);
    renderer->PushProjMatrix();
    CGMatrix toCentre;
    // The projection is symmetrical about the origin, so the view centre has to be moved there
    // first.
    toCentre.SetTranslation(-m_vViewCentre.x, -m_vViewCentre.y, -m_vViewCentre.z);
    renderer->MultiplyWorldMatrix(toCentre);
    CGMatrix projection;
    projection.SetOrthoOffCenter(-halfW, -halfH, halfW, halfH, -kDepthRange, kDepthRange);
    renderer->SetProjMatrix(projection);
    // The viewport is kept in a local and put back by hand after the containers are drawn. Both
    // corners of the draw rect are mapped while this viewport is still in force.
    const CGERViewport saved = renderer->GetViewport();
    const CGVector2 topLeft = renderer->MapToViewport({m_rcMapDrawRect.left, m_rcMapDrawRect.top});
    const CGVector2 bottomRight = renderer->MapToViewport({m_rcMapDrawRect.right, m_rcMapDrawRect.bottom});
    CGERViewport view;
    // Saturating: a draw rect far out (data) gives a viewport the renderer
    // refuses, never an undefined conversion.
    view.X = Math_TruncToInt(topLeft.x);
    view.Y = Math_TruncToInt(topLeft.y);
    // The size is truncated from the unrounded difference, not from the truncated corners: 10.6 to
    // 20.4 gives X = 10 and a width of 9.
    view.Width = Math_TruncToInt(bottomRight.x - topLeft.x);
    view.Height = Math_TruncToInt(bottomRight.y - topLeft.y);
    view.MinZ = 0.0f;
    view.MaxZ = 1.0f;
    renderer->SetViewport(view);
    // The back goes first and the locations after it; ChildAtPoint asks them in the opposite
    // order, so the last drawn is found first.
    if (m_pContainerBack) m_pContainerBack->Render(renderer);
    if (m_pContainerLocations) m_pContainerLocations->Render(renderer);
    renderer->SetViewport(saved);
    renderer->PopProjMatrix();
    renderer->PopWorldMatrix();
    return true;
}

void CGUIMap3::Update(float seconds) {
    CGUIControl3::Update(seconds);
    // A hidden map still runs the base update, but its containers stand still.
    if (!IsVisible()) return;
    for (auto* held : {&m_pContainerBack, &m_pContainerLocations}) {
        // A container gets time only while its own flags ask for it.
        if (*held && ((*held)->GetGUIFlags() & GUICtrl_WantTU)) (*held)->Update(seconds);
    }
}

// ---- Mouse ----

int32_t CGUIMap3::ToLocations(int32_t result, MouseSlot slot, float x, float y, uint32_t keys) {
    // An event the control did not take never reaches the locations.
    if (!(result & GUIMouse_Took) || !m_pContainerLocations) return result;
    // The container is called with map coordinates, and its answer is dropped. A call through a
    // pointer to a virtual member still reaches the container's own override.
    const CGVector2 at = ScreenToMap(x, y);
    (m_pContainerLocations.Peek()->*slot)(at.x, at.y, keys);
    return result;
}

// The base handler runs first, as an argument, and its answer decides whether the locations see
// the press.
int32_t CGUIMap3::OnLButtonDown(float x, float y, uint32_t keys) {
    return ToLocations(CGUIControl3::OnLButtonDown(x, y, keys), &CGUIControl3::OnLButtonDown, x, y, keys);
}

int32_t CGUIMap3::OnLButtonUp(float x, float y, uint32_t keys) {
    // The answer comes from MouseButtonTest; the base OnLButtonUp is not called from here.
    return ToLocations(MouseButtonTest(x, y), &CGUIControl3::OnLButtonUp, x, y, keys);
}

int32_t CGUIMap3::OnMouseMove(float x, float y, uint32_t keys) {
    return ToLocations(CGUIControl3::OnMouseMove(x, y, keys), &CGUIControl3::OnMouseMove, x, y, keys);
}

void CGUIMap3::OnMouseLeave(uint32_t keys) {
    // Leaving has no point to convert or test, so the locations are told without going through
    // ToLocations.
    if (m_pContainerLocations) m_pContainerLocations->OnMouseLeave(keys);
    CGUIControl3::OnMouseLeave(keys);
}

// ---- Children ----

CGUIControl3* CGUIMap3::GetChild(int32_t index) {
    CGUIContainer3* child = index == 0 ? m_pContainerBack.Peek() : index == 1 ? m_pContainerLocations.Peek() : nullptr;
    // The caller gets a counted reference and has to release it, or adopt it as ResetView does
    // with the children it walks.
    if (child) child->AddRef();
    return child;
}

int32_t CGUIMap3::IndexOfChild(CGUIControl3* control) {
    // Without this test a null control would equal a dropped container and be reported as index 0.
    if (!control) return -1;
    if (control == m_pContainerBack.Peek()) return 0;
    if (control == m_pContainerLocations.Peek()) return 1;
    return -1;
}

CGUIControl3* CGUIMap3::FindChild(const char16_t* id) {
    for (auto* held : {&m_pContainerBack, &m_pContainerLocations}) {
        if (!*held) continue;
        // The back is searched first, so an ID present in both containers gives the one in the
        // back.
        if (CGUIControl3* found = (*held)->FindChild(id)) return found;
    }
    return nullptr;
}

CGUIControl3* CGUIMap3::ChildAtPoint(float x, float y) {
    for (auto* held : {&m_pContainerLocations, &m_pContainerBack}) {
        if (!*held) continue;
        if (CGUIControl3* found = (*held)->ChildAtPoint(x, y)) return found;
    }
    return nullptr;
}

// Sorting works inside each container; the order of the two containers themselves is fixed.
void CGUIMap3::SortChildren(bool ascending) {
    for (auto* held : {&m_pContainerBack, &m_pContainerLocations}) {
        if (*held) (*held)->SortChildren(ascending);
    }
}

void CGUIMap3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnCreateResources(renderer, type);
    for (auto* held : {&m_pContainerBack, &m_pContainerLocations}) {
        if (*held) (*held)->OnCreateResources(renderer, type);
    }
}

void CGUIMap3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    for (auto* held : {&m_pContainerBack, &m_pContainerLocations}) {
        if (*held) (*held)->OnReleaseResources(renderer, type);
    }
}

bool CGUIMap3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGRect rect;
    GetRect(rect, false);
    // All four edges count as inside. The area is the one GetRect builds from the containers, not
    // m_rcMapDrawRect, and `depth` is written only on a hit.
    if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

bool CGUIMap3::GetRect(CGRect& out, bool world) {
    CGRect all;
    bool any = false;
    for (auto* held : {&m_pContainerBack, &m_pContainerLocations}) {
        CGRect rect;
        // A container that reports no rect is left out of the union. When neither has one, the
        // default rect is transformed and the answer is still true.
        if (*held && (*held)->GetRect(rect, false)) Unite(all, any, rect);
    }
    TransformedArea(all, out, world);
    return true;
}

// ---- Record ----

bool CGUIMap3::TransferContainer(CRecordTransfer& t, CGCountedRef<CGUIContainer3>& held, CGERenderer* renderer,
                                 CGSndManager* sound) {
    bool present = held.Peek() != nullptr;
    return t.Optional(present, [&] {
        // Writing ends here; everything below this line is reading.
        if (t.IsWriting()) return t.Check(held->Write(&t.File()));
        CGUIControl3* child = ReadChild(&t.File(), this, renderer, sound);
        // The record starts with a kind, so it may hold another sort of control. The cast gives
        // null for that as well as for a failed read, and one test covers both.
        auto* container = dynamic_cast<CGUIContainer3*>(child);
        if (!container) {
            GLog_Write(nullptr, u"CGUIMap3::Read: a container part that is no container");
            // The unwanted control belongs to this function, so it is emptied and released before
            // the read fails.
            if (child) {
                child->Clear();
                child->Release();
            }
            return t.Check(false);
        }
        // The old container goes only once the new one is known to be a container, so a wrong
        // record leaves the old one in place.
        DropContainer(held);
        held.Adopt(container);
        return true;
    });
}

bool CGUIMap3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The fields carry no names, so this order must stay the same as in Read. The chain stops at
    // the first failure. Renderer and sound are null because only reading uses them.
    return t.Version() && t.Rect(m_rcInitViewport) && t.Rect(m_rcMapDrawRect) && t.Float(m_fLocationZoom) &&
           t.Float(m_fSpeedZoom2) && t.Float(m_fSpeedZoom3) &&
           TransferContainer(t, m_pContainerBack, nullptr, nullptr) &&
           TransferContainer(t, m_pContainerLocations, nullptr, nullptr);
}

bool CGUIMap3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Values go straight into the members, so a record damaged halfway leaves the fields before
    // the damage changed.
    if (!(t.Version() && t.Rect(m_rcInitViewport) && t.Rect(m_rcMapDrawRect) && t.Float(m_fLocationZoom) &&
          t.Float(m_fSpeedZoom2) && t.Float(m_fSpeedZoom3) &&
          TransferContainer(t, m_pContainerBack, renderer, sound) &&
          TransferContainer(t, m_pContainerLocations, renderer, sound))) {
        GLog_Write(nullptr, u"CGUIMap3::Read: damaged record");
        return false;
    }
    // The viewport was read without SetInitViewport, so the centre is derived here. This must
    // follow the containers, as it also hides the locations just read.
    ResetView();
    return true;
}

// ---- Properties ----

struct CGUIMap3::Rows {
    using C = CGUIMap3;
    static CGRect InitViewport(C& c) { return c.m_rcInitViewport; }
    // Editing goes through the setter, so that the view centre moves with the rect.
    static void SetInitViewport(C& c, const CGRect& rect) { c.SetInitViewport(rect); }
    // One template serves both containers, with the member pointer choosing which; it only hands
    // the pointer out.
    template <CGCountedRef<CGUIContainer3> C::*Held>
    static bool Container(C& c, CEditParamValue& value) {
        value.SetObjectRef((c.*Held).Peek());
        return true;
    }
};

const CPropertyRowTable& CGUIMap3::GetPropertyRows() {
    using R = TPropertyRows<CGUIMap3>;
    using C = CGUIMap3;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Map Control"),
        R::Access<nEPT_Rect, Rows::InitViewport, Rows::SetInitViewport>(u"m_rcInitViewport", u"Init Viewport"),
        R::Field<nEPT_Rect, &C::m_rcMapDrawRect>(u"m_rcMapDrawRect", u"Map Draw Rect"),
        R::Field<nEPT_Float, &C::m_fLocationZoom>(u"m_fLocationZoom", u"Location Zoom"),
        R::Field<nEPT_Float, &C::m_fSpeedZoom2>(u"m_fSpeedZoom2", u"Speed of Zoom 2-points"),
        R::Field<nEPT_Float, &C::m_fSpeedZoom3>(u"m_fSpeedZoom3", u"Speed of Zoom 3-points"),
        R::Custom<nEPT_Object, Rows::Container<&C::m_pContainerBack>>(u"m_pContainerBack", u"Back Container"),
        R::Custom<nEPT_Object, Rows::Container<&C::m_pContainerLocations>>(u"m_pContainerLocations",
                                                                          u"Locations Container"),
        R::End(u"__Map Control"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIMap3::GetPropertyClassID(const char16_t* name) {
    // These names must match those in the property rows. A null name skips the comparison and goes
    // to the base.
    if (name && (Str_Compare(name, u"m_pContainerBack") == 0 || Str_Compare(name, u"m_pContainerLocations") == 0)) {
        return CGUIContainer3::kClassID;
    }
    return CGUIControl3::GetPropertyClassID(name);
}

}  // namespace KV3
