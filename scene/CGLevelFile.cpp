// The level file: one format for scene data and saved games, read into a
// fresh level and written from a running one.
#include <algorithm>

#include "audio/CGAmbientSndPlayer.h"
#include "audio/CGFXSndPlayer.h"
#include "audio/CGSndManager.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGFile.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileName.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "foundation/SearchFolders.h"
#include "platform/os/FileSystem.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/CGSysCommand.h"
#include "scene/CTxtHelpArray.h"
#include "scene/FrameFlags.h"

namespace KV3 {
namespace {

// Given to the empty templates frame that ReadFrames makes when no templates frame has been set by
// then.
constexpr const char16_t* kTemplatesFrameName = u"Templates";
constexpr const char16_t* kReaderName = u"CGLevel::ReadLevelDataFromFile()";
// What the level writer adds to `done` after each of its five blocks.
constexpr int32_t kSaveBlockSteps = 5;
// The shortest FX sound player record: version and the active byte.
constexpr uint32_t kMinFXPlayerBytes = 5;

// Loading and saving share one stop value, so a callback can answer either in the same way.
bool Aborted(int32_t answer) { return answer == kLoadProgressAbort; }

// The FX sound player block of version-9 files: read, then thrown away.
bool SkipFXPlayer(CGFile& file, CGSndManager* sound) {
    // A truncated record is refused here, before a player is built for it.
    if (Record_BytesLeft(file) < kMinFXPlayerBytes) return false;
    CGCountedRef<CGFXSndPlayer> player;
    player.Adopt(new CGFXSndPlayer());
    // No later block is read for version 9, yet a failed Load still fails the whole level through
    // ReadTail.
    const bool read = player->Load(&file, sound);
    // Clearing comes before the return in both cases, so a half-loaded player is emptied as well.
    player->Clear();
    return read;
}

// GetPath adds the separator after every name, so a frame Room under Root gives "Root\Room\" with
// a trailing backslash, which FindFrame accepts. A null frame gives an empty string.
CGString FramePath(CGLevelFrame* frame) {
    CGString path;
    if (frame) frame->GetPath(path, u"\\");
    return path;
}

// ReadLists and ReadTail read this same pair back: a flag, then a string only when the flag is
// set. An absent frame costs just the flag.
bool WriteOptionalPath(CGFile& file, CGLevelFrame* frame) {
    if (!Record_WritePresentFlag(file, frame != nullptr)) return false;
    if (!frame) return true;
    CGString path = FramePath(frame);
    return Record_WriteString(file, path);
}

}  // namespace

// What one level read carries from step to step.
struct CGLevel::SReadState {
    CGFile& file;
    // Already capped at kFileVersion, so the version tests in the readers can compare it directly.
    int32_t version;
    CGERenderer* renderer;
    CGSndManager* sound;
    LevelProgressCallback progress;
    int32_t user;
    // The active path is read early but resolved in FinishLoad, after the whole tree and the logic
    // VM are in place.
    bool hasActivePath = false;
    CGString activePath;
    // Holds the reference that FindFrame returned until FinishLoad makes the frame modal.
    CGCountedRef<CGLevelFrame> modal;

