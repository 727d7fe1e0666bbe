// The cursor-following eye.
#include "minigames/freeform/CGGameSpectratorLevelObject.h"

#include <cmath>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Draws an eye's pupil so that it looks toward the mouse. On each frame Render reads the
// renderer's mouse position, OnMouseMove turns it into an offset from EyeCentre that is held
// within the radius, and the pupil is drawn at the centre plus that offset. Load and LoadState
// read into a scratch object and copy the values over only once the whole read has passed. The
// fields carry no names in the stream, so the order of each write must match that of its read.
CGGameSpectratorLevelObject::CGGameSpectratorLevelObject()
    : CGMiniGameLevelObject(kKind, u"mg_spectrator_", kFlags, kAvailableFlags, CGVector3{}) {
    // Before the position and the centre offset are added, this default puts the eye's centre at
    // (683, 384).
    m_rcGame = {0.0f, 0.0f, 1366.0f, 768.0f, 0.0f};
}

CGGameSpectratorLevelObject::~CGGameSpectratorLevelObject() { CGGameSpectratorLevelObject::CleanUp(); }

int32_t CGGameSpectratorLevelObject::GetPropertyClassID(const char16_t* name) {
    // The null test has to come before the comparison; a null name goes to the base like any name
    // that does not match.
    if (name && Str_Compare(name, u"m_pGeomEye") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

void CGGameSpectratorLevelObject::CleanUp() {
    m_pGeomEye.Release();
    CleanUpKeepingFlags();
    DropContexts();
}

bool CGGameSpectratorLevelObject::GetRect(CGRect& out, bool world) {
    // With the position at (10, 20) the default rectangle becomes (10, 20, 1376, 788). The
    // position's z is left out, while the parent's z is added below.
    out = {m_rcGame.left + m_vPos.x, m_rcGame.top + m_vPos.y, m_rcGame.right + m_vPos.x, m_rcGame.bottom + m_vPos.y,
           m_rcGame.z};
    if (!world) return true;
    const CGVector3 parent = CGLevelObject::GetWorldPosition();
    out = {out.left + parent.x, out.top + parent.y, out.right + parent.x, out.bottom + parent.y, out.z + parent.z};
    return true;
}

CGExpSimpleGeometryR* CGGameSpectratorLevelObject::GetEyeGeometry() {
    // The count is raised for the caller only. Code inside this class uses the member directly and
    // so has nothing to release.
    if (m_pGeomEye) m_pGeomEye->AddRef();
    return m_pGeomEye.Peek();
}

CGExpSimpleGeometryR* CGGameSpectratorLevelObject::SetEyeGeometry(CGExpSimpleGeometryR* geometry) {
    m_pGeomEye.Assign(geometry);
    return geometry;
}

CGVector2 CGGameSpectratorLevelObject::EyeCentre() const {
    // For the default rectangle, a position of (10, 20) and a centre offset of (5, -5), the centre
    // is (698, 399).
    return {(m_rcGame.left + m_rcGame.right) / 2.0f + m_vPos.x + m_v2EyeCenterPos.x,
            (m_rcGame.top + m_rcGame.bottom) / 2.0f + m_vPos.y + m_v2EyeCenterPos.y};
}

bool CGGameSpectratorLevelObject::OnMouseMove(float x, float y, uint32_t) {
    const CGVector2 c = EyeCentre();
    CGVector2 d{x - c.x, y - c.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // With a radius of 30, a mouse (60, 80) from the centre has length 100 and gives the offset
    // (18, 24), which is 30 long. A mouse exactly on the centre has length 0, so with a radius of
    // zero or more the division is not reached.
    if (length > m_fEyeRadius) {
        d.x = d.x / length * m_fEyeRadius;
        d.y = d.y / length * m_fEyeRadius;
    }
    // Stored relative to the centre, so it stays valid when the eye itself moves.
    m_vPupil = d;
    return true;
}

bool CGGameSpectratorLevelObject::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    const CGVector2 mouse = renderer->GetMousePosDesign();
    // Updating here keeps the pupil on the mouse even when no move event arrives, and also when
    // the eye moves under a still mouse.
    OnMouseMove(mouse.x, mouse.y, 0);
    const CGVector2 c = EyeCentre();
    CGMatrix move;
    move.SetTranslation(c.x + m_vPupil.x, c.y + m_vPupil.y, 1.0f);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(move);
    // The push and pop stand outside this test, so the matrix stack stays balanced with or without
    // a pupil.
    if (m_pGeomEye) {
        m_pGeomEye->SetAlpha(GetEffectiveAlpha());
        m_pGeomEye->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

void CGGameSpectratorLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeomEye) m_pGeomEye->OnCreateResources(renderer, type);
}

void CGGameSpectratorLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeomEye) m_pGeomEye->OnReleaseResources(renderer, type);
}

