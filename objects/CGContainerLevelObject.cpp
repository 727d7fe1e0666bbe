// The container: a group of scene objects in a space of its own.
#include "objects/CGContainerLevelObject.h"

#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/ObjectGroupParts.h"
#include "objects/ReadNestingGuard.h"
#include "render/CGERenderer.h"
#include "scene/CGEvent.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Groups child objects so that they move, draw, take time, get events and are saved as one. Many
// calls go on to the children through ForEachChild, in list order; a child that is itself a
// container passes them on again, so the tree is walked by recursion. Points and depths are
// shifted by m_vPos between the outer space and the children's. The list holds a counted reference
// to each child while the child points back to its parent, so removal, cleanup and a failed read
// must cut that back link.
constexpr uint32_t kContainerOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_WantTU;
// Children that get time: those asking for it and those fading.
constexpr uint32_t kTimedFlags = EGLevObjFlags_WantTU | CGLevelObject::kFadeFlags;
constexpr float kFar = 1e38f;
constexpr float kDepthBand = 0.0001f;
// A child record holds at least its class id and version.
constexpr uint32_t kMinChildBytes = 8;

// How deep the containers being read are nested, across the recursion of
// one read.
using SNestingGuard = TReadNestingGuard<CGContainerLevelObject, CGContainerLevelObject::kMaxNesting>;

// The sign of the depth difference, equal within the band.
int32_t CompareDepth(float a, float b) {
    const float d = a - b;
    // Depths 0 and 0.00008 count as equal, and so do 0.00008 and 0.00016, yet 0 and 0.00016 do
    // not. The relation is not transitive, so it does not meet what std::sort asks of a
    // comparison.
    if (d > -kDepthBand && d < kDepthBand) return 0;
    return d < 0.0f ? -1 : 1;
}

}  // namespace

// Both masks are set because OnFlagsChanged of an outer container passes on only the bits found in
// m_nAvailableFlags.
CGContainerLevelObject::CGContainerLevelObject() : CGLevelObject(EGLevObjCLSID_Container), m_strID(u"cont_") {
    m_nFlags |= kContainerOwnFlags;
    m_nAvailableFlags |= kContainerOwnFlags;
}

CGContainerLevelObject::~CGContainerLevelObject() { CGContainerLevelObject::CleanUp(); }

// Visits each child in order, holding it while the visit runs.
template <class Visit>
void CGContainerLevelObject::ForEachChild(Visit&& visit) {
    // The count is read again on each turn, so a visit may change the list; if the visited child
    // removes itself, the next one moves into its slot and is passed over in this walk. Adopt
    // takes over the reference from GetAt, which keeps the child alive until its visit ends.
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(m_arrChildren.GetAt(i));
        if (child) visit(*child.Peek());
    }
}

void CGContainerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    CGLevelObject::ExecuteEvent(event);
    // Tested once, before the children: a child that marks the event processed does not keep it
    // from the children after it.
    if (event->IsProcessed()) return;
    ForEachChild([&](CGLevelObject& child) { child.ExecuteEvent(event); });
}

void* CGContainerLevelObject::GetParamAddress(const char16_t* name) {
    return name && Str_Compare(name, u"m_vPos") == 0 ? &m_vPos : nullptr;
}

bool CGContainerLevelObject::AddChild(CGLevelObject* child) {
    if (!child) return false;
    CGLevelFrame* frame = GetFrameRef();
    // GetFrameRef returns a counted frame, hence the release once the child has been given it.
    // Without a frame the child gets null.
    child->SetFrame(frame);
    if (frame) frame->Release();
    child->SetParentContainer(this);
    return m_arrChildren.Add(child);
}

