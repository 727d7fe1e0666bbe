// Geometry entries with a position, and the lists the cell-grid games keep.
#include "minigames/placement/CGEnvGeometry.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "minigames/placement/ElementGeometries.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// The smallest entry of a list block: its present word.
constexpr uint32_t kEntryBytes = 4;

bool GetGeometry(CGEnvGeometry& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pGeometry.Peek());
    return true;
}

// An empty value clears the geometry; an object of another class is
// ignored (the entry holds geometries only).
bool SetGeometry(CGEnvGeometry& o, const CEditParamValue& value) {
    CEditParams* object = value.GetObjectRef();
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (geometry || !object) o.m_pGeometry.Assign(geometry);
    // GetObjectRef hands over a reference that is given back here for a refused object too. It
    // comes after Assign, so the entry already holds its own reference when this one goes.
    if (object) object->Release();
    return true;
}

}  // namespace

CGEnvGeometry::CGEnvGeometry() = default;
CGEnvGeometry::~CGEnvGeometry() = default;

int32_t CGEnvGeometry::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return 0;
}

const CPropertyRowTable& CGEnvGeometry::GetPropertyRows() {
    using O = CGEnvGeometry;
    using R = TPropertyRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_Object, &GetGeometry, &SetGeometry>(u"m_pGeometry", u"Geometry"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CGEnvGeometry* EnvGeometry_Make() { return new CGEnvGeometry(); }

bool EnvGeometry_TransferList(CRecordTransfer& t, CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer,
                              bool createNow) {
    int32_t count = list.GetCount();
    if (!t.Count(count, kEntryBytes) || !t.Check(Placement_ListCountFits(count))) return false;
    if (t.IsWriting()) {
        // The position follows only a geometry that exists, which is what the reader expects after
        // a present word that is set.
        for (CGEnvGeometry* entry : list) {
            Placement_GeometryEntry(t, entry->m_pGeometry, nullptr, false);
            if (entry->m_pGeometry) t.Vector3(entry->m_vPos);
        }
        return t.Ok();
    }
    // Entries gather in a separate list, so a failure halfway leaves the caller's list as it was.
    CGRefArray<CGEnvGeometry> read;
    for (int32_t i = 0; i < count && t.Ok(); ++i) {
        CGCountedRef<CGExpSimpleGeometryR> geometry;
        bool present = false;
        CGVector3 position;
        if (!t.Bool32(present)) break;
        // The position is read before the missing geometry is tested below. A dropped entry
        // therefore leaves the file at the start of the next entry.
        if (present && !(Placement_GeometryRecord(t, geometry, renderer, createNow) && t.Vector3(position))) break;
        // Only a present entry can be dropped here. Present words 1, 0, 1 with two drawable
        // geometries give three entries, the middle one empty, so index 2 still means the third.
        if (present && !geometry) continue;
        CGEnvGeometry* entry = EnvGeometry_Make();
        entry->m_pGeometry = geometry;
        entry->m_vPos = position;
        read.Add(entry);
        // The array took its own reference in Add, so the one that came with the new entry is
        // given back.
        entry->Release();
    }
    if (!t.Ok()) return false;
    // From here on nothing can fail, so the old entries may go.
    list.Free();
    for (CGEnvGeometry* entry : read) list.Add(entry);
    return true;
}

void EnvGeometry_RenderList(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer, float alpha) {
    for (CGEnvGeometry* entry : list) {
        if (!entry->m_pGeometry) continue;
        renderer->PushWorldMatrix();
        CGMatrix move;
        // The translation is multiplied between push and pop, so one entry's position does not
        // carry over to the next.
        move.SetTranslationV(entry->m_vPos);
        renderer->MultiplyWorldMatrix(move);
        // The alpha is stored in the geometry and stays there after the draw, so it is set again
        // before each Render.
        entry->m_pGeometry->SetAlpha(alpha);
        entry->m_pGeometry->Render(renderer);
        renderer->PopWorldMatrix();
    }
}

void EnvGeometry_CreateVBs(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer) {
    ElementGeometries_CreateVBs<&CGEnvGeometry::m_pGeometry>(list, renderer);
}

void EnvGeometry_Recreate(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer, int32_t type) {
    ElementGeometries_Recreate<&CGEnvGeometry::m_pGeometry>(list, renderer, type);
}

void EnvGeometry_Free(const CGRefArray<CGEnvGeometry>& list, CGERenderer* renderer, int32_t type) {
    ElementGeometries_Free<&CGEnvGeometry::m_pGeometry>(list, renderer, type);
}

}  // namespace KV3
