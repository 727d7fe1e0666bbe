// The frame record: the frame's fields, its objects, namespaces, variables,
// productions and child frames, written and read recursively.
#include "audio/CGAmbientSndPlayer.h"
#include "audio/CGSndManager.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "foundation/WaitBounds.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"

namespace KV3 {
namespace {

// The shortest object record: its class id and version word.
constexpr uint32_t kMinObjectBytes = 8;

// The counter is optional: null means nobody counts the steps.
void Step(int32_t* done) {
    if (done) ++*done;
}

}  // namespace

// Fields 2 to 25 in stored order, after the version word; a reader keeps
// the defaults of fields newer than the record.
bool CGLevelFrame::TransferHead(CRecordTransfer& t) {
    // One list of calls serves both writing and reading, so their order is the stored layout. The
    // name has no version test and is present in each record.
    t.String(m_strName);
    if (t.From(2)) t.Bool(m_blDrawWithParent);
    // The chain stops at the first failed field; its result can be dropped because t.Ok() is
    // returned at the end.
    if (t.From(3)) t.String(m_strOnCloseSetActiveFramePath) && t.Float(m_fCloseTimer);
    if (t.From(4)) t.UInt32(m_nFlags) && t.Float(m_fFadeInAlphaSpeed) && t.Float(m_fFadeOutAlphaSpeed);
    if (t.From(5)) t.String(m_strLockedDialogId) && t.Float(m_fLockBalloonTimer) && t.String(m_strLockedDialogText);
    if (t.From(6)) {
        EventArray_TransferOptional(t, m_pOnActiveEvents) && EventArray_TransferOptional(t, m_pOnCloseEvents);
    }
    // These fields came with version 13 but lie before those of version 7. The place in the record
    // counts here, not the version number, so the block must not be moved.
    if (t.From(13)) {
        EventArray_TransferOptional(t, m_pRuntimeOnActiveEvents) &&
            EventArray_TransferOptional(t, m_pRuntimeOnCloseEvents);
    }
    if (t.From(7)) t.Bool(m_blOnDemandLoading);
    if (t.From(8)) t.String(m_strAmbientSndFrameID);
    if (t.From(9)) t.String(m_strDescription) && t.Int32(m_nFrameType);
    if (t.From(11)) t.String(m_strBorderID);
    // Starts from the current state, which is what a writer stores and what a reader keeps if the
    // transfer fails.
    bool visible = m_blVisible != 0;
    if (t.Bool32(visible)) m_blVisible = visible ? 1 : 0;
    // Only a read bounds the timers, so saving does not alter a frame that is running.
    if (t.IsReading()) BoundTimers();
    return t.Ok();
}

// A timer below 0 is off; one that runs ends within the longest delay.
void CGLevelFrame::BoundTimers() {
    m_fCloseTimer = Wait_CappedDelay(m_fCloseTimer);
    m_fLockBalloonTimer = Wait_CappedDelay(m_fLockBalloonTimer);
}

// What one frame-tree write carries from frame to frame.
struct CGLevelFrame::SWriteContext {
    LevelProgressCallback progress;
    int32_t user;
    int32_t total;
    // One counter shared by the whole tree; it may be null.
    int32_t* done;
};

// What one frame-tree read carries from frame to frame.
struct CGLevelFrame::SReadContext {
    CGERenderer* renderer;
    CGSndManager* sound;
    CGLevel* level;
    LevelProgressCallback progress;
    int32_t user;
};

// The context lives on this call's stack and is passed down by reference, so child frames must not
// keep it.
bool CGLevelFrame::Write(CGFile* file, LevelProgressCallback progress, int32_t user, int32_t total, int32_t* done) {
    if (!IsOpen(file)) return false;
    SWriteContext context{progress, user, total, done};
    return WriteNested(*file, context);
}

// A frame write reports progress but never stops on the answer; only the
// level writer's own steps can abort.
void CGLevelFrame::ReportWriteProgress(SWriteContext& context) {
    // Without a level or a counter, progress is silently left out and the write goes on.
    if (m_pLevel && context.done) {
        CGLevel::ReportSaveProgress(context.progress, context.user, context.total, *context.done);
    }
}

// A frame written in full adds four steps, two here and two in WriteContents, so a tree of three
// frames adds twelve. The total given to Write has to reckon with the same number.
bool CGLevelFrame::WriteNested(CGFile& file, SWriteContext& context) {
    Step(context.done);
    CRecordTransfer t = CRecordTransfer::Writer(file, kRecordVersion);
    if (!t.Version() || !TransferHead(t)) return false;
    Step(context.done);
    ReportWriteProgress(context);
    return WriteContents(file, context);
}

// Stores objects, namespaces, variables, productions and child frames, each group led by its
// count. ReadContents takes them in this same order, so a change here needs a matching one there
// and a new record version. The first failure ends the write and leaves a partial record in the
// file.
bool CGLevelFrame::WriteContents(CGFile& file, SWriteContext& context) {
    if (!Record_WriteInt32(file, GetChildCount())) return false;
    for (const CGCountedRef<CGLevelObject>& object : m_Objects) {
        if (!object->Save(&file)) return false;
    }
    if (!Record_WriteInt32(file, GetNamespaceCount())) return false;
    for (const CGCountedRef<CGNamespace>& ns : m_Namespaces) {
        if (!ns->Write(&file)) return false;
    }
    Step(context.done);
    ReportWriteProgress(context);
    if (!Record_WriteInt32(file, GetVariableCount())) return false;
    for (const CGCountedRef<CGBasicLogicVariable>& variable : m_Variables) {
        if (!variable->Write(&file)) return false;
    }
    if (!Record_WriteInt32(file, GetProductionCount())) return false;
    for (const std::unique_ptr<CGProduction>& production : m_Productions) {
        if (!production->Write(&file)) return false;
    }
    Step(context.done);
    ReportWriteProgress(context);
    if (!Record_WriteInt32(file, GetChildFrameCount())) return false;
    for (const CGCountedRef<CGLevelFrame>& frame : m_Frames) {
        // A child writes its own version word and head, so each frame in the file is a complete
        // record.
        if (!frame->WriteNested(file, context)) return false;
    }
    return true;
}

bool CGLevelFrame::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound, CGLevel* level,
                        LevelProgressCallback progress, int32_t user) {
    if (!IsOpen(file)) return false;
    SReadContext context{renderer, sound, level, progress, user};
    return ReadNested(*file, context, 0);
}

