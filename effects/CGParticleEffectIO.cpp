// The particle effect's own record and reflected properties.
#include "effects/CGParticleEffect.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

namespace {

// The property class id of a particle system.
constexpr int32_t kSystemClassID = 1;

// A null name matches nothing here and goes on to the base class.
bool IsSystem(const char16_t* name) { return name && Str_Compare(name, u"m_pPS") == 0; }

}  // namespace

// The flag is an int32 in the record. A reader replaces the system by what
// it reads, clearing it when the system record is damaged.
bool CGParticleEffect::Transfer(CRecordTransfer& t, CGERenderer* renderer, bool drawFiltered) {
    // The locals carry the current values into a write and receive the new ones in a read. The
    // member is a uint8_t, so it cannot be passed as a bool reference.
    bool moveEmitter = m_blMoveEmitterPos != 0;
    bool present = m_pPS.Peek() != nullptr;
    const bool ok = t.Version() && t.Bool32(moveEmitter) && t.Optional(present, [&] {
        if (t.IsWriting()) return CParticleSystem::WriteToStream(m_pPS.Peek(), &t.File());
        CParticleSystem* system = CParticleSystem::ReadFromStream(&t.File(), renderer, drawFiltered);
        SetSystem(system);
        // SetSystem added its own reference, so the one from ReadFromStream is dropped and the
        // effect is left as the holder. A null result has already cleared the old system.
        if (system) system->Release();
        return system != nullptr;
    });
    m_blMoveEmitterPos = moveEmitter ? 1 : 0;
    return ok;
}

bool CGParticleEffect::Save(CGFile* file) {
    // The base record must come first, as Load reads it first; if it fails, nothing of the own
    // record is written.
    if (!CGEffect::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // Writing needs neither renderer nor filter setting, which are used just to build a system
    // that is read.
    return Transfer(t, nullptr, false);
}

bool CGParticleEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                            IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (Transfer(t, renderer, drawFiltered)) return true;
    // The base record is loaded by now, so the log can name the damaged effect by its ID.
    GLog_Write(nullptr, u"CGParticleEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return false;
}

struct CGParticleEffect::Rows {
    static bool GetSystem(CGParticleEffect& e, KV3::CEditParamValue& value) {
        value.SetObjectRef(e.m_pPS.Peek());
        return true;
    }
    // Null clears the system; an object of another class is refused.
    static bool SetSystem(CGParticleEffect& e, const KV3::CEditParamValue& value) {
        auto* system = dynamic_cast<CParticleSystem*>(value.m_Object.Peek());
        // The cast gives null both for an empty value and for a wrong class. Testing m_Object
        // tells them apart: empty goes on and clears the system, wrong is refused with the old one
        // kept.
        if (value.m_Object && !system) return false;
        e.SetSystem(system);
        return true;
    }
};

const KV3::CPropertyRowTable& CGParticleEffect::GetPropertyRows() {
    using R = TPropertyRows<CGParticleEffect>;
    // The flag is edited in place as a field, but the system needs its own getter and setter for
    // the class check and the reference count. These rows describe only what this kind adds to the
    // base properties.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PS Effect"),
        R::Field<nEPT_Bool, &CGParticleEffect::m_blMoveEmitterPos>(u"m_blMoveEmitterPos", u"Move Emitter Position"),
        R::Custom<nEPT_Object, Rows::GetSystem, Rows::SetSystem>(u"m_pPS", u"Emitter params"),
        R::End(u"__PS Effect"),
    };
    static constexpr KV3::CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGParticleEffect::GetPropertyClassID(const char16_t* name) {
    return IsSystem(name) ? kSystemClassID : CGEffect::GetPropertyClassID(name);
}

// An editor reads this count, turns an index into a kind with GetObjectKindByIndex, shows
// GetObjectKindName, and passes the chosen kind to CreatePropertyObject.
int32_t CGParticleEffect::GetObjectKindCount(const char16_t* name) {
    return IsSystem(name) ? CParticleSystem::kKindCount : CGEffect::GetObjectKindCount(name);
}

int32_t CGParticleEffect::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return IsSystem(name) ? CParticleSystem::GetKindIdByIndex(index) : CGEffect::GetObjectKindByIndex(name, index);
}

const char16_t* CGParticleEffect::GetObjectKindName(const char16_t* name, int32_t kind) {
    return IsSystem(name) ? CParticleSystem::GetKindName(kind) : CGEffect::GetObjectKindName(name, kind);
}

bool CGParticleEffect::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsSystem(name)) return CGEffect::CreatePropertyObject(name, kind);
    // A system is created with the renderer, so an effect that has none yet refuses.
    if (!PeekRenderer()) return false;
    CParticleSystem* system = CParticleSystem::CreateByKind(kind, PeekRenderer());
    if (!system) return false;
    // The old system is replaced only once the new one exists, so a failed creation leaves the
    // effect as it was. The release that follows drops the creator's reference and leaves the
    // effect's own.
    SetSystem(system);
    system->Release();
    return true;
}

}  // namespace KV3
