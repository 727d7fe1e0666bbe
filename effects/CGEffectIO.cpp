// The effect base record, the stream reader and the click-penalty file.
#include "audio/CGSndManager.h"
#include "effects/CGBasicEffectLogicVariable.h"
#include "effects/CGEffect.h"
#include "effects/CGEffectDynParamProc.h"
#include "effects/CGEffectEventHandler.h"
#include "effects/CGEffectLogicProc.h"
#include "effects/IGEffectGUIServices.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// Smallest records of the base record's lists, so that no count a damaged
// file makes up is believed: a plain variable (kind, version, empty name,
// flags, version, two values), a predicate (kind, version, two flag words,
// empty name, version, three empty counts), a handler (kind, version, mask,
// four empty texts, events flag, execution type, two empty counts) and a
// scalar-function proc (kind, version, result field, empty id, version,
// function flag).
constexpr uint32_t kMinVariableBytes = 7 * 4;
constexpr uint32_t kMinPredicateBytes = 9 * 4;
constexpr uint32_t kMinHandlerBytes = 11 * 4;
constexpr uint32_t kMinProcBytes = 6 * 4;

constexpr const char16_t* kClickPenaltyFile = u"ClickPenalty.fx";

bool LogDamaged(const char16_t* what, const CGString& name) {
    GLog_Write(nullptr, u"CGEffect::Load() ->> damaged %s in effect \"%s\"", what, name.GetText());
    return false;
}

}  // namespace

CGEffect* CGEffect::ReadFromStream(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                                   IGEffectGUIServices* gui, bool drawFiltered) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = kKindInvalid;
    Record_ReadInt32(*file, kind);
    CGEffect* effect = CreateByKind(kind);
    if (!effect) {
        GLog_Write(nullptr, u"CGEffect::ReadFromStream() ->> unknown effect kind %i", kind);
        return nullptr;
    }
    if (!effect->Load(file, renderer, soundManager, gui, drawFiltered)) {
        GLog_Write(nullptr, u"CGEffect::ReadFromStream() ->> can't load an effect of kind \"%s\"", GetKindName(kind));
        effect->Clear();
        effect->Release();
        return nullptr;
    }
    effect->UpdateFullID();
    return effect;
}

CGEffect* Effect_LoadClickPenalty(CGERenderer* renderer) {
    CGDiskFile file;
    if (!DataFile_Open(file, u"Effect_LoadClickPenalty()", kClickPenaltyFile, {.confine = false})) return nullptr;
    CGEffect* effect = CGEffect::ReadFromStream(&file, renderer, nullptr, nullptr, true);
    file.Close();
    return effect;
}

bool CGEffect::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, m_nKind) || !Record_WriteInt32(f, kRecordVersion) || !Record_WriteString(f, m_strID) ||
        !Record_WriteString(f, m_strNamespaceID) || !Record_WriteUInt32(f, m_nFlags) ||
        !Record_WriteVector3(f, m_vPos) || !Record_WriteVector3(f, m_vScale) || !Record_WriteFloat(f, m_fAngleZ) ||
        !Record_WriteFloat(f, m_fForcedAlpha) || !Record_WriteFloat(f, m_fFadeInSpeed) ||
        !Record_WriteFloat(f, m_fFadeOutSpeed) || !Record_WriteInt32(f, m_nFadeState) ||
        !Record_WriteInt32(f, m_nExecType)) {
        return false;
    }
    if (!Record_WriteInt32(f, m_arrLogicVars.GetCount())) return false;
    for (CGBasicEffectLogicVariable* variable : m_arrLogicVars) {
        if (!variable->Save(file)) return false;
    }
    if (!Record_WriteInt32(f, m_arrPredicates.GetCount())) return false;
    for (CGEffectLogicProc* predicate : m_arrPredicates) {
        if (!predicate->Save(file)) return false;
    }
    if (!Record_WriteInt32(f, m_arrEventHandlers.GetCount())) return false;
    for (CGEffectEventHandler* handler : m_arrEventHandlers) {
        if (!handler->Save(file)) return false;
    }
    if (!Record_WriteInt32(f, m_arrDynProcs.GetCount())) return false;
    for (CGEffectDynParamProc* proc : m_arrDynProcs) {
        if (!proc->Save(file)) return false;
    }
    return true;
}

bool CGEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
                    bool) {
    if (!file || !file->IsOpen()) return false;
    SetContext(renderer, soundManager, gui);
    CGFile& f = *file;
    int32_t version = 0;
    if (!Record_ReadInt32(f, version) || !Record_ReadString(f, m_strID) || !Record_ReadString(f, m_strNamespaceID) ||
        !Record_ReadUInt32(f, m_nFlags) || !Record_ReadVector3(f, m_vPos) || !Record_ReadVector3(f, m_vScale) ||
        !Record_ReadFloat(f, m_fAngleZ) || !Record_ReadFloat(f, m_fForcedAlpha) ||
        !Record_ReadFloat(f, m_fFadeInSpeed) || !Record_ReadFloat(f, m_fFadeOutSpeed) ||
        !Record_ReadInt32(f, m_nFadeState) || !Record_ReadInt32(f, m_nExecType)) {
        return LogDamaged(u"fields", m_strID);
    }
    if (!LoadLogicVariables(f)) return LogDamaged(u"logic variables", m_strID);
    if (!LoadPredicates(f)) return LogDamaged(u"predicates", m_strID);
    if (!LoadEventHandlers(f)) return LogDamaged(u"event handlers", m_strID);
    if (version > 1 && !LoadDynProcs(f)) return LogDamaged(u"time functions", m_strID);
    return true;
}

bool CGEffect::LoadLogicVariables(CGFile& file) {
    return Record_ReadList(file, kMinVariableBytes, [this](CGFile& f, int32_t) {
        CGBasicEffectLogicVariable* variable = CGBasicEffectLogicVariable::ReadFromFile(&f);
        if (!variable) return false;
        m_arrLogicVars.Add(variable);
        variable->Release();
        return true;
    });
}

bool CGEffect::LoadPredicates(CGFile& file) {
    return Record_ReadList(file, kMinPredicateBytes, [this](CGFile& f, int32_t) {
        CGEffectLogicProc* predicate = CGEffectLogicProc::ReadFromFile(&f);
        return predicate && AddPredicate(predicate);
    });
}

bool CGEffect::LoadEventHandlers(CGFile& file) {
    return Record_ReadList(file, kMinHandlerBytes, [this](CGFile& f, int32_t) {
        auto* handler = new CGEffectEventHandler();
        const bool loaded = handler->Load(&f) && m_arrEventHandlers.Add(handler);
        handler->Release();
        return loaded;
    });
}

bool CGEffect::LoadDynProcs(CGFile& file) {
    return Record_ReadList(file, kMinProcBytes, [this](CGFile& f, int32_t) {
        CGEffectDynParamProc* proc = CGEffectDynParamProc::ReadFromFile(&f);
        if (!proc) return false;
        m_arrDynProcs.Add(proc);
        proc->Release();
        return true;
    });
}

}  // namespace KV3
