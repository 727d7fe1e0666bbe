// The effect base record, the stream reader and the click-penalty file.
#include "audio/CGSndManager.h"
#include "effects/logic/CGBasicEffectLogicVariable.h"
#include "effects/CGEffect.h"
#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/logic/CGEffectLogicProc.h"
#include "effects/EffectRecordParts.h"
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

bool CGEffect::TransferFields(CRecordTransfer& t) {
    return t.String(m_strID) && t.String(m_strNamespaceID) && t.UInt32(m_nFlags) && t.Vector3(m_vPos) &&
           t.Vector3(m_vScale) && t.Float(m_fAngleZ) && t.Float(m_fForcedAlpha) && t.Float(m_fFadeInSpeed) &&
           t.Float(m_fFadeOutSpeed) && t.Int32(m_nFadeState) && t.Int32(m_nExecType);
}

bool CGEffect::TransferLogicVariables(CRecordTransfer& t) {
    return Transfer_RecordList(t, m_arrLogicVars, kMinVariableBytes, [this](CGFile& f) {
        return RecordList_Append(m_arrLogicVars, CGBasicEffectLogicVariable::ReadFromFile(&f));
    });
}

// The predicates are owned outright: AddPredicate takes each one over.
bool CGEffect::TransferPredicates(CRecordTransfer& t) {
    return Transfer_RecordList(t, m_arrPredicates, kMinPredicateBytes, [this](CGFile& f) {
        CGEffectLogicProc* predicate = CGEffectLogicProc::ReadFromFile(&f);
        return predicate && AddPredicate(predicate);
    });
}

bool CGEffect::TransferEventHandlers(CRecordTransfer& t) {
    return Transfer_RecordList(t, m_arrEventHandlers, kMinHandlerBytes, [this](CGFile& f) {
        auto* handler = new CGEffectEventHandler();
        if (handler->Load(&f)) return RecordList_Append(m_arrEventHandlers, handler);
        handler->Release();
        return false;
    });
}

bool CGEffect::TransferDynProcs(CRecordTransfer& t) {
    return Transfer_RecordList(t, m_arrDynProcs, kMinProcBytes, [this](CGFile& f) {
        return RecordList_Append(m_arrDynProcs, CGEffectDynParamProc::ReadFromFile(&f));
    });
}

bool CGEffect::Save(CGFile* file) {
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferFields(t) && TransferLogicVariables(t) && TransferPredicates(t) &&
           TransferEventHandlers(t) && TransferDynProcs(t);
}

bool CGEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* gui,
                    bool) {
    if (!file || !file->IsOpen()) return false;
    SetContext(renderer, soundManager, gui);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && TransferFields(t))) return LogDamaged(u"fields", m_strID);
    if (!TransferLogicVariables(t)) return LogDamaged(u"logic variables", m_strID);
    if (!TransferPredicates(t)) return LogDamaged(u"predicates", m_strID);
    if (!TransferEventHandlers(t)) return LogDamaged(u"event handlers", m_strID);
    if (t.From(2) && !TransferDynProcs(t)) return LogDamaged(u"time functions", m_strID);
    return true;
}

}  // namespace KV3
