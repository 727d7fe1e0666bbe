/*
 * Groups child layers under one position, scale, angle and alpha, and passes drawing, updates, hit
 * tests, bounds and resource calls down to them. The list holds counted references; AddChild also
 * gives the child its parent and chunk, and removal calls the child's LeaveOwner before the
 * reference goes. Since a child may itself be a container, these calls recurse down a tree.
 * Loading recurses as well, through ReadChildren and back into Read, and a shared depth counter
 * limits it.
 */
#include "movie/CGContainerMovieLayer.h"

#include <algorithm>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// How deep the container records being read nest right now.
int32_t g_nReadDepth = 0;

// Lowers the count again on every way out of Read, including the failing ones, so one bad record
// does not use up depth for later reads.
struct ReadDepthScope {
    ReadDepthScope() { ++g_nReadDepth; }
    ~ReadDepthScope() { --g_nReadDepth; }
};

}  // namespace

CGContainerMovieLayer::CGContainerMovieLayer() : CGVisualMovieLayer(MovieLayer_Container) {}

CGContainerMovieLayer::CGContainerMovieLayer(int32_t kind) : CGVisualMovieLayer(kind) {}

// Others may still hold a child, so the children are detached before the list goes. Detach itself
// is not used here because it takes a reference on this, which is too late for an object being
// destroyed.
CGContainerMovieLayer::~CGContainerMovieLayer() { DetachChildren(); }

const CPropertyRowTable& CGContainerMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGContainerMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Container Movie Layer"),
        R::Field<nEPT_Vector3, &CGContainerMovieLayer::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGContainerMovieLayer::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &CGContainerMovieLayer::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &CGContainerMovieLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::End(u"__Container Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// A deep copy: each child is cloned and the other container keeps its own. AddChild counts the
// clone, so the reference that Clone returned is released afterwards. A clone that is not a movie
// layer fails the cast and is simply released.
void CGContainerMovieLayer::CopyContainerFrom(CGContainerMovieLayer& other) {
    CopyBaseFrom(&other);
    m_strID.Append(u"_clone");
    CopyVisualFrom(other);
    for (int32_t i = 0; i < other.GetChildCount(); ++i) {
        CEditParams* copy = other.PeekChild(i)->Clone();
        auto* child = dynamic_cast<CGMovieLayer*>(copy);
        if (child) AddChild(child);
        if (copy) copy->Release();
    }
}

CEditParams* CGContainerMovieLayer::Clone() {
    auto* copy = new CGContainerMovieLayer();
    copy->CopyContainerFrom(*this);
    return copy;
}

// The pointer is not counted, so hold a reference if the list may change while it is in use.
CGMovieLayer* CGContainerMovieLayer::PeekChild(int32_t index) const {
    CGMovieLayer* const* slot = const_cast<CGRefArray<CGMovieLayer>&>(m_arrChildren).GetItemAddress(index);
    return slot ? *slot : nullptr;
}

// The caller keeps its own reference and still has to release it. Without a chunk here, the
// layer's chunk is left as it is.
bool CGContainerMovieLayer::AddChild(CGMovieLayer* layer) {
    if (!layer) return false;
    if (CGMovieChunk* chunk = GetChunk()) layer->SetChunk(chunk);
    layer->SetParentLayer(this);
    return m_arrChildren.Add(layer);
}

bool CGContainerMovieLayer::RemoveChildAt(int32_t index) {
    CGMovieLayer* child = PeekChild(index);
    if (!child) return false;
    // Must come before RemoveAt, which may drop the last reference and destroy the child.
    child->LeaveOwner();
    return m_arrChildren.RemoveAt(index);
}

// A null or unknown layer gives index -1, for which PeekChild finds no child, so the result is
// false.
bool CGContainerMovieLayer::RemoveChild(CGMovieLayer* layer) { return RemoveChildAt(IndexOfChild(layer)); }

int32_t CGContainerMovieLayer::IndexOfChild(CGMovieLayer* layer) {
    for (int32_t i = 0; layer && i < m_arrChildren.GetCount(); ++i) {
        if (PeekChild(i) == layer) return i;
    }
    return -1;
}

bool CGContainerMovieLayer::SwapChildren(int32_t i, int32_t j) { return m_arrChildren.Swap(i, j); }

// The smallest depth wins, and the strict comparison keeps the earlier child on a tie: depths 5,
// 3, 3 give the second child. The result carries a new reference that the caller must release.
// With no hit it is null and the depth is kNoHit.
CGMovieLayer* CGContainerMovieLayer::FindChildAt(float x, float y, float* depth) {
    CGMovieLayer* best = nullptr;
    float bestDepth = kNoHit;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGMovieLayer* child = PeekChild(i);
        float hitDepth = kNoHit;
        if (!child->HitTest(x, y, &hitDepth) || !(hitDepth < bestDepth)) continue;
        best = child;
        bestDepth = hitDepth;
    }
    if (depth) *depth = bestDepth;
    if (best) best->AddRef();
    return best;
}

