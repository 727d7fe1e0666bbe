// The path container's own record.
#include "effects/CGPathEffectContainer.h"
#include "effects/EffectChildQueries.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// A controlled-effect record without its effect: version, four floats and
// the present word.
constexpr uint32_t kMinRecordBytes = 24;

bool SaveRecord(CGFile& f, CGPathEffectContainer::Record& record) {
    return Record_WriteInt32(f, CGPathEffectContainer::Record::kRecordVersion) &&
           Record_WriteFloat(f, record.m_fStartLength) && Record_WriteFloat(f, record.m_fElapsedTime) &&
           Record_WriteFloat(f, record.m_fTimeFactor) && Record_WriteFloat(f, record.m_fDelay) &&
           Record_WriteOptional(f, record.PeekEffect(), [](CGEffect* effect, CGFile& out) { return effect->Save(&out); });
}

}  // namespace

bool CGPathEffectContainer::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, kOwnVersion) || !Record_WriteInt32(f, m_arrEffects.GetCount())) return false;
    for (Record* record : m_arrEffects) {
        if (!SaveRecord(f, *record)) return false;
    }
    auto writePath = [](IGVectorFunction* path, CGFile& out) { return path->Write(&out); };
    auto writeVelocity = [](IGScalarFunction* velocity, CGFile& out) { return velocity->Write(&out); };
    return Record_WriteInt32(f, m_nDeathMethod) && Record_WriteBool(f, m_blAlive != 0) &&
           Record_WriteOptional(f, m_pPath.Peek(), writePath) &&
           Record_WriteOptional(f, m_pVelocity.Peek(), writeVelocity) && Record_WriteBool(f, m_blUseDirection != 0) &&
           Record_WriteBool(f, m_blCorrectVelocityByPath != 0) && Record_WriteFloat(f, m_fVelocityFactor);
}

bool CGPathEffectContainer::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                                 IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    bool alive = true;
    bool useDirection = false;
    bool correct = false;
    const bool ok = Record_ReadInt32(f, version) && LoadRecords(f, drawFiltered) &&
                    Record_ReadInt32(f, m_nDeathMethod) && Record_ReadBool(f, alive) && LoadCurves(f) &&
                    Record_ReadBool(f, useDirection) && Record_ReadBool(f, correct) &&
                    Record_ReadFloat(f, m_fVelocityFactor);
    m_blAlive = alive ? 1 : 0;
    m_blUseDirection = useDirection ? 1 : 0;
    m_blCorrectVelocityByPath = correct ? 1 : 0;
    if (!ok) {
        GLog_Write(nullptr, u"CGPathEffectContainer::Load() ->> damaged record of \"%s\"", m_strID.GetText());
        return false;
    }
    Init();
    return true;
}

bool CGPathEffectContainer::LoadRecords(CGFile& file, bool drawFiltered) {
    const EffectChildren_LoadNesting nesting;
    if (!nesting.Allowed(m_strID.GetText())) return false;
    return Record_ReadList(file, kMinRecordBytes, [&](CGFile& f, int32_t) {
        int32_t version = 0;
        float startLength = 0.0f;
        float elapsed = 0.0f;
        float timeFactor = 1.0f;
        float delay = 0.0f;
        bool present = false;
        CGEffect* effect = nullptr;
        const bool read = Record_ReadInt32(f, version) && Record_ReadFloat(f, startLength) &&
                          Record_ReadFloat(f, elapsed) && Record_ReadFloat(f, timeFactor) &&
                          Record_ReadFloat(f, delay) && Record_ReadOptional(f, present, [&](CGFile& in) {
                              effect = CGEffect::ReadFromStream(&in, PeekRenderer(), PeekSoundManager(),
                                                                PeekGUIManager(), drawFiltered);
                              return effect != nullptr;
                          });
        if (!read) return false;
        Record* record = MakeRecord(effect);
        if (effect) effect->Release();
        record->m_fStartLength = startLength;
        record->m_fTimeFactor = timeFactor;
        record->m_fDelay = delay;
        // The motion starts afresh after loading.
        record->m_fElapsedTime = 0.0f;
        const bool added = m_arrEffects.Add(record);
        record->Release();
        return added;
    });
}

bool CGPathEffectContainer::LoadCurves(CGFile& file) {
    bool present = false;
    const bool pathRead = Record_ReadOptional(file, present, [this](CGFile& f) {
        CGBaseVectorFunction* path = CGBaseVectorFunction::ReadFromFile(&f);
        SetPath(path);
        if (path) path->Release();
        return path != nullptr;
    });
    return pathRead && Record_ReadOptional(file, present, [this](CGFile& f) {
               CGBaseScalarFunction* velocity = CGBaseScalarFunction::ReadFromFile(&f);
               SetVelocity(velocity);
               if (velocity) velocity->Release();
               return velocity != nullptr;
           });
}

}  // namespace KV3
