// The look of a kind of star in the constellation puzzle.
#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/freeform/CGGameConsellationLevelObject.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using StarType = CGGameConsellationLevelObject::CStarType;

}  // namespace

// Holds, edits, saves and loads the look of one kind of star: three geometries and a wave texture
// found by name. The property rows, the record and the state streams work on the same fields. Both
// loads read into a temporary look and copy from it once the reading has succeeded, so a refused
// read changes nothing here. The wave texture is not recorded, just its name; ReloadWaveTexture
// gets it back through the held renderer, which has to be set first. Resource calls go on to
// whichever geometries are present.
const CPropertyRowTable& StarType::GetPropertyRows() {
    using O = StarType;
    using R = TMiniGameRows<O>;
    using G = TGameObjectRows<O>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Star"),
        G::Geometry<&O::m_pGeomNorm>(u"m_pGeomNorm", u"Geom Norm"),
        G::Geometry<&O::m_pGeomOver>(u"m_pGeomOver", u"Geom Over"),
        G::Geometry<&O::m_pGeomPress>(u"m_pGeomPress", u"Geom Press"),
        R::ImageFile<&O::m_strTexWaveFilename, &O::ReloadWaveTexture>(u"m_strTexWaveFilename", u"Wave Texture"),
        R::Field<nEPT_Float, &O::m_fWaveSpeed>(u"m_fWaveSpeed", u"Wave Speed"),
        R::Field<nEPT_Float, &O::m_fWaveDistance>(u"m_fWaveDistance", u"Wave Distance"),
        R::Field<nEPT_Color, &O::m_oWaveColor>(u"m_oWaveColor", u"Wave color"),
        R::End(u"__Star"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

StarType::CStarType() = default;

StarType::~CStarType() { Clear(); }

// Goes by the row's type, not its name: an object row is taken for a geometry, so an object row of
// another class would need its own case here.
int32_t StarType::GetPropertyClassID(const char16_t* name) {
    return GetPropertyType(name) == nEPT_Object ? CGExpSimpleGeometryR::kClassID : 0;
}

void StarType::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    // The renderer is a plain pointer that holds no reference, unlike the sound manager, so it
    // must outlive its use here or be replaced.
    m_pRenderer = renderer;
    m_pSound.Assign(sound);
}

void StarType::Clear() {
    m_pGeomNorm.Release();
    m_pGeomOver.Release();
    m_pGeomPress.Release();
    m_pTexWave.Release();
    // With no renderer ReloadWaveTexture gives up, so a cleared look needs a new context before it
    // can load its texture again. The texture name, the wave numbers and the colour are kept.
    m_pRenderer = nullptr;
    m_pSound.Release();
}

bool StarType::ReloadWaveTexture() {
    // The old texture goes first, so after a failed load the look has no texture rather than one
    // that does not match its name.
    m_pTexWave.Release();
    if (!m_pRenderer || !m_strTexWaveFilename.IsNotEmpty()) return false;
    m_pRenderer->ChangeToDataFolder();
    m_pTexWave.Adopt(m_pRenderer->GetTexture(plat::gfx::Format::A8R8G8B8, 1, plat::gfx::Pool::Managed, 1, true,
                                             m_strTexWaveFilename.GetText(), nullptr));
    return static_cast<bool>(m_pTexWave);
}

void StarType::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (auto* geometry : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomPress}) {
        if (*geometry) (*geometry)->OnCreateResources(renderer, type);
    }
}

void StarType::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (auto* geometry : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomPress}) {
        if (*geometry) (*geometry)->OnReleaseResources(renderer, type);
    }
}

void StarType::CreateVB(CGERenderer* renderer) {
    for (auto* geometry : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomPress}) {
        if (*geometry) (*geometry)->CreateVB(renderer);
    }
}

// ---- Records ----

bool StarType::TransferLook(CRecordTransfer& t) {
    // The order of these calls is the record's layout for reading and writing alike, so moving one
    // breaks saved records. The single result returned relies on the transfer remembering an
    // earlier failure.
    t.Float(m_fWaveDistance);
    t.Float(m_fWaveSpeed);
    t.String(m_strTexWaveFilename);
    return t.Color(m_oWaveColor);
}

bool StarType::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool loadResources) {
    // The order normal, over, press is part of the record too.
    for (auto* geometry : {&m_pGeomNorm, &m_pGeomOver, &m_pGeomPress}) {
        GameFields_Geometry(t, *geometry, renderer, loadResources);
    }
    return t.Ok();
}

bool StarType::Save(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    t.Version();
    TransferLook(t);
    // Writing loads nothing, hence the null renderer and false.
    return TransferGeometries(t, nullptr, false);
}

bool StarType::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    CStarType read;
    if (!(t.Version() && read.TransferLook(t) && read.TransferGeometries(t, renderer, loadResources))) return false;
    m_fWaveDistance = read.m_fWaveDistance;
    m_fWaveSpeed = read.m_fWaveSpeed;
    m_strTexWaveFilename = read.m_strTexWaveFilename;
    m_oWaveColor = read.m_oWaveColor;
    m_pGeomNorm = read.m_pGeomNorm;
    m_pGeomOver = read.m_pGeomOver;
    m_pGeomPress = read.m_pGeomPress;
    // The reload below loads through the held renderer, so the new one has to be in place before
    // it; the sound manager can follow later.
    m_pRenderer = renderer;
    if (loadResources) ReloadWaveTexture();
    SetResourceContext(renderer, sound);
    return true;
}

bool StarType::SaveState(CGFile* state, CGFile* second) {
    auto first = [&](CRecordTransfer& t) { return TransferLook(t); };
    auto rest = [&](CRecordTransfer& r) { return TransferGeometries(r, nullptr, false); };
    return WriteStateStreams(state, second, kVersion, kVersion, first, rest);
}

bool StarType::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                         bool loadResources) {
    CStarType read;
    auto first = [&](CRecordTransfer& t) { return read.TransferLook(t); };
    auto rest = [&](CRecordTransfer& r) { return read.TransferGeometries(r, renderer, loadResources); };
    if (!ReadStateStreams(state, second, first, rest)) return false;
    SetResourceContext(renderer, sound);
    // Either stream may be absent. Copying from a part that was not read would overwrite this look
    // with the defaults of the temporary one.
    if (IsOpen(state)) {
        m_fWaveDistance = read.m_fWaveDistance;
        m_fWaveSpeed = read.m_fWaveSpeed;
        m_strTexWaveFilename = read.m_strTexWaveFilename;
        m_oWaveColor = read.m_oWaveColor;
    }
    if (IsOpen(second)) {
        m_pGeomNorm = read.m_pGeomNorm;
        m_pGeomOver = read.m_pGeomOver;
        m_pGeomPress = read.m_pGeomPress;
    }
    // Comes after the copies, so that a name just read is the one loaded.
    if (loadResources) ReloadWaveTexture();
    return true;
}

}  // namespace KV3
