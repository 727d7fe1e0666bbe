/*
 * Holds a counted particle system with a position and a flag, and writes and reads them as one
 * record. Write and Read go through the same sequence of version, optional system, position and
 * flag, so a change to one needs the same change in the other. The system's own data is left to
 * the stream functions of CParticleSystem.
 */
#include "gui/CGUIPS3.h"

#include "effects/particles/CParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {

CGUIPS3::~CGUIPS3() = default;

void CGUIPS3::SetSystem(CParticleSystem* system) { m_pPS.Assign(system); }

bool CGUIPS3::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    bool present = m_pPS.Peek() != nullptr;
    return t.Version() && t.Optional(present, [&] { return CParticleSystem::WriteToStream(m_pPS.Peek(), file); }) &&
           t.Vector3(m_vPos) && t.Bool(m_blImmortal);
}

bool CGUIPS3::Read(CGFile* file, CGERenderer* renderer) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present = false;
    auto readSystem = [&] {
        CGCountedRef<CParticleSystem> system;
        // The local adopts the reference from ReadFromStream; Assign below gives m_pPS its own,
        // and the local's is dropped on return.
        system.Adopt(CParticleSystem::ReadFromStream(file, renderer, true));
        if (!system) {
            GLog_Write(nullptr, u"CGUIPS3::Read() ->> the particle system cannot be read");
            return false;
        }
        m_pPS.Assign(system.Peek());
        return true;
    };
    if (!(t.Version() && t.Optional(present, readSystem) && t.Vector3(m_vPos))) return false;
    // Records before version 2 end after the position and leave m_blImmortal as it was.
    return !t.From(2) || t.Bool(m_blImmortal);
}

struct CGUIPS3::Rows {
    static bool System(CGUIPS3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pPS.Peek());
        return true;
    }
    static bool SetSystem(CGUIPS3& c, const CEditParamValue& value) {
        auto* system = dynamic_cast<CParticleSystem*>(value.m_Object.Peek());
        // A null object clears the system; an object of another type is refused and the held
        // system stays.
        if (value.m_Object && !system) return false;
        c.SetSystem(system);
        return true;
    }
};

const CPropertyRowTable& CGUIPS3::GetPropertyRows() {
    using R = TPropertyRows<CGUIPS3>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector3, &CGUIPS3::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &CGUIPS3::m_blImmortal>(u"m_blImmortal", u"Immortal"),
        R::Custom<nEPT_Object, Rows::System, Rows::SetSystem>(u"m_pPS", u"Particle System"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