// The -1 that IndexOfChild gives for null or an unknown child ends in false here. The links are
// cut before RemoveAt, since that may drop the last reference to the child.
bool CGContainerLevelObject::RemoveChildAt(int32_t index) {
    if (index < 0 || index >= m_arrChildren.GetCount()) return false;
    CGLevelObject* child = m_arrChildren.GetItems()[index];
    child->SetParentContainer(nullptr);
    child->SetFrame(nullptr);
    return m_arrChildren.RemoveAt(index);
}

bool CGContainerLevelObject::RemoveChild(CGLevelObject* child) { return RemoveChildAt(IndexOfChild(child)); }

int32_t CGContainerLevelObject::IndexOfChild(CGLevelObject* child) {
    if (!child) return -1;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        if (m_arrChildren.GetItems()[i] == child) return i;
    }
    return -1;
}

CGVector3 CGContainerLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

CGMatrix* CGContainerLevelObject::GetWorldMatrix(CGMatrix& out) {
    BuildWorldMatrix(out);
    return ApplyParentWorld(out);
}

CGLevelObject* CGContainerLevelObject::FindByPath(const char16_t* path) {
    if (!path) return nullptr;
    if (CGLevelObject* self = CGLevelObject::FindByPath(path)) return self;
    // With this container named "menu", the path "menu\list\ok" leaves "list\ok"; a child
    // container "list" then leaves "ok" for its own children. An empty rest means the path ends
    // here, and the container returns itself with a reference added.
    const char16_t* rest = GroupPath_Below(path, m_strID);
    if (!rest) return nullptr;
    if (!*rest) {
        AddRef();
        return this;
    }
    CGLevelObject* found = nullptr;
    ForEachChild([&](CGLevelObject& child) {
        // ForEachChild cannot stop early, so this test keeps later children from being asked: the
        // first match wins and no second reference is taken.
        if (!found) found = child.FindByPath(rest);
    });
    return found;
}

bool CGContainerLevelObject::GetPath(CGString& out, const char16_t* separator) {
    if (IGLVCAPI* parent = GetParent()) {
        parent->GetPath(out, u"\\");
        parent->Release();
    }
    out.Append(m_strID.GetText());
    out.Append(separator);
    return true;
}

// An insertion sort: safe with the equal band, and child lists are short.
void CGContainerLevelObject::SortChildren(bool nearestFirst) {
    CGLevelObject** items = m_arrChildren.GetItems();
    const int32_t n = m_arrChildren.GetCount();
    for (int32_t i = 1; i < n; ++i) {
        // Depths 3, 1, 2 become 1, 2, 3 nearest first and 3, 2, 1 otherwise. Pointers only trade
        // places, so no reference counts change.
        CGLevelObject* moving = items[i];
        const float z = moving->GetZ();
        int32_t j = i;
        while (j > 0) {
            const int32_t order = CompareDepth(z, items[j - 1]->GetZ());
            // An equal depth stops the shift, so children within the band keep their order among
            // themselves from one sort to the next.
            if ((nearestFirst ? order : -order) >= 0) break;
            items[j] = items[j - 1];
            --j;
        }
        items[j] = moving;
    }
}

// The container owns its children: each lets go of this container and is
// cleaned up in turn, so nested containers release their own children too.
void CGContainerLevelObject::CleanUp() {
    m_vPos = {};
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGLevelObject* child = m_arrChildren.GetItems()[i];
        child->SetParentContainer(nullptr);
        child->CleanUp();
    }
    m_arrChildren.RemoveAll();
    CGLevelObject::CleanUp();
}

bool CGContainerLevelObject::SetFrame(CGLevelFrame* frame) {
    const bool set = CGLevelObject::SetFrame(frame);
    ForEachChild([&](CGLevelObject& child) { child.SetFrame(frame); });
    return set;
}

void CGContainerLevelObject::SetPosition(const CGVector3& position) {
    m_vPos = position;
    // In view mode 1 the drag offset becomes part of m_vPos: asking for x 100 with a delta of 5
    // stores 105. GetPosition returns 105, so handing that back to SetPosition adds the delta
    // again.
    if (m_nViewMode == 1) m_vPos = m_vPos + m_vDragPosDelta;
}

