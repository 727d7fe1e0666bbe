/*
 * Hosts a particle system as a movie layer, holding it by counted reference. Commands and
 * replacement of the system steer m_blPaused, which stops Update but not drawing, so a paused
 * system can still be seen. m_blMoveEmitterPos decides where the layer's position takes effect: on
 * the emitter in Update, or in the matrix from GetDrawMatrix. Those two methods must agree on it.
 * Streaming runs the base layer's part first and then TransferOwn, in both directions.
 */
#include "movie/CGPSMovieLayer.h"

#include "effects/particles/CParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/PSAnimCommands.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

constexpr int32_t kDefaultPoolResources = 17;
constexpr int32_t kManagedResources = 16;

bool IsSystemName(const char16_t* name) { return name && Str_Compare(name, u"m_pPS") == 0; }

}  // namespace

CGPSMovieLayer::CGPSMovieLayer() : CGPSAnimMovieLayer(MovieLayer_PS) {}

CGPSMovieLayer::~CGPSMovieLayer() = default;

struct CGPSMovieLayer::Rows {
    static bool System(CGPSMovieLayer& layer, CEditParamValue& value) {
        value.SetObjectRef(layer.m_pPS.Peek());
        return true;
    }
};

const CPropertyRowTable& CGPSMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGPSMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PS Movie Layer"),
        R::Field<nEPT_Vector3, &CGPSMovieLayer::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGPSMovieLayer::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &CGPSMovieLayer::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &CGPSMovieLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_Bool, &CGPSMovieLayer::m_blMoveEmitterPos>(u"m_blMoveEmitterPos", u"Move Emitter Position"),
        EditRow_ShownAs(R::Custom<nEPT_Int, GetCommandValue, SetCommandValue>(u"cmdCtrlInput", u"Ctrl input"),
                        nEPT_Enum),
        R::Custom<nEPT_Object, Rows::System>(u"m_pPS", u"Emitter params"),
        R::End(u"__PS Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The kind queries work as a chain: an index gives a kind id, the id gives a name, and
// CreatePropertyObject takes the id, not the index.
int32_t CGPSMovieLayer::GetObjectKindCount(const char16_t* name) {
    return IsSystemName(name) ? CParticleSystem::kKindCount : CGPSAnimMovieLayer::GetObjectKindCount(name);
}

int32_t CGPSMovieLayer::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return IsSystemName(name) ? CParticleSystem::GetKindIdByIndex(index)
                              : CGPSAnimMovieLayer::GetObjectKindByIndex(name, index);
}

const char16_t* CGPSMovieLayer::GetObjectKindName(const char16_t* name, int32_t kind) {
    return IsSystemName(name) ? CParticleSystem::GetKindName(kind) : CGPSAnimMovieLayer::GetObjectKindName(name, kind);
}

bool CGPSMovieLayer::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsSystemName(name)) return CGPSAnimMovieLayer::CreatePropertyObject(name, kind);
    CGERenderer* renderer = GetRenderer();
    CParticleSystem* created = CParticleSystem::CreateByKind(kind, renderer);
    // GetRenderer hands out a counted reference, which is given back here whether or not the
    // creation worked.
    if (renderer) renderer->Release();
    // Leaving before SetSystem means a failed creation keeps the system the layer already had.
    if (!created) return false;
    SetSystem(created);
    created->Release();
    return true;
}

CEditParams* CGPSMovieLayer::Clone() {
    auto* copy = new CGPSMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->CopyVisualFrom(*this);
    copy->m_nCtrlCommand = m_nCtrlCommand;
    copy->m_blMoveEmitterPos = m_blMoveEmitterPos;
    copy->m_blPaused = m_blPaused;
    // The system is cloned, not shared, so the two layers run independently. Adopt takes over the
    // reference that Clone returns; Assign would add a second one and the clone would not be
    // freed.
    if (m_pPS) copy->m_pPS.Adopt(static_cast<CParticleSystem*>(m_pPS->Clone()));
    return copy;
}

// Takes a reference of its own, so callers still release theirs. A new system starts unpaused even
// if the old one was paused, and the stored command is not applied to it.
void CGPSMovieLayer::SetSystem(CParticleSystem* system) {
    m_pPS.Assign(system);
    m_blPaused = false;
}

bool CGPSMovieLayer::ApplyCommand(int32_t command) {
    // Stored before the check, so GetCommand reports the last command even when there is no system
    // and the result is false.
    m_nCtrlCommand = command;
    if (!m_pPS) return false;
    // Play resumes from where Pause left off. Stop and Reset both rewind the system, but Stop then
    // holds it while Reset lets it run. An unknown command changes nothing in the system and still
    // returns true.
    switch (command) {
        case MovieCmd_Play: m_blPaused = false; break;
        case MovieCmd_Stop:
            m_pPS->Reset();
            m_blPaused = true;
            break;
        case MovieCmd_Pause: m_blPaused = true; break;
        case MovieCmd_Reset:
            m_pPS->Reset();
            m_blPaused = false;
            break;
        default: break;
    }
    return true;
}

