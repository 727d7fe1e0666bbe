// The button's record and copies.
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIButton3.h"
#include "gui/GUIControlParts.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Stores and restores the button and copies it from another control. Write and Read handle the
// common control's record first, then run one Transfer for both directions, so the field order
// cannot differ between them. Transfer takes the shared fields, which call back into TransferLooks
// for the state images, and then the collision geometries. These are read into a separate list and
// replace the present ones only when all of them succeeded.
bool CGUIButton3::TransferCollisions(CRecordTransfer& t, CGERenderer* renderer) {
    int32_t count = m_arrCollisGeom.GetCount();
    CGRefArray<CGExpSimpleGeometryR> read{8};
    const bool ok = t.List(count, kMinGeometryBytes, [&](int32_t i) {
        // Each geometry record stands alone, without a present flag.
        if (t.IsWriting()) return t.Check(m_arrCollisGeom.GetItems()[i]->SaveAsExpGeometry(&t.File()));
        CGCountedRef<CGExpSimpleGeometryR> geometry;
        geometry.Adopt(CGExpSimpleGeometryR::ReadFromStream(&t.File(), renderer, true));
        return geometry && read.Add(geometry.Peek());
    });
    if (!ok || t.IsWriting()) return ok;
    m_arrCollisGeom.RemoveAll();
    for (CGExpSimpleGeometryR* geometry : read) m_arrCollisGeom.Add(geometry);
    return true;
}

// The shared part asks through this method, so each button class can judge fields by its own
// version numbers.
bool CGUIButton3::HasField(const CRecordTransfer& t, int32_t fieldVersion) const { return t.From(fieldVersion); }

bool CGUIButton3::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager*) {
    // The slot order is the file order, so reordering the state indexes would break existing
    // records.
    for (auto& geometry : m_pGeometry) {
        if (!GUIParts_Geometry(t, geometry, renderer)) return false;
    }
    return true;
}

// The shared fields, then the collision geometries.
bool CGUIButton3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    // The version test must follow TransferButton, which reads the version number. A version 19
    // record ends before the collision geometries, and the present ones stay.
    return TransferButton(t, renderer, sound) && (!t.From(20) || TransferCollisions(t, renderer));
}

bool CGUIButton3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, nullptr);
}

bool CGUIButton3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer, sound);
}

// ---- Copies ----

void CGUIButton3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* button = dynamic_cast<CGUIButton3*>(other);
    // A control of another kind passes on only its common part.
    if (!button) return;
    CopyButtonParts(*button);
    m_blDrawActiveRect = button->m_blDrawActiveRect;
    // The copy shares the geometry objects and does not duplicate them.
    for (int32_t i = 0; i < kStates; ++i) m_pGeometry[i].Assign(button->m_pGeometry[i].Peek());
    for (CGExpSimpleGeometryR* geometry : button->m_arrCollisGeom) m_arrCollisGeom.Add(geometry);
}

}  // namespace KV3