CGLevelObject* CGContainerLevelObject::Duplicate() {
    auto* copy = new CGContainerLevelObject();
    copy->CopyContainerFrom(this);
    // Appended after the copy, which overwrites the whole name: "cont_1" gives "cont_1_clone".
    copy->m_strID.Append(u"_clone");
    return copy;
}

void CGContainerLevelObject::CopyContainerFrom(CGContainerLevelObject* source) {
    // Copying from itself would append to the list being walked, whose count is read anew on each
    // turn, and so would not end. Children already held stay; the duplicates are added behind
    // them.
    if (!source || source == this) return;
    m_strID.Assign(source->m_strID);
    m_vPos = source->m_vPos;
    source->ForEachChild([&](CGLevelObject& child) {
        if (CGLevelObject* duplicate = child.Duplicate()) {
            m_arrChildren.Add(duplicate);
            duplicate->Release();
        }
    });
    m_blRemoveIfDeadChilds = source->m_blRemoveIfDeadChilds;
    CGLevelObject::CopyFrom(source);
}

void CGContainerLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    ForEachChild([&](CGLevelObject& child) { child.SetResourceContext(renderer, sound); });
}

void CGContainerLevelObject::OnLanguageChanged() {
    ForEachChild([](CGLevelObject& child) { child.OnLanguageChanged(); });
}

void CGContainerLevelObject::Reset() {
    ForEachChild([](CGLevelObject& child) { child.Reset(); });
}

CGMatrix CGContainerLevelObject::BuildRenderMatrix() const {
    // The fade and hover factors act on x and y; z keeps the plain scale. With m_vScale.x 2, fade
    // 0.5 and hover 1.1 the x scale is 1.1.
    const float grow = m_fFadeScale * m_fHoverScale;
    CGMatrix render;
    render.SetScaleRotateZTranslate({m_vScale.x * grow, m_vScale.y * grow, m_vScale.z}, m_fAngleZ, m_vPos);
    return render;
}

bool CGContainerLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix render = BuildRenderMatrix();
    const CGVector2 shake = DrawVibrationOffset();
    // Row 3 holds the translation, so the shake moves the finished result in the parent's space
    // and is neither scaled nor turned with the container.
    render.m[3][0] += shake.x;
    render.m[3][1] += shake.y;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(render);
    ForEachChild([&](CGLevelObject& child) {
        if (child.IsShown()) child.Render(renderer);
    });
    renderer->PopWorldMatrix();
    return true;
}

bool CGContainerLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    ForEachChild([&](CGLevelObject& child) {
        // A child gets time for a flag in kTimedFlags, a running vibration or an attached object;
        // one with none of these is not called. What the children return is ignored.
        const bool timed = (child.m_nFlags & kTimedFlags) != 0 || child.m_fVibroTime > 0.0f || child.PeekAttached();
        if (timed) child.Update(frameId, seconds);
    });
    return false;
}

bool CGContainerLevelObject::IsAlive() {
    // Without the switch even an empty container is alive; with it, an empty one is not.
    if (!m_blRemoveIfDeadChilds) return true;
    bool alive = false;
    // The call stands left of the ||, so each child is asked even after one has answered true.
    ForEachChild([&](CGLevelObject& child) { alive = child.IsAlive() || alive; });
    return alive;
}

void CGContainerLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    ForEachChild([&](CGLevelObject& child) { child.OnRecreateResources(renderer, type); });
}

void CGContainerLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    ForEachChild([&](CGLevelObject& child) { child.OnFreeResources(renderer, type); });
}

void CGContainerLevelObject::OnLoadResources() {
    ForEachChild([](CGLevelObject& child) { child.OnLoadResources(); });
}

