/*
 * Lets a whole nested particle system stand in for one particle's picture by passing updates,
 * drawing, alpha, colour and resource calls on to it. The system may be missing, so the forwarding
 * methods test for it first. Cloning gives the copy a system of its own, while SetProperty shares
 * the one it is handed. Saving and loading run the base part first and then this part, in the same
 * field order on both sides; the base part also checks the streams, so the code after it can use
 * them.
 */
#include "effects/particles/CGPSParticleSource.h"

#include "effects/particles/ParticleExactPeer.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

// The order matters: Find gives a position in this table, and the enum below names those
// positions.
constexpr SEditPropertyInfo kPSParticleSourceRows[] = {
    {u"PSParticleSource", nEPT_GroupBegin, nullptr},
    {u"m_blMoveEmittorPosition", nEPT_Bool, u"MoveEmittorPosition"},
    {u"m_pPS", nEPT_Object, u"ParticalSystem"},
    {u"__PSParticleSource", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kPSParticleSourceBlock(kPSParticleSourceRows);
// The group heading takes row 0, so the emitter flag is row 1 and the system row 2. A row added or
// moved above means changing these too.
enum EPSParticleSourceRow : int32_t { kMoveEmitter = 1, kSystem };

}  // namespace

CGPSParticleSource* CGPSParticleSource::CloneAsOneOf(int32_t copies) {
    auto* copy = new CGPSParticleSource();
    CopyAngle(this, copy);
    // Without a system the copy keeps the flag's default, false, even when this source has it set.
    // BecomeCloneOf follows the same rule, so both ways of cloning agree.
    if (!m_pPS) return copy;
    // Adopt takes over the reference the new clone comes with; Assign would raise the count once
    // more and the clone would never be freed.
    copy->m_pPS.Adopt(m_pPS->CloneAsOneOf(copies));
    copy->m_blMoveEmittorPosition = m_blMoveEmittorPosition;
    return copy;
}

bool CGPSParticleSource::BecomeCloneOf(CGParticleSource& prototype) {
    auto* from = Particle_ExactPeer<CGPSParticleSource>(prototype, *this);
    if (!from) return false;
    CopyAngle(from, this);
    // Cleared before the system is looked at, so the early return below leaves what a clone
    // without a system would have.
    m_blMoveEmittorPosition = false;
    CParticleSystem* system = from->m_pPS.Peek();
    if (!system) {
        m_pPS.Release();
        return true;
    }
    // Rewriting in place is only allowed with a count of 1. At 2 or more another holder would see
    // its system change, so a fresh clone is made instead.
    const bool alone = m_pPS && m_pPS->GetRefCount() == 1;
    // A missing system makes alone false, and the || then stops before the pointer is used. A
    // system that declines the rewrite is also replaced by a clone.
    if (!alone || !m_pPS->BecomeCloneOf(*system)) m_pPS.Adopt(static_cast<CParticleSystem*>(system->Clone()));
    m_blMoveEmittorPosition = from->m_blMoveEmittorPosition;
    return true;
}

bool CGPSParticleSource::Update(float dt) {
    if (m_pPS) m_pPS->Update(dt, nullptr, nullptr);
    return true;
}

bool CGPSParticleSource::Render(CGERenderer* renderer) {
    // The renderer is only a condition here; the system's Render takes none.
    if (!renderer || !m_pPS) return false;
    m_pPS->Render();
    return true;
}

void CGPSParticleSource::SetAlpha(float alpha) {
    if (m_pPS) m_pPS->SetAlpha(alpha);
}

void CGPSParticleSource::SetColor(uint32_t color) {
    if (!m_pPS) return;
    CGColor unpacked;
    // For example 0x80FF0000 gives alpha 128 / 255, about 0.5, red 1 and green and blue 0.
    m_pPS->SetColor(CGColor::FromARGB(unpacked, color));
}

void CGPSParticleSource::CreateVBs(CGERenderer* renderer) {
    if (renderer && m_pPS) m_pPS->CreateVBs();
}

void CGPSParticleSource::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    if (renderer && m_pPS) m_pPS->OnCreateResources(resourceType);
}

void CGPSParticleSource::OnReleaseResources(CGERenderer* renderer, int32_t resourceType) {
    if (renderer && m_pPS) m_pPS->OnReleaseResources(resourceType);
}

void CGPSParticleSource::Restart() {
    if (m_pPS) m_pPS->Reset();
}