void CGPSMovieLayer::Update(float dt) {
    if (!m_pPS || m_blPaused) return;
    // Set before the system's own update so that this step already uses the new position. Without
    // the flag the emitter stays at the origin and the draw matrix does the moving.
    m_pPS->m_vPos = m_blMoveEmitterPos ? GetWorldPosition() : CGVector3{};
    m_pPS->Update(dt, nullptr, nullptr);
}

void CGPSMovieLayer::GetDrawMatrix(CGMatrix& out) const {
    if (!m_blMoveEmitterPos) {
        GetLocalMatrix(out);
        return;
    }
    // Update has already put the position into the emitter, so only scale and angle go in here.
    // With the translation as well, an unscaled layer at x 100 would draw around x 200.
    BuildMatrix(out, m_vScale, m_fAngleZ, CGVector3{}, CGVector3{});
}

// Relies on CanDraw having asked HasEffect first, as m_pPS is used here without a check.
bool CGPSMovieLayer::DrawEffect(CGERenderer*, float alpha) {
    m_pPS->SetAlpha(alpha);
    return m_pPS->Render();
}

void CGPSMovieLayer::ClearContent() {
    m_pPS.Release();
    m_blPaused = false;
}

void CGPSMovieLayer::Detach() {
    ClearContent();
    CGPSAnimMovieLayer::Detach();
}

bool CGPSMovieLayer::TransferOwn(CRecordTransfer& t, CGERenderer* renderer) {
    CRecordTransfer own = t.Sub(kVersion);
    // Starts from whether a system exists, which on writing tells if one follows in the record.
    bool present = static_cast<bool>(m_pPS);
    // Fields follow in record order and the chain stops at the first failure. A version 1 record
    // has no emitter flag, so reading one leaves m_blMoveEmitterPos as it was.
    const bool ok = own.Version() && TransferVisual(own) && (!own.From(2) || own.Bool(m_blMoveEmitterPos)) &&
                    own.Optional(present, [&] {
                        if (own.IsWriting()) return CParticleSystem::WriteToStream(m_pPS.Peek(), &own.File());
                        CParticleSystem* read = CParticleSystem::ReadFromStream(&own.File(), renderer, false);
                        if (!read) return false;
                        // The system is rewound, and SetSystem then clears the pause, so a loaded
                        // layer plays from the start whatever state was saved.
                        read->Reset();
                        SetSystem(read);
                        read->Release();
                        return true;
                    });
    return t.Check(ok);
}

bool CGPSMovieLayer::Write(CGFile* file) {
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    return TransferOwn(t, nullptr);
}

bool CGPSMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t, renderer);
}

// The rectangle is shifted by the layer position and its edges count as hits: left -50 and right
// 50 at x 100 cover 50 to 150 inclusive. The optional depth is written only on a hit.
bool CGPSMovieLayer::HitTest(float x, float y, float* depth) {
    CGRect rect{};
    if (!m_pPS || !m_pPS->GetDrawRect(rect)) return false;
    const CGRect moved{rect.left + m_vPos.x, rect.top + m_vPos.y, rect.right + m_vPos.x, rect.bottom + m_vPos.y,
                       rect.z};
    if (x < moved.left || x > moved.right || y < moved.top || y > moved.bottom) return false;
    if (depth) *depth = m_vPos.z + rect.z;
    return true;
}

bool CGPSMovieLayer::GetBoundRect(CGRect& out) {
    if (!m_pPS) return false;
    CGRect rect{};
    // With a system present, out is filled even when this is false, so callers must look at the
    // result before using the rectangle. Without a system out is left untouched.
    const bool answered = m_pPS->GetDrawRect(rect);
    CGMatrix world;
    GetWorldMatrix(world);
    CGRect::TransformBoundsKeepZ(out, rect, world);
    return answered;
}

bool CGPSMovieLayer::LoadResources(CGERenderer*) {
    if (!m_pPS) return false;
    m_pPS->OnCreateResources(kDefaultPoolResources);
    m_pPS->OnCreateResources(kManagedResources);
    // Rewinds once both resource passes are done, so the system starts afresh with its resources
    // in place.
    m_pPS->Reset();
    return true;
}

void CGPSMovieLayer::OnCreateResources(CGERenderer*, int32_t type) {
    if (m_pPS) m_pPS->OnCreateResources(type);
}

void CGPSMovieLayer::OnReleaseResources(CGERenderer*, int32_t type) {
    if (m_pPS) m_pPS->OnReleaseResources(type);
}

}  // namespace KV3