float CGContainerLevelObject::GetZ() {
    float nearest = kFar;
    ForEachChild([&](CGLevelObject& child) { nearest = std::min(nearest, child.GetZ()); });
    // Child depths count from the container: children at 0.5 and 0.2 with m_vPos.z 1 give 1.2.
    // Without children the result stays near 1e38.
    return nearest + m_vPos.z;
}

bool CGContainerLevelObject::HitTest(float x, float y, float* z) {
    const float lx = x - m_vPos.x;
    const float ly = y - m_vPos.y;
    bool hit = false;
    float nearest = kFar;
    ForEachChild([&](CGLevelObject& child) {
        float childZ = kFar;
        if (!child.HitTest(lx, ly, &childZ)) return;
        hit = true;
        nearest = std::min(nearest, childZ);
    });
    // Written on a miss too, then as a value near 1e38, so callers must go by the return value.
    if (z) *z = nearest + m_vPos.z;
    return hit;
}

CGLevelObject* CGContainerLevelObject::HitTestChildren(float x, float y, uint32_t mask) {
    const float lx = x - m_vPos.x;
    const float ly = y - m_vPos.y;
    CGLevelObject* winner = nullptr;
    float nearest = kFar;
    ForEachChild([&](CGLevelObject& child) {
        if ((child.m_nFlags & mask) != mask) return;
        float childZ = kFar;
        if (!child.HitTest(lx, ly, &childZ)) return;
        if (winner && childZ >= nearest) return;
        winner = &child;
        nearest = childZ;
    });
    if (winner) winner->AddRef();
    return winner;
}

bool CGContainerLevelObject::GetRect(CGRect& out, bool world) {
    CGroupBounds bounds(out, world);
    ForEachChild([&](CGLevelObject& child) { bounds.Add(child); });
    return bounds.Store(out, m_vPos);
}

CGLevelObject* CGContainerLevelObject::FindChildByName(const char16_t* name) { return FindChild(name, 0, 0); }

CGLevelObject* CGContainerLevelObject::FindChild(const char16_t* name, uint32_t required, uint32_t excluded) {
    if (!name) return nullptr;
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGLevelObject* child = m_arrChildren.GetItems()[i];
        // All required bits must be set, while a single excluded bit rejects: a child with flags 2
        // fails required 6 and also excluded 6.
        if ((child->m_nFlags & required) != required || (child->m_nFlags & excluded) != 0) continue;
        if (Str_Compare(child->GetName(), name) != 0) continue;
        child->AddRef();
        return child;
    }
    return nullptr;
}

void CGContainerLevelObject::OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) {
    ForEachChild([&](CGLevelObject& child) {
        const uint32_t available = child.m_nAvailableFlags;
        const uint32_t old = child.m_nFlags;
        // Only available bits change, and clearing wins over setting. With available 3, old 1, set
        // 6 and cleared 1 the child ends at 2 and is told that 2 was set and 1 cleared: its own
        // real changes, not the container's.
        child.m_nFlags = (old | (newlySet & available)) & ~(newlyCleared & available);
        child.OnFlagsChanged(newlySet & available & ~old, newlyCleared & available & old);
    });
    CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
}