bool CGPSParticleSource::WriteSystem(CGFile& file) {
    // The flag is written for a missing system too, since it tells ReadSystem whether a record
    // follows.
    if (!Record_WritePresentFlag(file, m_pPS.Peek() != nullptr)) return false;
    return !m_pPS || CParticleSystem::WriteToStream(m_pPS.Peek(), &file);
}

bool CGPSParticleSource::ReadSystem(CGFile& file, CGERenderer* renderer, bool createResources) {
    bool present = false;
    if (!Record_ReadPresentFlag(file, present)) return false;
    if (!present) return true;
    CParticleSystem* system = CParticleSystem::ReadFromStream(&file, renderer, createResources);
    if (!system) return false;
    // Reached only after the whole record has loaded, so a failed read leaves the old system in
    // place.
    m_pPS.Adopt(system);
    return true;
}

bool CGPSParticleSource::Save(CGFile* file) {
    if (!CGParticleSource::Save(file)) return false;
    // The && chain fixes the order of the fields and stops at the first failed write; Load must
    // read them in the same order.
    return Record_WriteInt32(*file, kPSRecordVersion) && WriteSystem(*file) &&
           Record_WriteBool(*file, m_blMoveEmittorPosition);
}

bool CGPSParticleSource::Load(CGFile* file, CGERenderer* renderer, bool createResources) {
    if (!CGParticleSource::Load(file, renderer, createResources)) return false;
    int32_t version = 0;
    if (!Record_ReadInt32(*file, version) || !ReadSystem(*file, renderer, createResources)) return LoadFailed(u"Load");
    // A version 1 record ends after the system. Reading a flag there would eat into whatever
    // follows in the file, so the member keeps its value.
    if (version >= 2 && !Record_ReadBool(*file, m_blMoveEmittorPosition)) return LoadFailed(u"Load");
    return true;
}

bool CGPSParticleSource::SaveState(CGFile* first, CGFile* second) {
    if (!CGParticleSource::SaveState(first, second)) return false;
    bool ok = true;
    if (IsUsable(first)) {
        ok = Record_WriteInt32(*first, kPSStateVersion) && Record_WriteBool(*first, m_blMoveEmittorPosition);
    }
    // The earlier result comes last in the chain, so the second stream is still written when the
    // first one failed.
    if (IsUsable(second)) ok = Record_WriteInt32(*second, kPSStateVersion) && WriteSystem(*second) && ok;
    return ok;
}

bool CGPSParticleSource::LoadState(CGFile* first, CGFile* second, CGERenderer* renderer, bool createResources) {
    if (!CGParticleSource::LoadState(first, second, renderer, createResources)) return false;
    int32_t version = 0;
    // The flag lives in the first stream and the system in the second, so with one stream missing
    // its part keeps its present value. The version is read to step over it and is not compared.
    if (IsUsable(first) && !(Record_ReadInt32(*first, version) && Record_ReadBool(*first, m_blMoveEmittorPosition))) {
        return LoadFailed(u"LoadState");
    }
    if (IsUsable(second) && !(Record_ReadInt32(*second, version) && ReadSystem(*second, renderer, createResources))) {
        return LoadFailed(u"LoadState");
    }
    return true;
}

const CEditPropertyBlock* CGPSParticleSource::KindRows() const { return &kPSParticleSourceBlock; }

bool CGPSParticleSource::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kPSParticleSourceBlock.Find(name);
    if (row < 0) return CGParticleSource::SetProperty(name, value);
    if (value.m_nType != kPSParticleSourceRows[row].type) return false;
    if (row == kMoveEmitter) {
        m_blMoveEmittorPosition = value.m_blValue;
        return true;
    }
    // Stops the two group rows, which pass the type test when the value carries the matching group
    // type.
    if (row != kSystem) return false;
    CEditParams* object = value.m_Object.Peek();
    auto* system = dynamic_cast<CParticleSystem*>(object);
    // A null object passes and clears the system; an object of another class is refused with
    // nothing changed.
    if (object && !system) return false;
    m_pPS.Assign(system);
    return true;
}

bool CGPSParticleSource::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kPSParticleSourceBlock.Find(name)) {
        case kMoveEmitter: value.SetBool(m_blMoveEmittorPosition); return true;
        case kSystem: value.SetObjectRef(m_pPS.Peek()); return true;
        case -1: return CGParticleSource::GetProperty(name, value);
        // Rows 0 and 3, the group marks, have no value to give.
        default: return false;
    }
}

int32_t CGPSParticleSource::GetPropertyClassID(const char16_t* name) {
    return kPSParticleSourceBlock.Find(name) == kSystem ? kSystemClassID : 0;
}

}  // namespace KV3