// False when the level's callback answers with an abort.
bool CGLevelFrame::ReportReadProgress(CGFile& file, SReadContext& context) {
    // With no level or no callback there is nobody to ask, so the read goes on.
    if (!context.level || !context.progress) return true;
    return CGLevel::ReportLoadProgress(&file, context.progress, context.user) != kLoadProgressAbort;
}

bool CGLevelFrame::ReadNested(CGFile& file, SReadContext& context, int32_t depth) {
    // Bounds the recursion a file can cause. The root has depth 0, and a frame at exactly
    // kMaxNesting is still read.
    if (depth > kMaxNesting) {
        GLog_Write(nullptr, u"CGLevelFrame::Read: frames nest deeper than %d", kMaxNesting);
        return false;
    }
    int32_t version = 0;
    // A version above kRecordVersion is refused because this reader does not know its layout.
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
    // Has to follow TransferHead, which may overwrite m_nFlags with the stored word.
    if (version < kFirstPlainFlagsVersion) m_nFlags |= EGFrameFlags_ShowHintEnable;
    LoadAmbient(context.sound);
    // An on-demand frame starts with its resources owed; LoadOnDemand pays that debt at the first
    // drawing or activation.
    m_blResourcesPending = m_blOnDemandLoading;
    SetLevel(context.level);
    if (!ReportReadProgress(file, context)) return false;
    // Set for a callback's abort and for a child's failure that is already logged. A damaged
    // record three frames deep is thus reported once and not again by each parent.
    bool aborted = false;
    if (ReadContents(file, version, context, depth, aborted)) return true;
    if (!aborted) GLog_Write(nullptr, u"CGLevelFrame::Read: damaged contents of frame '%s'", m_strName.GetText());
    return false;
}

void CGLevelFrame::LoadAmbient(CGSndManager* sound) {
    // The old player goes first, so a frame with no ambient name or no sound manager ends up with
    // none.
    m_pAmbientPlayer.Release();
    if (m_strAmbientSndFrameID.GetLength() == 0 || !sound) return;
    sound->ChangeToAudioFolder();
    m_pAmbientPlayer.Adopt(CGAmbientSndPlayer::LoadFromFile(m_strAmbientSndFrameID.GetText(), sound));
}

bool CGLevelFrame::ReadObjects(CGFile& file, int32_t version, SReadContext& context) {
    int32_t count = 0;
    // The smallest record size limits what count is possible: 80 bytes cannot hold more than 10
    // objects of 8 bytes.
    if (!Record_ReadCount(file, count, kMinObjectBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(CGLevelObject::CreateFromFile(&file, context.renderer, context.sound, false));
        if (!object) return false;
        // The object joins the frame before it hears of the language, so it already has its place
        // there.
        AddChild(object.Peek());
        object->OnLanguageChanged();
    }
    // Older records have no namespace section; reading on would take the variable count for a
    // namespace count.
    if (version < 10) return true;
    if (!Record_ReadCount(file, count, CGNamespace::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGNamespace> ns;
        ns.Adopt(new CGNamespace());
        // Joins the frame before its contents are read, so after a failed read the incomplete
        // namespace is still in the frame.
        AddNamespace(ns.Peek());
        if (!ns->Read(&file, context.renderer, context.sound)) return false;
        ns->OnLanguageChanged();
    }
    return true;
}

bool CGLevelFrame::ReadContents(CGFile& file, int32_t version, SReadContext& context, int32_t depth, bool& aborted) {
    if (!ReadObjects(file, version, context)) return false;
    int32_t count = 0;
    if (!Record_ReadCount(file, count, CGBasicLogicVariable::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGBasicLogicVariable> variable;
        variable.Adopt(CGBasicLogicVariable::ReadFromFile(&file));
        // A variable that cannot be read ends the whole read; what was added before it stays in
        // the frame.
        if (!variable) return false;
        AddVariable(variable.Peek());
    }
    if (!Record_ReadCount(file, count, CGProduction::kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        auto* production = new CGProduction();
        // The frame's list owns its productions, so adding this one first means a failed read does
        // not leak it.
        AddProduction(production);
        if (!production->Read(&file)) return false;
    }
    aborted = !ReportReadProgress(file, context);
    if (aborted) return false;
    // Loads after the frame's own objects and namespaces are in place and before its child frames
    // are read. Each child decides by its own on-demand setting.
    if (!m_blOnDemandLoading) LoadResources(context.renderer, context.sound);
    if (!Record_ReadCount(file, count, kMinRecordBytes)) return false;
    for (int32_t i = 0; i < count; ++i) {
        CGCountedRef<CGLevelFrame> child;
        child.Adopt(new CGLevelFrame());
        // Linked to its parent before reading, so a child that fails remains attached.
        AddChildFrame(child.Peek());
        if (!child->ReadNested(file, context, depth + 1)) {
            aborted = true;  // the child logged its own failure
            return false;
        }
    }
    aborted = !ReportReadProgress(file, context);
    return !aborted;
}

}  // namespace KV3