// Reads the child count and each child; a child that cannot be made fails
// the read with a log line. A failed read lets go of the children it added,
// breaking their links back to this container, and cleans them up.
bool CGContainerLevelObject::ReadChildren(CRecordTransfer& t, CGFile* second, bool state, CGERenderer* renderer,
                                          CGSndManager* sound, bool loadResources) {
    int32_t count = 0;
    // Children held before the read are not touched when it fails.
    const int32_t before = m_arrChildren.GetCount();
    const bool read = t.List(count, kMinChildBytes, [&](int32_t i) {
        CGLevelObject* child = state ? CGLevelObject::CreateFromStateFile(&t.File(), second, renderer, sound,
                                                                          loadResources)
                                     : CGLevelObject::CreateFromFile(&t.File(), renderer, sound, loadResources);
        if (!child) {
            GLog_Write(nullptr, u"CGContainerLevelObject::Load() ->> child %d of \"%s\" cannot be read", i,
                       m_strID.GetText());
            return false;
        }
        AddChild(child);
        child->Release();
        return true;
    });
    if (read) return true;
    while (m_arrChildren.GetCount() > before) {
        // A removed child that holds children of its own must let them go
        // too, or they and it keep each other alive.
        CGCountedRef<CGLevelObject> child;
        // Held here because RemoveChildAt drops the list's reference and CleanUp still needs the
        // object. Going from the end keeps the earlier indexes valid.
        child.Adopt(m_arrChildren.GetAt(m_arrChildren.GetCount() - 1));
        RemoveChildAt(m_arrChildren.GetCount() - 1);
        child->CleanUp();
    }
    return false;
}

bool CGContainerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // Written last before the children; on reading, t.List in ReadChildren takes it back, not
    // Load. The field order here and in Load must match.
    int32_t count = m_arrChildren.GetCount();
    if (!(t.Version() && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.String(m_strID) &&
          t.Bool(m_blRemoveIfDeadChilds) && t.Int32(count))) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!m_arrChildren.GetItems()[i]->Save(file)) return false;
    }
    return true;
}

bool CGContainerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // Lives until the return, so that the Load of a container inside this one, reached through
    // ReadChildren, counts as one level deeper.
    SNestingGuard nesting;
    if (nesting.TooDeep()) {
        GLog_Write(nullptr, u"CGContainerLevelObject::Load() ->> containers nested deeper than %d",
                   kMaxNesting);
        return false;
    }
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    t.Vector3(m_vPos);
    // A version 1 record has no scale and angle, so both members keep their values. Single results
    // are not tested here; t.Ok() in the last line answers for all the reads.
    if (t.From(2)) {
        t.Vector3(m_vScale);
        t.Float(m_fAngleZ);
    }
    t.String(m_strID);
    if (t.From(3)) t.Bool(m_blRemoveIfDeadChilds);
    return t.Ok() && ReadChildren(t, nullptr, false, renderer, sound, loadResources);
}

bool CGContainerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    int32_t one = 1;
    int32_t count = m_arrChildren.GetCount();
    if (!(t.Int32(one) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.String(m_strID) &&
          t.Bool(m_blRemoveIfDeadChilds) && t.Int32(count))) {
        return false;
    }
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Writer(*second);
        if (!s.Int32(one)) return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!m_arrChildren.GetItems()[i]->SaveState(state, second)) return false;
    }
    return true;
}

bool CGContainerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    SNestingGuard nesting;
    if (nesting.TooDeep()) {
        GLog_Write(nullptr, u"CGContainerLevelObject::LoadState() ->> containers nested deeper than %d",
                   kMaxNesting);
        return false;
    }
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    // Takes the leading 1 of each stream; the value is read past, not compared.
    int32_t word = 0;
    if (!(t.Int32(word) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.String(m_strID) &&
          t.Bool(m_blRemoveIfDeadChilds))) {
        return false;
    }
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Reader(*second);
        if (!s.Int32(word)) return false;
    }
    return ReadChildren(t, second, true, renderer, sound, loadResources);
}

// The editor shows degrees while m_fAngleZ holds radians: 90 entered is stored as about 1.5708.
struct CGContainerLevelObject::Rows {
    static float Degrees(CGContainerLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    static void SetDegrees(CGContainerLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }
};

const CPropertyRowTable& CGContainerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGContainerLevelObject>;
    using O = CGContainerLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Container Level Object"),
        R::Field<nEPT_String, &O::m_strID>(u"m_strID", u"ObjectID"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Field<nEPT_Bool, &O::m_blRemoveIfDeadChilds>(u"m_blRemoveIfDeadChilds", u"Remove If Dead Childs"),
        R::End(u"__Container Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
