// The particle effect's own record and reflected properties.
#include "effects/CGParticleEffect.h"
#include "effects/CParticleSystem.h"
#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

enum EParticleRow : int32_t {
    kBegin,
    kMoveEmitter,
    kSystem,
    kEnd,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"PS Effect", nEPT_GroupBegin, nullptr},
    {u"m_blMoveEmitterPos", nEPT_Bool, u"Move Emitter Position"},
    {u"m_pPS", nEPT_Object, u"Emitter params"},
    {u"__PS Effect", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// The property class id of a particle system.
constexpr int32_t kSystemClassID = 1;

bool IsSystem(const char16_t* name) { return kBlock.Find(name) == kSystem; }

}  // namespace

bool CGParticleEffect::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, kOwnVersion) || !Record_WriteInt32(f, m_blMoveEmitterPos ? 1 : 0)) return false;
    return Record_WriteOptional(f, m_pPS.Peek(), [file](CParticleSystem* system, CGFile&) {
        return CParticleSystem::WriteToStream(system, file);
    });
}

bool CGParticleEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                            IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    int32_t moveEmitter = 0;
    bool present = false;
    bool ok = Record_ReadInt32(f, version) && Record_ReadInt32(f, moveEmitter);
    ok = ok && Record_ReadOptional(f, present, [&](CGFile& in) {
        CParticleSystem* system = CParticleSystem::ReadFromStream(&in, renderer, drawFiltered);
        SetSystem(system);
        if (system) system->Release();
        return system != nullptr;
    });
    m_blMoveEmitterPos = moveEmitter != 0 ? 1 : 0;
    if (!ok) GLog_Write(nullptr, u"CGParticleEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return ok;
}

int32_t CGParticleEffect::GetPropertyCount() { return CGEffect::GetPropertyCount() + kBlock.GetCount(); }

const char16_t* CGParticleEffect::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    return index < base ? CGEffect::GetPropertyName(index) : kBlock.GetName(index - base);
}

int32_t CGParticleEffect::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGEffect::GetPropertyType(name);
}

const char16_t* CGParticleEffect::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGParticleEffect::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kMoveEmitter:
            if (value.m_nType != nEPT_Bool) return false;
            m_blMoveEmitterPos = value.m_blValue ? 1 : 0;
            return true;
        case kSystem: {
            if (value.m_nType != nEPT_Object) return false;
            auto* system = dynamic_cast<CParticleSystem*>(value.m_Object.Peek());
            if (value.m_Object && !system) return false;
            SetSystem(system);
            return true;
        }
        case kBegin:
        case kEnd:
            return false;
        default:
            return CGEffect::SetProperty(name, value);
    }
}

bool CGParticleEffect::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kMoveEmitter:
            value.SetBool(m_blMoveEmitterPos != 0);
            return true;
        case kSystem:
            value.SetObjectRef(m_pPS.Peek());
            return true;
        case kBegin:
        case kEnd:
            return false;
        default:
            return CGEffect::GetProperty(name, value);
    }
}

int32_t CGParticleEffect::GetPropertyClassID(const char16_t* name) {
    return IsSystem(name) ? kSystemClassID : CGEffect::GetPropertyClassID(name);
}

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
    if (!PeekRenderer()) return false;
    CParticleSystem* system = CParticleSystem::CreateByKind(kind, PeekRenderer());
    if (!system) return false;
    SetSystem(system);
    system->Release();
    return true;
}

}  // namespace KV3