// The local matrix is multiplied onto the current one, so nested containers add up, and the pop
// restores it for whatever is drawn next. Children's results are ignored.
bool CGContainerMovieLayer::Render(CGERenderer* renderer) {
    if (!renderer || GetEffectiveAlpha() < kMinAlpha) return false;
    CGMatrix local;
    GetLocalMatrix(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->Render(renderer);
    renderer->PopWorldMatrix();
    return true;
}

bool CGContainerMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    if (!renderer || m_nVisible <= 0 || GetEffectiveAlpha() < kMinAlpha) return false;
    renderer->PushWorldMatrix();
    renderer->PushProjMatrix();
    CGMatrix local;
    GetLocalMatrix(local);
    // Viewport space puts the origin at the middle of the target: a rectangle 800 wide and 600
    // high gives w = 400 and h = 300, so x runs from -400 to 400. The world matrix is set, not
    // multiplied, so outer transforms drop out.
    if (m_blViewportSpace) {
        const float w = (target.right - target.left) / 2.0f;
        const float h = (target.bottom - target.top) / 2.0f;
        CGMatrix projection;
        projection.SetOrthoOffCenter(-w, -h, w, h, -1000.0f, 1000.0f);
        renderer->SetProjMatrix(projection);
        renderer->SetWorldMatrix(local);
    } else {
        renderer->MultiplyWorldMatrix(local);
    }
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->RenderInRect(renderer, target);
    // Both matrices were pushed before the branch, so both pops are due whichever way it went.
    renderer->PopProjMatrix();
    renderer->PopWorldMatrix();
    return true;
}

// Neither visibility nor alpha is tested, so children's time goes on while the container is
// hidden.
void CGContainerMovieLayer::Update(float dt) {
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->Update(dt);
}

void CGContainerMovieLayer::Localize() {
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->Localize();
}

void CGContainerMovieLayer::DetachChildren() {
    // A child's Detach may reach back into this list; hold each meanwhile.
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        const CGCountedRef<CGMovieLayer> child(PeekChild(i));
        if (child) child->Detach();
    }
}

// Holds itself, because detaching may release the last outside reference before the base Detach
// has run. The list stays filled; ClearContent is the one that also frees it.
void CGContainerMovieLayer::Detach() {
    const CGCountedRef<CGMovieLayer> keep(this);
    DetachChildren();
    CGVisualMovieLayer::Detach();
}

void CGContainerMovieLayer::ClearContent() {
    DetachChildren();
    m_arrChildren.Free();
}

// Reads children in list order and stops at the first that fails; those already added stay in the
// list. ReadFromStream returns a reference of its own, released once AddChild has counted the
// child.
bool CGContainerMovieLayer::ReadChildren(CRecordTransfer& t, CGMovieChunk* chunk, CGERenderer* renderer,
                                         CGSndManager* soundManager) {
    int32_t count = 0;
    return t.List(count, 4 + kMinRecordBytes, [&](int32_t) {
        CGMovieLayer* child = ReadFromStream(&t.File(), chunk, renderer, soundManager);
        if (!child) return false;
        AddChild(child);
        child->Release();
        return true;
    });
}

// The two directions part after the visual block. Writing puts the count first and then each
// child's record, and all_of stops at the first child that fails.
bool CGContainerMovieLayer::TransferOwn(CRecordTransfer& t, CGMovieChunk* chunk, CGERenderer* renderer,
                                        CGSndManager* soundManager) {
    CRecordTransfer own = t.Sub(kVersion);
    if (!(own.Version() && TransferVisual(own))) return t.Check(false);
    if (own.IsReading()) return t.Check(ReadChildren(own, chunk, renderer, soundManager));
    int32_t count = m_arrChildren.GetCount();
    return t.Check(own.Int32(count) && std::all_of(m_arrChildren.begin(), m_arrChildren.end(),
                                                   [&](CGMovieLayer* child) { return child->Write(&own.File()); }));
}

bool CGContainerMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t, nullptr, nullptr, nullptr);
}

bool CGContainerMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer,
                                 CGSndManager* soundManager) {
    // Tested before the scope adds to it, so the outermost container sees 0. With a limit of 2, a
    // container and one inside it would load, and a third inside that would be refused.
    if (g_nReadDepth >= kMaxNesting) {
        GLog_Write(nullptr, u"CGContainerMovieLayer::Read: containers nest deeper than %d", kMaxNesting);
        return false;
    }
    // Has to live until TransferOwn returns, as the nested containers are read inside that call.
    const ReadDepthScope scope;
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t, chunk, renderer, soundManager);
}

// Children are tested in the container's space by position alone. At position (100, 50, 2), the
// point (130, 60) becomes (30, 10), and a child depth of 5 comes back as 7. Judge a miss by the
// return value, since z is added to kNoHit too.
bool CGContainerMovieLayer::HitTest(float x, float y, float* depth) {
    float best = kNoHit;
    bool hit = false;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        float childDepth = kNoHit;
        if (!PeekChild(i)->HitTest(x - m_vPos.x, y - m_vPos.y, &childDepth)) continue;
        hit = true;
        best = std::min(best, childDepth);
    }
    if (depth) *depth = best + m_vPos.z;
    return hit;
}

bool CGContainerMovieLayer::GetBoundRect(CGRect& out) {
    bool any = false;
    CGRect total{};
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGRect rect{};
        if (!PeekChild(i)->GetBoundRect(rect)) continue;
        // The first rectangle is taken whole; joining it to the zeroed total would stretch the
        // bounds to the origin. From there (10, 10, 20, 20) and (15, 5, 30, 18) join to (10, 5,
        // 30, 20).
        if (!any) {
            total = rect;
            any = true;
            continue;
        }
        total.left = std::min(total.left, rect.left);
        total.top = std::min(total.top, rect.top);
        total.right = std::max(total.right, rect.right);
        total.bottom = std::max(total.bottom, rect.bottom);
    }
    out = total;
    return any;
}

// Children's results are ignored: an animation layer with no animation returns false, and the
// others must still load.
bool CGContainerMovieLayer::LoadResources(CGERenderer* renderer) {
    if (!renderer) return false;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->LoadResources(renderer);
    return true;
}

void CGContainerMovieLayer::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (!renderer) return;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->OnCreateResources(renderer, type);
}

void CGContainerMovieLayer::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (!renderer) return;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) PeekChild(i)->OnReleaseResources(renderer, type);
}

}  // namespace KV3
