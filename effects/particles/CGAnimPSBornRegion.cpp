/*
 * Gives birth on the triangles of a sprite animation's current frame, spread by area. SetAnimation
 * builds one area table for each geometry. GetRandomPoint then has WeighFrame turn the frame's
 * layers into running sums of scaled area, and PointOnFrame uses a single random number to pick
 * first a layer and then a face. The point passes through the geometry, layer, frame and region
 * matrices in that order. Loading, copying and setting the property all go through SetAnimation,
 * so the tables match the animation held.
 */
#include "effects/particles/CGAnimPSBornRegion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/particles/CGGeometryPSBornRegion.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/MathFunctions.h"
#include "foundation/RecordIO.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

namespace {

// Indices into kAnimPSBornRegionRows, compared with the result of Find, so both must keep the same
// order.
enum EAnimPSBornRegionRow : int32_t { kAnimBegin, kAnim, kAnimEnd };

constexpr SEditPropertyInfo kAnimPSBornRegionRows[] = {
    {u"Anim Region", nEPT_GroupBegin, nullptr},
    {u"m_pAnim", nEPT_Object, u"Anim"},
    {u"__Anim Region", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kAnimPSBornRegionBlock(kAnimPSBornRegionRows);

// The layer's and the frame's scale in x and y, multiplied together.
float LayerScale(const CGSpriteAnimFrameLayer& layer, const CGSpriteAnimFrame& frame) {
    return layer.m_vScale.x * layer.m_vScale.y * frame.m_vScale.x * frame.m_vScale.y;
}

}  // namespace

CGAnimPSBornRegion::CGAnimPSBornRegion() : CGPSBornRegion(kKindSpriteAnim) {}

CGAnimPSBornRegion::~CGAnimPSBornRegion() { CGAnimPSBornRegion::Clear(); }

void CGAnimPSBornRegion::Clear() {
    m_pAnim.Release();
    FreeAreaTables();
}

// The layer weights point into the area tables, so they are dropped before the tables are deleted.
// Releasing m_pWeighedFrame also makes the next WeighFrame call start afresh instead of trusting
// its cache.
void CGAnimPSBornRegion::FreeAreaTables() {
    m_pWeighedFrame.Release();
    m_arrLayerWeights.clear();
    m_fFrameWeight = 0.0f;
    m_arrMostThrough.clear();
    m_layerGuide.Clear();
    for (SAreaTable* table : m_arrAreaTables) delete table;
    m_arrAreaTables.Free();
}

void CGAnimPSBornRegion::SetAnimation(CGSpriteAnimation* animation) {
    if (animation) animation->AddRef();  // the old animation may be the same object
    Clear();
    if (!animation) return;
    // m_pAnim takes over the reference added at the top, so no further AddRef follows.
    m_pAnim.Adopt(animation);
    for (int32_t i = 0; i < animation->GetGeometryCount(); ++i) {
        auto* table = new SAreaTable();
        table->nGeometryIndex = i;
        table->fTotalArea =
            CGGeometryPSBornRegion::BuildAreaTable(animation->PeekGeometry(i), table->arrAreas, table->guide);
        // A table that could not be stored is still owned here. Its geometry is then left without
        // a table, and layers showing it weigh 0.
        if (!m_arrAreaTables.Push(table)) delete table;
    }
    // Rewinds the animation object that was passed in, not a copy of it.
    Reset();
}

// Geometries are matched by address, and -1 stands for no animation, a null geometry or one the
// animation does not list.
int32_t CGAnimPSBornRegion::FindGeometryIndex(const CGExpSimpleGeometryR* geometry) const {
    if (!m_pAnim || !geometry) return -1;
    for (int32_t i = 0; i < m_pAnim->GetGeometryCount(); ++i) {
        if (m_pAnim->PeekGeometry(i) == geometry) return i;
    }
    return -1;
}

const CGAnimPSBornRegion::SAreaTable* CGAnimPSBornRegion::FindAreaTable(int32_t geometryIndex) const {
    // Searches by the stored geometry index, since a failed Push in SetAnimation can make
    // positions in the array differ from geometry indices.
    for (const SAreaTable* table : m_arrAreaTables) {
        if (table->nGeometryIndex == geometryIndex) return table;
    }
    return nullptr;
}

const CGAnimPSBornRegion::SAreaTable* CGAnimPSBornRegion::TableOfLayer(const CGSpriteAnimFrameLayer& layer) const {
    const int32_t index = FindGeometryIndex(layer.PeekGeometry());
    return index >= 0 ? FindAreaTable(index) : nullptr;
}

void CGAnimPSBornRegion::WeighFrame(CGSpriteAnimFrame& frame) {
    const auto layers = static_cast<size_t>(frame.GetLayerCount());
    // The weights are kept while the same frame with the same number of layers is asked for, so
    // many births on one frame weigh it once.
    if (m_pWeighedFrame.Peek() == &frame && m_arrLayerWeights.size() == layers) return;
    m_pWeighedFrame.Assign(&frame);
    m_arrLayerWeights.assign(layers, SLayerWeight{});
    m_arrMostThrough.assign(layers, 0.0f);
    float before = 0.0f;
    float most = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < layers; ++i) {
        SLayerWeight& weight = m_arrLayerWeights[i];
        weight.pLayer.Assign(frame.PeekLayer(static_cast<int32_t>(i)));
        const CGSpriteAnimFrameLayer& layer = *weight.pLayer.Peek();
        weight.pTable = TableOfLayer(layer);
        // The table holds unscaled areas, so the layer's and frame's scales are multiplied in: an
        // area of 10 under a layer scale of 2 by 3 and a frame scale of 1 by 1 weighs 60. A layer
        // without a table weighs 0.
        const float w = weight.pTable ? weight.pTable->fTotalArea * layer.m_vScale.x * layer.m_vScale.y *
                                            frame.m_vScale.x * frame.m_vScale.y
                                      : 0.0f;
        weight.fBefore = before;
        before += w;
        // A mirrored layer can have a negative weight and pull the sum down, so the search uses
        // the highest sum so far, which never falls. Weights 5, -2 and 4 give sums 5, 3 and 7 but
        // highest sums 5, 5 and 7. A NaN sum counts as infinity, which stops the search at that
        // layer.
        most = std::isnan(before) ? std::numeric_limits<float>::infinity() : std::max(most, before);
        m_arrMostThrough[i] = most;
        // Such a layer may have a null geometry, which the matrix code below would dereference.
        if (!weight.pTable) continue;
        weight.fScale = LayerScale(layer, frame);
        CGMatrix geometryAndLayer;
        // The geometry's own matrix comes first, then the layer's, then the frame's; swapping them
        // would misplace turned or scaled layers.
        layer.PeekGeometry()->m_mtrxWorld.Multiply(geometryAndLayer, layer.BuildMatrix());
        geometryAndLayer.Multiply(weight.mtrxPlacement, frame.BuildMatrix());
    }
    m_fFrameWeight = before;
    // The guide belongs to the values in m_arrMostThrough and has to be rebuilt whenever they
    // change.
    m_layerGuide.Build(m_arrMostThrough.data(), layers);
}

bool CGAnimPSBornRegion::PointOnFrame(CGVector3& point) const {
    const float r = Math_Random01() * m_fFrameWeight;
    // The layer is the first whose running sum r does not pass (a NaN sum
    // included), which is the first whose most running sum so far r does not
    // pass.
    const float* most = m_arrMostThrough.data();
    const size_t layers = m_arrMostThrough.size();
    // With highest sums 5, 5 and 7, an r of 6 picks the third layer and an r of exactly 5 the
    // first. A layer that adds nothing ties with the one before it and loses the tie.
    const auto i = static_cast<size_t>(
        RunningSum_Find(most, layers, m_layerGuide, r, [r](float through) { return r > through; }) - most);
    if (i == layers) return false;
    const SLayerWeight& chosen = m_arrLayerWeights[i];
    // Reached, for example, when r is 0 and the first layer has no table, as its sum of 0 already
    // satisfies the search.
    if (!chosen.pTable) return false;
    const CGArray<CTVFGFace_>* faces = CGGeometryPSBornRegion::FacesOf(chosen.pLayer->PeekGeometry());
    if (!faces) return false;
    const SAreaTable& table = *chosen.pTable;
    // The same r also picks the face, so the layer's start and scale go along to relate it to the
    // unscaled areas. With fBefore 5 and fScale 2, an r of 15 lies 10 into the layer, which is 5
    // in the table's terms.
    const int32_t k = CGGeometryPSBornRegion::FindFace(table.arrAreas, table.guide, r, chosen.fBefore, chosen.fScale);
    const CTVFGFace_* face = faces->GetItemAddress(k);
    if (!face) return false;
    // The point is written only once a face is found, so on false the caller's value stands.
    // GetRandomPoint relies on this when it ignores the result.
    point = CGGeometryPSBornRegion::RandomPointInFace(*face);
    point.TransformCoord(chosen.mtrxPlacement);
    return true;
}

CGVector3& CGAnimPSBornRegion::GetRandomPoint(CGVector3& out) {
    CGVector3 point;
    CGSpriteAnimFrame* frame = m_pAnim ? m_pAnim->PeekFrame(m_pAnim->GetCurrentFrameIndex()) : nullptr;
    // Without a frame, a layer or a triangle the point stays at the origin.
    if (frame) {
        WeighFrame(*frame);
        PointOnFrame(point);
    }
    return point.TransformCoordTo(out, GetMatrix());
}

bool CGAnimPSBornRegion::Update(float dt) {
    // False means the animation did not advance, either because there is none or because it is
    // paused.
    if (!m_pAnim || (m_pAnim->GetFlags() & CGSpriteAnimation::kFlagPaused)) return false;
    m_pAnim->Update(dt, nullptr, nullptr);
    return true;
}

void CGAnimPSBornRegion::Reset() {
    if (m_pAnim) m_pAnim->Rewind();
}

bool CGAnimPSBornRegion::RenderDebug(CGERenderer* renderer) {
    if (!renderer || !IsDrawingEnabled() || !m_pAnim) return false;
    BeginDebugDrawing(*renderer);
    m_pAnim->RenderOutline(renderer);
    EndDebugDrawing(*renderer);
    return true;
}

bool CGAnimPSBornRegion::Save(CGFile* file) {
    if (!CGPSBornRegion::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kRecordVersion) &&
           Record_WriteOptional(f, m_pAnim.Peek(),
                                [](CGSpriteAnimation* a, CGFile& out) { return CGSpriteAnimation::Save(&out, a); });
}

bool CGAnimPSBornRegion::Load(CGFile* file, CGERenderer* renderer) {
    if (!CGPSBornRegion::Load(file, renderer)) return false;
    int32_t version = 0;
    bool present = false;
    return Record_ReadInt32(*file, version) && Record_ReadOptional(*file, present, [&](CGFile& in) {
               auto* animation = new CGSpriteAnimation();
               const bool loaded = CGSpriteAnimation::Load(&in, animation, renderer, nullptr, false);
               // SetAnimation takes a reference of its own, so the Release below gives up only the
               // one from new. After a failed read that Release drops the new object, and the
               // region keeps the animation it had.
               if (loaded) SetAnimation(animation);
               animation->Release();
               return loaded;
           });
}

void CGAnimPSBornRegion::CopyFrom(CGPSBornRegion* other) {
    CGPSBornRegion::CopyFrom(other);
    if (!other || other->GetKind() != GetKind()) return;
    // The animation is handed over without cloning it here, and SetAnimation rewinds it and builds
    // this region's own area tables.
    SetAnimation(static_cast<CGAnimPSBornRegion*>(other)->PeekAnimation());
}

int32_t CGAnimPSBornRegion::GetPropertyCount() { return kBasePropertyCount + kAnimPSBornRegionBlock.GetCount(); }

const char16_t* CGAnimPSBornRegion::GetPropertyName(int32_t index) {
    if (index < kBasePropertyCount) return CGPSBornRegion::GetPropertyName(index);
    return kAnimPSBornRegionBlock.GetName(index - kBasePropertyCount);
}

int32_t CGAnimPSBornRegion::GetPropertyType(const char16_t* name) {
    const int32_t type = kAnimPSBornRegionBlock.GetType(name);
    return type != nEPT_None ? type : CGPSBornRegion::GetPropertyType(name);
}

const char16_t* CGAnimPSBornRegion::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kAnimPSBornRegionBlock.GetCaption(name);
    return caption ? caption : CGPSBornRegion::GetPropertyCaption(name);
}

int32_t CGAnimPSBornRegion::GetPropertyClassID(const char16_t* name) {
    if (kAnimPSBornRegionBlock.Find(name) == kAnim) return CGSpriteAnimation::kClassID;
    return CGPSBornRegion::GetPropertyClassID(name);
}

bool CGAnimPSBornRegion::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kAnimPSBornRegionBlock.Find(name);
    if (row < 0) return CGPSBornRegion::SetProperty(name, value);
    if (row != kAnim || value.m_nType != nEPT_Object) return false;
    CEditParams* object = value.m_Object.Peek();
    // A null object leaves the animation; an object of another class is refused.
    if (!object) return true;
    // The static_cast below depends on this class ID check.
    if (object->GetClassID() != CGSpriteAnimation::kClassID) return false;
    SetAnimation(static_cast<CGSpriteAnimation*>(object));
    return true;
}

bool CGAnimPSBornRegion::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t row = kAnimPSBornRegionBlock.Find(name);
    if (row < 0) return CGPSBornRegion::GetProperty(name, value);
    if (row != kAnim) return false;
    value.SetObjectRef(m_pAnim.Peek());
    return true;
}

}  // namespace KV3