    // True means carry on. With no callback the report gives 0 and nothing is called.
    bool Progress() const { return !Aborted(ReportLoadProgress(&file, progress, user)); }
};

// ---- Progress ----

int32_t CGLevel::ReportLoadProgress(CGFile* file, LevelProgressCallback progress, int32_t user) {
    if (!progress || !file) return 0;
    return Record_ReportLoadProgress(*file, progress, user);
}

// Turns the step count into a fraction: 30 of 120 reports 0.25. A zero total reports 1.0 instead
// of dividing by zero, and a count beyond the total is held at 1.0.
int32_t CGLevel::ReportSaveProgress(LevelProgressCallback progress, int32_t user, int32_t total, int32_t done) {
    if (!progress) return 0;
    const float ratio = total == 0 ? 1.0f : static_cast<float>(done) / static_cast<float>(total);
    return progress(std::min(ratio, 1.0f), user);
}

// Three frames over both trees give 3 * kWriteSteps, since CountFramesRecursive includes the frame
// it starts from. Without a logic VM the total stays 0 and the answer is false.
bool CGLevel::CountSaveSteps(int32_t& total) {
    total = 0;
    if (!m_pLogicVM) return false;
    if (m_pRootFrame) total += CGLevelFrame::kWriteSteps * m_pRootFrame->CountFramesRecursive();
    if (m_pTemplatesFrame) total += CGLevelFrame::kWriteSteps * m_pTemplatesFrame->CountFramesRecursive();
    return true;
}

// ---- Reading ----

bool CGLevel::ReadLevelDataFromFile(CGFile* file, CGERenderer* renderer, CGSndManager* sound, IUserHandler* handler,
                                    LevelProgressCallback progress, int32_t user) {
    GLog_Write(nullptr, u"CGLevel::ReadLevelDataFromFile() started \n");
    GLog_Indent();
    // The result is kept in a variable so that the log indent is undone on success and failure
    // alike. A failed read rolls nothing back here: frames and lists attached so far stay in the
    // level.
    const bool read = IsOpen(file) && ReadLevel(*file, renderer, sound, handler, progress, user);
    GLog_Unindent();
    if (!read) {
        GLog_Write(nullptr, u"CGLevel::ReadLevelDataFromFile() failed\n");
        return false;
    }
    GLog_Write(nullptr, u"CGLevel::ReadLevelDataFromFile() ended OK\n");
    return true;
}

// Keeps a table that already exists. ReadLevel calls this before any block is read, ahead of the
// TranslateString calls in ReadTargetStrings.
void CGLevel::PrepareStringTable() {
    if (m_pRenderer) m_pRenderer->ChangeToDataFolder();
    if (!m_pStringTable) m_pStringTable.Adopt(new CStrLocTable());
}

bool CGLevel::ReadLevel(CGFile& file, CGERenderer* renderer, CGSndManager* sound, IUserHandler* handler,
                        LevelProgressCallback progress, int32_t user) {
    // Both are stored before reading starts, because PrepareStringTable uses the renderer member
    // and ReadTail plays music through the sound manager member.
    m_pRenderer.Assign(renderer);
    m_pSndManager.Assign(sound);
    // An existing VM gets the handler now; FinishLoad passes the same handler to CreateLogicVM
    // later.
    if (m_pLogicVM) m_pLogicVM->SetUserHandler(handler);
    if (renderer) renderer->ChangeToDataFolder();
    PrepareStringTable();
    int32_t version = 1;
    if (!Record_ReadInt32(file, version)) return false;
    // Newer files are read as far as this reader knows them.
    SReadState state{file, std::min(version, kFileVersion), renderer, sound, progress, user, false, {}, {}};
    if (!state.Progress()) return false;
    // The calls follow the order of the blocks in the file, and each must consume its whole block
    // for the next to start at the right place. The last progress report comes before FinishLoad,
    // so an abort there leaves the level unfinished and reported as failed.
    if (!ReadFrames(state) || !ReadLists(state) || !ReadTail(state) || !state.Progress()) return false;
    FinishLoad(handler, state);
    return true;
}

// An absent frame is a success that leaves the level's frame as it was; false means that the flag
// or the frame itself could not be read.
bool CGLevel::ReadFrame(SReadState& state, bool toRoot) {
    bool present = false;
    if (!Record_ReadPresentFlag(state.file, present)) return false;
    if (!present) return true;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(new CGLevelFrame());
    // The frame joins the level before its content is read, so the level already knows it while
    // Read runs with this level as an argument. The local reference keeps it alive meanwhile.
    if (toRoot) {
        SetRootFrame(frame.Peek());
    } else {
        SetTemplatesFrame(frame.Peek());
    }
    return frame->Read(&state.file, state.renderer, state.sound, this, state.progress, state.user);
}

// Version 1 has only the root frame, version 2 adds the templates frame and version 3 the target
// strings. A version 2 file thus reads two frames and goes straight on to the lists.
bool CGLevel::ReadFrames(SReadState& state) {
    if (!ReadFrame(state, true) || !state.Progress()) return false;
    if (state.version >= 2 && (!ReadFrame(state, false) || !state.Progress())) return false;
    if (state.version >= 3 && (!ReadTargetStrings(state.file) || !state.Progress())) return false;
    // Covers version 1 files and later ones whose flag says there is no templates frame, so a
    // successful return leaves one set.
    if (!m_pTemplatesFrame) {
        CGCountedRef<CGLevelFrame> templates;
        templates.Adopt(new CGLevelFrame());
        templates->m_strName.Assign(kTemplatesFrameName);
        SetTemplatesFrame(templates.Peek());
    }
    return true;
}

bool CGLevel::ReadTargetStrings(CGFile& file) {
    return Record_ReadList(file, CGTargetString::kMinRecordBytes, [this](CGFile& in, int32_t) {
        CGCountedRef<CGTargetString> entry;
        entry.Adopt(new CGTargetString());
        if (!entry->Read(&in)) return false;
        // The text is looked up from the ID at load time, so it has to follow Read, which fills
        // the ID.
        entry->m_strText.Assign(TranslateString(entry->m_strID.GetText()));
        return m_TargetStrings.Append(entry.Peek());
    });
}

// The commands are only collected here; FinishLoad calls RegisterSysCmdButtons once the whole file
// is in.
bool CGLevel::ReadSysCommands(CGFile& file) {
    return Record_ReadList(file, CGSysCommand::kMinRecordBytes, [this](CGFile& in, int32_t) {
        CGCountedRef<CGSysCommand> command;
        command.Adopt(new CGSysCommand());
        return command->Read(&in) && m_arrSysCommands.Add(command.Peek());
    });
}

// The active path is in every version; the hint came with version 4, commands with 5, help with 6
// and the ambient player with 7. A version 5 file therefore ends this step after its commands.
bool CGLevel::ReadLists(SReadState& state) {
    CGFile& file = state.file;
    bool present = false;
    if (!Record_ReadPresentFlag(file, state.hasActivePath)) return false;
    if (state.hasActivePath && !Record_ReadString(file, state.activePath)) return false;
    if (state.version >= 4 && !Record_ReadString(file, m_strDefaultTextHint)) return false;
    if (state.version >= 5 && (!ReadSysCommands(file) || !state.Progress())) return false;
    if (state.version >= 6) {
        if (!Record_ReadPresentFlag(file, present)) return false;
        if (present) {
            if (!m_pTxtHelp) m_pTxtHelp.Adopt(new CTxtHelpArray());
            if (!m_pTxtHelp->Read(&file)) return false;
        }
    }
    if (state.version >= 7) {
        if (!Record_ReadPresentFlag(file, present)) return false;
        if (present) {
            // Created only when the flag is set, so a level without ambient sound keeps a null
            // player. It is loaded here but started in FinishLoad.
            if (!m_pAmbientPlayer) m_pAmbientPlayer.Adopt(new CGAmbientSndPlayer());
            if (!m_pAmbientPlayer->Load(&file, state.sound)) return false;
        }
    }
    return true;
}

bool CGLevel::ReadTail(SReadState& state) {
    CGFile& file = state.file;
    bool present = false;
    if (state.version >= 8) {
        bool enabled = true;
        if (!Record_ReadBool(file, enabled)) return false;
        m_blSysCmdExecEnabled = enabled ? 1 : 0;
    }
    // The test is for equality because versions 10 and up do not carry this block; reading it
    // there would swallow the bytes of the next one.
    if (state.version == 9) {
        if (!Record_ReadPresentFlag(file, present)) return false;
        if (present && !SkipFXPlayer(file, state.sound)) return false;
    }
    if (state.version >= 11) {
        CGString music;
        if (!Record_ReadString(file, music)) return false;
        const bool named = music.GetLength() > 0;
        // The name comes from the file, so it must pass the confinement check before it is played.
        // An empty or refused name just means no music starts, and the load goes on.
        if (m_pSndManager && named && DataFileName_IsConfined(music.GetText(), kReaderName)) {
            m_pSndManager->PlayMusicList(music.GetText());
        }
    }
    if (state.version >= 13) {
        if (!Record_ReadPresentFlag(file, present)) return false;
        CGString path;
        // The string is read even when there is no root frame to search; only the lookup below
        // depends on the root.
        if (present && !Record_ReadString(file, path)) return false;
        // Adopt takes over the reference that FindFrame added. A path that leads nowhere leaves
        // modal null, and FinishLoad then sets no modal frame.
        if (present && m_pRootFrame) state.modal.Adopt(m_pRootFrame->FindFrame(path.GetText()));
    }
    return true;
}

// Runs only after every block was read, because the paths can be resolved only against a complete
// tree.
void CGLevel::FinishLoad(IUserHandler* handler, SReadState& state) {
    EnsureConstructFrame();
    CreateLogicVM(handler);
    if (state.hasActivePath) SetActiveFrameByPath(state.activePath.GetText());
    if (state.modal) SetModalFrame(state.modal.Peek());
    // Falls back to the root frame when the file had no active path or the path did not yield an
    // active frame.
    if (!m_pActiveFrame) SetActiveFrame(m_pRootFrame.Peek());
    if (m_pRootFrame) {
        m_pConstructFrame.Adopt(m_pRootFrame->FindConstructFrame());
        m_pRootFrame->m_nFlags |= EGFrameFlags_Discovered;
        m_pRootFrame->m_nFrameType = EGFrameType_Inventory;
    }
    if (m_pAmbientPlayer) m_pAmbientPlayer->Start();
    RegisterSysCmdButtons();
}

// ---- Writing ----

bool CGLevel::WriteLevelDataToFile(CGFile* file, LevelProgressCallback progress, int32_t user) {
    if (!IsOpen(file)) return false;
    // A save holds no half-done flight: the cursor object goes back and
    // every running handler is brought to its end first.
    if (m_pLogicVM) m_pLogicVM->FinishHandlers();
    int32_t total = 0;
    // The result is not needed: without a logic VM the total is 0, and the base steps added next
    // still give a nonzero divisor if they are nonzero themselves.
    CountSaveSteps(total);
    total += kSaveStepsBase;
    SWriteState state{*file, progress, user, total, 0};
    return WriteLevel(state);
}

// Writes beside the target and renames at the end, so "game.sav" is built as "game.sav.tmp" and an
// existing save is not replaced until the new one is complete.
bool CGLevel::SaveToFile(const char16_t* path, LevelProgressCallback progress, int32_t user) {
    if (!path || !*path) return false;
    CGString tempName(path);
    tempName.Append(u".tmp");
    const std::string tempPath = Dir_ResolveName(tempName.GetText());
    bool written = false;
    {
        // The inner scope ends the file object's life before the rename or removal below.
        CGDiskFile file;
        // Sync is part of success, so data that could not be flushed never takes the place of the
        // old save.
        written = file.Create(tempName.GetText(), GENERIC_WRITE) && WriteLevelDataToFile(&file, progress, user) &&
                  file.Sync();
    }
    if (written && plat::RenameFile(tempPath, Dir_ResolveName(path))) return true;
    // Reached when either the writing or the rename failed; the partial file is removed in both
    // cases.
    plat::RemoveFile(tempPath);
    GLog_Write(nullptr, u"CGLevel::SaveToFile(%s) failed\n", path);
    return false;
}

// Frames advance the same counter through the pointer WriteFrame hands them, so it covers frame
// steps and block steps together.
bool CGLevel::SWriteState::Step(int32_t steps) {
    done += steps;
    return !Aborted(ReportSaveProgress(progress, user, total, done));
}

bool CGLevel::WriteFrame(SWriteState& state, CGLevelFrame* frame) {
    if (!Record_WritePresentFlag(state.file, frame != nullptr)) return false;
    return !frame || frame->Write(&state.file, state.progress, state.user, state.total, &state.done);
}

bool CGLevel::WriteLevel(SWriteState& state) {
    CGFile& file = state.file;
    // Zero steps move nothing but report the start, giving the callback a chance to stop before
    // any byte is written.
    if (!state.Step(0)) return false;
    // From here on the order must match what ReadFrames, ReadLists and ReadTail expect for
    // kFileVersion. A block added here needs a new version and a matching test in the reader.
    if (!Record_WriteInt32(file, kFileVersion) || !WriteFrame(state, m_pRootFrame.Peek())) return false;
    if (!state.Step(kSaveBlockSteps)) return false;
    if (!WriteFrame(state, m_pTemplatesFrame.Peek()) || !state.Step(kSaveBlockSteps)) return false;
    if (!Record_WriteInt32(file, m_TargetStrings.GetCount())) return false;
    for (int32_t i = 0; i < m_TargetStrings.GetCount(); ++i) {
        CGCountedRef<CGTargetString> entry;
        // Get hands out a counted reference, which Adopt releases at the end of each pass.
        entry.Adopt(m_TargetStrings.Get(i));
        if (!entry->Write(&file)) return false;
    }
    if (!state.Step(kSaveBlockSteps)) return false;
    if (!WriteOptionalPath(file, m_pActiveFrame.Peek()) || !Record_WriteString(file, m_strDefaultTextHint)) {
        return false;
    }
    if (!Record_WriteInt32(file, m_arrSysCommands.GetCount())) return false;
    for (int32_t i = 0; i < m_arrSysCommands.GetCount(); ++i) {
        // The qualified call picks the base array's GetAt, and its result is used as a borrowed
        // pointer, without Adopt.
        if (!m_arrSysCommands.CGArray<CGSysCommand*>::GetAt(i)->Write(&file)) return false;
    }
    if (!state.Step(kSaveBlockSteps)) return false;
    return WriteTail(state) && state.Step(kSaveBlockSteps);
}

// The && chain keeps the file order and stops at the first failed write. No FX player block is
// written, since the reader looks for one only in version 9.
bool CGLevel::WriteTail(SWriteState& state) {
    CGFile& file = state.file;
    const bool written =
        Record_WriteOptional(file, m_pTxtHelp.Peek(),
                             [](CTxtHelpArray* table, CGFile& out) { return table->Write(&out); }) &&
        Record_WriteOptional(file, m_pAmbientPlayer.Peek(),
                             [](CGAmbientSndPlayer* player, CGFile& out) { return player->Save(&out); }) &&
        Record_WriteBool(file, m_blSysCmdExecEnabled != 0);
    if (!written) return false;
    CGString music;
    // With no music playing the string stays empty, which ReadTail takes as nothing to play.
    if (m_pSndManager && m_pSndManager->IsMusicPlaying()) music.Assign(m_pSndManager->GetMusicListName());
    return Record_WriteString(file, music) && WriteOptionalPath(file, m_pModalFrame.Peek());
}

}  // namespace KV3