void CGGameSpectratorLevelObject::OnLoadResources() {
    // This pass is given no renderer, unlike the two above, so it uses the one the object has
    // stored.
    if (m_pGeomEye) m_pGeomEye->CreateVB(m_pRenderer);
}

// ---- Records ----

bool CGGameSpectratorLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    t.Version();
    TransferPlacement(t);
    GameFields_Geometry(t, m_pGeomEye, nullptr, false);
    t.Float(m_fEyeRadius);
    t.Float(m_v2EyeCenterPos.x);
    t.Float(m_v2EyeCenterPos.y);
    // The results of the single transfers are not tested above; this one answer covers them all.
    return t.Ok();
}

bool CGGameSpectratorLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    CGGameSpectratorLevelObject read;
    CGCountedRef<CGExpSimpleGeometryR> pupil;
    // The chain follows Save's order and stops at the first field that fails, so a new field must
    // go into both at the same place.
    const bool ok = t.Version() && read.TransferPlacement(t) &&
                    GameFields_Geometry(t, pupil, renderer, loadResources) && t.Float(read.m_fEyeRadius) &&
                    t.Float(read.m_v2EyeCenterPos.x) && t.Float(read.m_v2EyeCenterPos.y);
    if (!ReadIntactOrCleanUp(ok)) return false;
    TakePlacement(read);
    m_fEyeRadius = read.m_fEyeRadius;
    m_v2EyeCenterPos = read.m_v2EyeCenterPos;
    // The local reference ends with this method, so the member must hold its own by then.
    SetEyeGeometry(pupil.Peek());
    return true;
}

bool CGGameSpectratorLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The settings go to the first stream and the pupil to the second, so LoadState has to split
    // them the same way.
    auto first = [&](CRecordTransfer& t) {
        TransferPlacement(t);
        t.Float(m_fEyeRadius);
        t.Float(m_v2EyeCenterPos.x);
        return t.Float(m_v2EyeCenterPos.y);
    };
    auto rest = [&](CRecordTransfer& r) { return GameFields_Geometry(r, m_pGeomEye, nullptr, false); };
    return WriteStateStreams(state, second, kRecordVersion, kRecordVersion, first, rest);
}

bool CGGameSpectratorLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                            CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CGGameSpectratorLevelObject read;
    auto first = [&](CRecordTransfer& t) {
        return read.TransferPlacement(t) && t.Float(read.m_fEyeRadius) && t.Float(read.m_v2EyeCenterPos.x) &&
               t.Float(read.m_v2EyeCenterPos.y);
    };
    // Starts as the current pupil, so that if the second stream brings none, SetEyeGeometry below
    // puts the same one back.
    CGCountedRef<CGExpSimpleGeometryR> pupil = m_pGeomEye;
    auto rest = [&](CRecordTransfer& r) { return GameFields_Geometry(r, pupil, renderer, loadResources); };
    if (!ReadIntactOrCleanUp(ReadStateStreams(state, second, first, rest))) return false;
    // Without an open state stream the scratch object holds only its defaults, and taking them
    // would overwrite the current settings.
    if (IsOpen(state)) {
        TakePlacement(read);
        m_fEyeRadius = read.m_fEyeRadius;
        m_v2EyeCenterPos = read.m_v2EyeCenterPos;
        SetResourceContext(renderer, sound);
    }
    SetEyeGeometry(pupil.Peek());
    return true;
}

// ---- Properties ----

const CPropertyRowTable& CGGameSpectratorLevelObject::GetPropertyRows() {
    using O = CGGameSpectratorLevelObject;
    using R = TMiniGameRows<O>;
    // The name in the geometry row is also the one GetPropertyClassID compares with, so the two
    // must change together.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Spectrator Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Rect, &O::m_rcGame>(u"m_rcGame", u"Game Rect"),
        TGameObjectRows<O>::Geometry<&O::m_pGeomEye>(u"m_pGeomEye", u"Eye Geometry"),
        R::Field<nEPT_Vector2, &O::m_v2EyeCenterPos>(u"m_v2EyeCenterPos", u"Eye Center Position"),
        R::Field<nEPT_Float, &O::m_fEyeRadius>(u"m_fEyeRadius", u"Eye Radius"),
        R::End(u"__Spectrator Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
