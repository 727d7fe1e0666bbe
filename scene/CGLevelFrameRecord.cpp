// The frame record: the frame's fields, its objects, namespaces, variables,
// productions and child frames, written and read recursively.
#include "audio/CGAmbientSndPlayer.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"

namespace KV3 {
namespace {

// The shortest object record: its class id and version word.
constexpr uint32_t kMinObjectBytes = 8;

bool IsOpen(CGFile* file) { return file && file->IsOpen(); }

bool TransferEvents(CRecordTransfer& t, CGCountedRef<CGEventArray>& events) {
    bool present = static_cast<bool>(events);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return events->Write(&t.File());
        if (!events) events.Adopt(new CGEventArray());
        return events->Read(&t.File());
    });
}

void Step(int32_t* done) {
    if (done) ++*done;
}

}  // namespace

// Fields 2 to 25 in stored order, after the version word; a reader keeps
// the defaults of fields newer than the record.
bool CGLevelFrame::TransferHead(CRecordTransfer& t) {
    t.String(m_strName);
    if (t.From(2)) t.Bool(m_blDrawWithParent);
    if (t.From(3)) t.String(m_strOnCloseSetActiveFramePath) && t.Float(m_fCloseTimer);
    if (t.From(4)) t.UInt32(m_nFlags) && t.Float(m_fFadeInAlphaSpeed) && t.Float(m_fFadeOutAlphaSpeed);
    if (t.From(5)) t.String(m_strLockedDialogId) && t.Float(m_fLockBalloonTimer) && t.String(m_strLockedDialogText);
    if (t.From(6)) TransferEvents(t, m_pOnActiveEvents) && TransferEvents(t, m_pOnCloseEvents);
    if (t.From(13)) TransferEvents(t, m_pRuntimeOnActiveEvents) && TransferEvents(t, m_pRuntimeOnCloseEvents);
    if (t.From(7)) t.Bool(m_blOnDemandLoading);
    if (t.From(8)) t.String(m_strAmbientSndFrameID);
    if (t.From(9)) t.String(m_strDescription) && t.Int32(m_nFrameType);
    if (t.From(11)) t.String(m_strBorderID);
    bool visible = m_blVisible != 0;
    if (t.Bool32(visible)) m_blVisible = visible ? 1 : 0;
    return t.Ok();
}

bool CGLevelFrame::Write(CGFile* file, int32_t* done) {
    if (!IsOpen(file)) return false;
    Step(done);
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    if (!t.Version() || !TransferHead(t)) return false;
    Step(done);
    return WriteContents(*file, done);
}

bool CGLevelFrame::WriteContents(CGFile& file, int32_t* done) {
    if (!Record_WriteInt32(file, GetChildCount())) return false;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (!object->Save(&file)) return false;
    }
    if (!Record_WriteInt32(file, GetNamespaceCount())) return false;
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->Write(&file)) return false;
    }
    Step(done);
    if (!Record_WriteInt32(file, GetVariableCount())) return false;
    for (const CGCountedRef<CGBasicLogicVariable>& variable : m_Variables) {
        if (!variable->Write(&file)) return false;
    }
    if (!Record_WriteInt32(file, GetProductionCount())) return false;
    for (const std::unique_ptr<CGProduction>& production : m_Productions) {
        if (!production->Write(&file)) return false;
    }
    Step(done);
    if (!Record_WriteInt32(file, GetChildFrameCount())) return false;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) {
        if (!frame->Write(&file, done)) return false;
    }
    return true;
}

bool CGLevelFrame::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!IsOpen(file)) return false;
    return ReadNested(*file, renderer, sound, 0);
}

bool CGLevelFrame::ReadNested(CGFile& file, CGERenderer* renderer, CGSndManager* sound, int32_t depth) {
    if (depth > kMaxNesting) {
        GLog_Write(nullptr, u"CGLevelFrame::Read: frames nest deeper than %d", kMaxNesting);
        return false;
    }
    int32_t version = 0;
    if (!Record_ReadInt32(file, version) || version < 1 || version > kRecordVersion) {
        GLog_Write(nullptr, u"CGLevelFrame::Read: unknown frame record version %d", version);
        return false;
    }
    CRecordTransfer t = CRecordTransfer::Reader(file);
    t.SetVersion(version);
    if (!TransferHead(t)) {
        GLog_Write(nullptr, u"CGLevelFrame::Read: damaged record of frame '%s'", m_strName.GetText());
        return false;
    }
    if (version < kFirstPlainFlagsVersion) m_nFlags |= EGFrameFlags_ShowHintEnable;
    LoadAmbient(sound);
    m_blResourcesPending = m_blOnDemandLoading;
    if (ReadContents(file, version, renderer, sound, depth)) return true;
    GLog_Write(nullptr, u"CGLevelFrame::Read: damaged contents of frame '%s'", m_strName.GetText());
    return false;
}

void CGLevelFrame::LoadAmbient(CGSndManager* sound) {
    m_pAmbientPlayer.Release();
    if (m_strAmbientSndFrameID.GetLength() == 0 || !sound) return;
    m_pAmbientPlayer.Adopt(CGAmbientSndPlayer::LoadFromFile(m_strAmbientSndFrameID.GetText(), sound));
}

bool CGLevelFrame::ReadContents(CGFile& file, int32_t version, CGERenderer* renderer, CGSndManager* sound,
                                int32_t depth) {
    int32_t count = 0;
    if (!Record_ReadCount(file, count, kMinObjectBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(CGLevelObject::CreateFromFile(&file, renderer, sound, false));
        if (!object) return false;
        AddChild(object.Peek());
        object->OnLanguageChanged();
    }
    if (version >= 10) {
        if (!Record_ReadCount(file, count, CGNamespace::kMinRecordBytes)) return false;
        for (int32_t i = 0; i < count; ++i) {
            CGCountedRef<CGNamespace> ns;
            ns.Adopt(new CGNamespace());
            AddNamespace(ns.Peek());
            if (!ns->Read(&file, renderer, sound)) return false;
            ns->OnLanguageChanged();
        }
    }
    if (!Record_ReadCount(file, count, CGBasicLogicVariable::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(CGBasicLogicVariable::ReadFromFile(&file));
        if (!variable) return false;
        AddVariable(variable.Peek());
    }
    if (!Record_ReadCount(file, count, CGProduction::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* production = new CGProduction();
        AddProduction(production);
        if (!production->Read(&file)) return false;
    }
    if (!m_blOnDemandLoading) LoadResources(renderer, sound);
    if (!Record_ReadCount(file, count, kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGLevelFrame> child;
        child.Adopt(new CGLevelFrame());
        AddChildFrame(child.Peek());
        if (!child->ReadNested(file, renderer, sound, depth + 1)) return false;
    }
    return true;
}

}  // namespace KV3
