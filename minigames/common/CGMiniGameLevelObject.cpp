// The frame every mini-game of this library shares.
#include "minigames/common/CGMiniGameLevelObject.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/MiniGameSupport.h"
#include "render/CGERTexture.h"
#include "render/CGImgFontR.h"
#include "render/CGERenderer.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {

// Gives grid and board games their common ground: hit tests and board coordinates, drawing
// origins, texture and sound loading, and the reading and writing of records and states. Geometry
// rests on two fields, the position and the game rectangle relative to it. Loading needs the
// contexts that SetResourceContext stores, so LoadRecord sets them before it runs a game's own
// part. Records pass through a CRecordTransfer over callbacks the game supplies, with the base
// class's part first. Refused versions and unreadable level records are logged. The solved flag is
// checked against the completion flags or the board before it is written.
CGMiniGameLevelObject::CGMiniGameLevelObject(int32_t clsid, const char16_t* name, uint32_t flags, uint32_t available,
                                             const CGVector3& position)
    : CGLevelObject(clsid), m_strName(name), m_vPos(position) {
    // The flags are members of the base class, whose constructor gets only the class id, so they
    // are assigned here and not in the initializer list.
    m_nFlags = flags;
    m_nAvailableFlags = available;
}

CGMiniGameLevelObject::~CGMiniGameLevelObject() = default;

CGVector3 CGMiniGameLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

// Only these three fields are taken; flags, contexts and resources of this object stay as they
// were.
void CGMiniGameLevelObject::TakePlacement(const CGMiniGameLevelObject& read) {
    m_strName = read.m_strName;
    m_vPos = read.m_vPos;
    m_rcGame = read.m_rcGame;
}

bool CGMiniGameLevelObject::TransferPlacement(CRecordTransfer& t) {
    t.Vector3(m_vPos);
    t.Rect(m_rcGame);
    // The answers of the two calls above are not looked at: a failed transfer stays failed, so the
    // last answer stands for all three.
    return t.String(m_strName);
}

void CGMiniGameLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    // The renderer is kept as a plain pointer with no count, so it must outlive this object's use
    // of it or be dropped through DropContexts first.
    m_pRenderer = renderer;
    m_pSound.Assign(sound);
}

bool CGMiniGameLevelObject::CommandMatches(const CGString& text, const char16_t* command) {
    return !text.IsNotEmpty() || Str_Compare(text.GetText(), command) == 0;
}

void CGMiniGameLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() == EGLEID_CmdEvent) {
        auto* command = dynamic_cast<CGCmdEvent*>(event);
        if (command && command->m_nCmdID == kSkipCommand) Skip();
        // Marked processed even when the id is not the skip command, and the base never sees the
        // event.
        event->SetProcessed(true);
        return;
    }
    if (event->GetKind() == EGLEID_CmdStringEvent) {
        auto* command = dynamic_cast<CGCmdStringEvent*>(event);
        if (command && CommandMatches(command->m_strCmdID, kSkipText)) Skip();
        event->SetProcessed(true);
        return;
    }
    CGLevelObject::ExecuteEvent(event);
}

// Takes x and y in the parent's space, not the world. With position x 100 and a rectangle from 10
// to 50, x hits from 110 to 150. On a miss z is left unwritten.
bool CGMiniGameLevelObject::HitTest(float x, float y, float* z) {
    if (x < m_vPos.x + m_rcGame.left || x > m_vPos.x + m_rcGame.right) return false;
    if (y < m_vPos.y + m_rcGame.top || y > m_vPos.y + m_rcGame.bottom) return false;
    if (z) *z = HitDepth();
    return true;
}

bool CGMiniGameLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = {m_rcGame.left + at.x, m_rcGame.top + at.y, m_rcGame.right + at.x, m_rcGame.bottom + at.y,
           m_rcGame.z + at.z};
    return true;
}

// Undoes the offset that BoardOrigin adds, giving the kind of point GridCell expects. With
// position x 100 and rectangle left 10, a point at x 135 becomes 25.
CGVector2 CGMiniGameLevelObject::BoardPoint(float x, float y) const {
    return {x - m_vPos.x - m_rcGame.left, y - m_vPos.y - m_rcGame.top};
}

CGVector3 CGMiniGameLevelObject::BoardOrigin() const {
    // Depth comes from the position alone; the rectangle's own z, which HitDepth adds, is left out
    // here.
    return {m_vPos.x + m_rcGame.left, m_vPos.y + m_rcGame.top, m_vPos.z};
}

uint32_t CGMiniGameLevelObject::QuadColor() { return ColorARGB_ScaleAlpha(0xFFFFFFFFu, GetEffectiveAlpha()); }

void CGMiniGameLevelObject::PushOrigin(CGERenderer* renderer, CGVector3 origin, bool tremble) {
    MiniGame_PushOrigin(*this, renderer, origin, tremble);
}

void CGMiniGameLevelObject::PopOrigin(CGERenderer* renderer) { MiniGame_PopOrigin(renderer); }

void CGMiniGameLevelObject::PushFadedOrigin(CGERenderer* renderer) {
    const CGVector2 shake = DrawVibrationOffset();
    CGMatrix scale;
    // The z factor stays 1, so fading changes the size on screen and not the depth.
    scale.SetScaling(m_fFadeScale, m_fFadeScale, 1.0f);
    CGMatrix move;
    move.SetTranslation(m_vPos.x + shake.x, m_vPos.y + shake.y, m_vPos.z);
    CGMatrix frame;
    scale.Multiply(frame, move);
    // The pushed matrix stays on the renderer's stack when this method returns, so the caller has
    // to pop it once after drawing.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(frame);
    renderer->ApplyTransforms();
}

bool CGMiniGameLevelObject::WriteStateStreams(CGFile* state, CGFile* second, int32_t stateVersion,
                                              int32_t secondVersion, const StatePart& first, const StatePart& rest) {
    // The first result is kept in a local and tested last, so a failure in the state stream does
    // not short-circuit the writing of the second one.
    const bool written = WriteStateStream(state, stateVersion, stateVersion, first);
    return WriteStateStream(second, secondVersion, secondVersion, rest) && written;
}

bool CGMiniGameLevelObject::WriteStateStream(CGFile* file, int32_t version, int32_t gates, const StatePart& part) {
    if (!IsOpen(file)) return true;
    CRecordTransfer t = CRecordTransfer::Writer(*file, version);
    t.Version();
    // Must follow Version(), which puts the stream's own word in the file. With version 3 and
    // gates 7 the stream starts with 3, while the part chooses its fields as for a record of
    // version 7.
    t.SetVersion(gates);
    return part(t);
}

bool CGMiniGameLevelObject::EndWithSecondStream(const CRecordTransfer& first, CGFile* second, int32_t version,
                                                const std::function<void(CRecordTransfer&)>& rest) {
    // The second stream is written even if the first has failed; both results are joined only at
    // the end.
    const bool written = WriteStateStream(second, version, version, [&rest](CRecordTransfer& r) {
        rest(r);
        return r.Ok();
    });
    return first.Ok() && written;
}

bool CGMiniGameLevelObject::ReadStateStreams(CGFile* state, CGFile* second, const StatePart& first,
                                             const StatePart& rest) {
    if (IsOpen(state)) {
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        // A state that fails ends the reading here, so `rest` never runs on top of a half-read
        // first part.
        if (!(t.Version() && first(t))) return false;
    }
    if (!IsOpen(second)) return true;
    CRecordTransfer r = CRecordTransfer::Reader(*second);
    return r.Version() && rest(r);
}

void CGMiniGameLevelObject::RunFrameEvents(CGEventArray* events) {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame || !events) return;
    // Both references are held in locals until Execute returns, so the frame and the machine stay
    // alive even if an event makes the level let go of them.
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(frame->GetLogicVMRef());
    events->Execute(machine.Peek(), frame.Peek());
}

bool CGMiniGameLevelObject::LoadTexture(CGCountedRef<CGERTexture>& texture, const CGString& file) {
    // Released before the checks, so every failure leaves the reference null and not holding the
    // previous picture.
    texture.Release();
    if (!m_pRenderer || !file.IsNotEmpty()) return false;
    m_pRenderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(m_pRenderer->GetDefaultTexturePool());
    texture.Adopt(m_pRenderer->GetTexture(plat::gfx::Format::Unknown, filter, plat::gfx::Pool::Managed, filter, true,
                                          file.GetText(), nullptr));
    return static_cast<bool>(texture);
}

bool CGMiniGameLevelObject::LoadTexture(CGCountedRef<CGERTexture>& texture, const CGString& file, CGVector2& uvScale) {
    if (!LoadTexture(texture, file)) return false;
    uvScale = texture->GetUVScale();
    return true;
}

void CGMiniGameLevelObject::LoadFont(CGCountedRef<CGImgFontR>& font, const CGString& name) {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    font.Adopt(frame->GetFont(name.GetText()));
}

CGVector2 CGMiniGameLevelObject::TextureSize(CGERTexture* texture, const CGVector2& fallback) {
    plat::gfx::SurfaceDesc desc;
    // A texture whose description cannot be read also gets the fallback, so callers need no check
    // of their own.
    if (!texture || !texture->GetDesc(&desc)) return fallback;
    return {static_cast<float>(desc.width), static_cast<float>(desc.height)};
}

bool CGMiniGameLevelObject::LoadSound(CGCountedRef<CGBassSound>& sound, const CGString& file) {
    return MiniGame_LoadSound(m_pSound.Peek(), sound, file);
}

void CGMiniGameLevelObject::DropSound(CGCountedRef<CGBassSound>& sound) { MiniGame_DropSound(sound); }

void CGMiniGameLevelObject::PlaySound(CGBassSound* sound) { MiniGame_PlaySound(sound); }

void CGMiniGameLevelObject::CleanUpKeepingFlags() {
    // Copied before the base clean-up and put back after it, so whatever that does to the flags
    // has no lasting effect.
    const uint32_t flags = m_nFlags;
    const uint32_t available = m_nAvailableFlags;
    CGLevelObject::CleanUp();
    m_nFlags = flags;
    m_nAvailableFlags = available;
}

void CGMiniGameLevelObject::CleanUpResettingFlags(uint32_t flags, uint32_t available) {
    CGLevelObject::CleanUp();
    // Assigned after the base clean-up so that it cannot overwrite them. The game rectangle and
    // the contexts are not touched here; DropContexts handles the latter.
    m_nFlags = flags;
    m_nAvailableFlags = available;
    m_strName.Clear();
    m_vPos = {};
}

void CGMiniGameLevelObject::DropContexts() {
    // With the renderer null, LoadTexture answers false until a new context is set.
    m_pRenderer = nullptr;
    m_pSound.Release();
}

bool CGMiniGameLevelObject::IsOpen(CGFile* file) { return file && file->IsOpen(); }

bool CGMiniGameLevelObject::SaveRecord(CGFile* file, int32_t version, const RecordPart& transfer) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, version);
    // No version word is exchanged here or in LoadRecord; that is left to `transfer`. It gets
    // false for createNow, as saving makes no resources.
    return transfer(t, false);
}

bool CGMiniGameLevelObject::LoadRecord(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources,
                                       const RecordPart& transfer) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // The qualified name bypasses any override in a game's class. It has to come before the
    // transfer, which may load textures as soon as it has read their names.
    CGMiniGameLevelObject::SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return ReadIntactOrCleanUp(transfer(t, loadResources));
}

bool CGMiniGameLevelObject::WriteOpenStreams(CGFile* state, CGFile* second, int32_t version,
                                             const std::function<void(CRecordTransfer&)>& first,
                                             const std::function<void(CRecordTransfer&)>& rest) {
    // The callbacks return nothing, so these wrappers turn the transfer's own state into the
    // answer WriteStateStreams expects.
    auto firstOk = [&](CRecordTransfer& t) {
        first(t);
        return t.Ok();
    };
    auto restOk = [&](CRecordTransfer& r) {
        rest(r);
        return r.Ok();
    };
    const bool written = WriteStateStreams(state, second, version, version, firstOk, restOk);
    // WriteStateStreams counts a closed stream as written, so with both closed it answers true;
    // the extra test turns that case into false.
    return (IsOpen(state) || IsOpen(second)) && written;
}

bool CGMiniGameLevelObject::WriteSecondStreamWord(CGFile* second, int32_t version) {
    return WriteStateStream(second, version, version, [](CRecordTransfer& s) { return s.Ok(); });
}

bool CGMiniGameLevelObject::ReadSecondStreamWord(CGFile& second) {
    CRecordTransfer s = CRecordTransfer::Reader(second);
    int32_t word = 0;
    // The word's value is not compared with anything: only its presence is checked, since the
    // state stream's word has already decided the version.
    return s.Int32(word);
}

bool CGMiniGameLevelObject::SaveStateWithWord(CGFile* state, CGFile* second, int32_t version, int32_t gates,
                                              const StatePart& fields) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // Unlike WriteStateStreams, a failure here leaves the second stream's word unwritten.
    if (!WriteStateStream(state, version, gates, fields)) return false;
    return WriteSecondStreamWord(second, version);
}

bool CGMiniGameLevelObject::LoadStateWithWord(CGFile* state, CGFile* second, CGERenderer* renderer,
                                              CGSndManager* sound, bool loadResources, int32_t version,
                                              int32_t gates, const StatePart& fields,
                                              const std::function<void()>& loadTextures) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    // False also covers a word that could not be read; `fields` then works on a failed transfer
    // and has to report that.
    if (StateVersionRefused(t, version)) return false;
    // The state's word numbers the state layout, not the level record, so the gates are set
    // separately before the fields are read.
    t.SetVersion(gates);
    if (!fields(t)) return false;
    // An empty std::function throws when called, so its presence is folded into the flag that
    // decides whether it runs.
    return ReadSecondStreamAndTextures(second, loadResources && loadTextures, loadTextures);
}

// Divides the point by the cell size and numbers the cells row by row. On a 300 x 200 board with 2
// rows and 3 columns each cell is 100 x 100, so the point (250, 120) falls in column 2, row 1 and
// gives 1 * 3 + 2 = 5.
int32_t CGMiniGameLevelObject::GridCell(const CGVector2& point, float width, float height, uint32_t rows,
                                        uint32_t columns) {
    if (rows == 0 || columns == 0 || CellCount(rows, columns) > kMaxCells) return -1;
    if (point.x < 0.0f || point.y < 0.0f) return -1;
    const float cellWidth = width / static_cast<float>(columns);
    const float cellHeight = height / static_cast<float>(rows);
    // Written as a negated comparison so that a NaN size is refused along with zero and negative
    // ones.
    if (!(cellWidth > 0.0f) || !(cellHeight > 0.0f)) return -1;
    const double column = static_cast<double>(point.x / cellWidth);
    const double row = static_cast<double>(point.y / cellHeight);
    // Tested while still floating point: converting a NaN or a value too large for the integer
    // type is undefined. A NaN coordinate passes the test for negatives above and is stopped here.
    if (!(column < columns) || !(row < rows)) return -1;
    return static_cast<int32_t>(static_cast<int64_t>(row) * columns + static_cast<int64_t>(column));
}

// Checks count and range, not that the tiles differ: for n = 3, the board 0, 0, 2 fits and 0, 1, 3
// does not.
bool CGMiniGameLevelObject::BoardFits(const CGArray<uint32_t>& board, int64_t n) {
    if (board.GetCount() != n) return false;
    for (uint32_t tile : board) {
        if (tile >= n) return false;
    }
    return true;
}

void CGMiniGameLevelObject::FillIdentity(CGArray<uint32_t>& board, int64_t n) {
    // Emptied before the size check, so a refused size leaves no old board behind. CellCount
    // answers kMaxCells + 1 for oversized grids, which ends up here as an empty board.
    board.Reset();
    if (n <= 0 || n > kMaxCells) return;
    for (int64_t i = 0; i < n; ++i) board.AppendValue(static_cast<uint32_t>(i));
}

void CGMiniGameLevelObject::LogRefused(const char16_t* what) {
    GLog_Write(nullptr, u"%s \"%s\": record refused: %s", GetClassDisplayName(GetCLSID()), GetName(), what);
}

void CGMiniGameLevelObject::LogSizeRefused(int32_t value, const char16_t* what) {
    GLog_Write(nullptr, u"%s \"%s\": %d %s refused", GetClassDisplayName(GetCLSID()), GetName(), value, what);
}

bool CGMiniGameLevelObject::ReadIntact(bool read) {
    if (!read) LogRefused(u"cut or unreadable");
    return read;
}

bool CGMiniGameLevelObject::ReadIntactOrCleanUp(bool read) {
    // Logs before cleaning up, because the log line prints the object's name and a clean-up may
    // clear it. CleanUp is virtual, so the game's own version runs.
    if (ReadIntact(read)) return true;
    CleanUp();
    return false;
}

bool CGMiniGameLevelObject::RecordVersionRefused(CRecordTransfer& t, int32_t newest) {
    // With newest 4, words 1 to 4 pass, while 0 and 5 are refused.
    if (!t.Version() || (t.GetVersion() >= 1 && t.GetVersion() <= newest)) return false;
    LogRefused(u"unknown version");
    return true;
}

bool CGMiniGameLevelObject::StateVersionRefused(CRecordTransfer& t, int32_t expected) {
    int32_t version = 0;
    // Read as a plain number, so the transfer's own version is not set by it; LoadStateWithWord
    // sets that afterwards.
    if (!t.Int32(version) || version == expected) return false;
    LogRefused(u"unknown state version");
    return true;
}

void CGMiniGameLevelObject::TransferVersionWord(CRecordTransfer& t, int32_t version) {
    // A copy, since reading overwrites the variable and the result must still be compared with the
    // expected value. On writing the two are equal anyway.
    int32_t word = version;
    t.Int32(word);
    t.Check(word == version);
}

bool CGMiniGameLevelObject::TransferNumber(CRecordTransfer& t, int32_t& value) {
    return t.Int32In(value, -kMaxStoredNumber, kMaxStoredNumber);
}

bool CGMiniGameLevelObject::ShowsCompletion() const {
    // Masking with the available flags means a completion bit this object does not offer can
    // neither be demanded nor help. If two bits are allowed and one is set, the answer is false.
    const uint32_t allowed = m_nAvailableFlags & kLevObjCompletionFlags;
    return (m_nFlags & allowed) == allowed;
}

bool CGMiniGameLevelObject::ReadsAsNotYetDealt(bool untouched) const {
    // ShowsCompletion answers true when no completion bit is allowed. Without this test, an
    // untouched game of that sort would never count as not yet dealt.
    const bool completionAllowed = (m_nAvailableFlags & kLevObjCompletionFlags) != 0;
    return untouched && !(completionAllowed && ShowsCompletion());
}

bool CGMiniGameLevelObject::TransferSolved(CRecordTransfer& t, bool& solved) {
    // Writing filters a local copy, so saving never changes the game's own flag. Reading takes the
    // raw value, because the board that TrustedSolved may ask about might not be read yet.
    bool stored = t.IsReading() ? solved : TrustedSolved(solved);
    if (!t.Bool(stored)) return false;
    // Assigned only after a successful read, so a cut record leaves the flag as it was.
    if (t.IsReading()) solved = stored;
    return true;
}

bool CGMiniGameLevelObject::TransferSolvedWord(CRecordTransfer& t, bool& solved) {
    bool stored = t.IsReading() ? solved : TrustedSolved(solved);
    // Takes a whole word where TransferSolved takes one byte, so a field must be read by the same
    // variant that wrote it.
    if (!t.Bool32(stored)) return false;
    if (t.IsReading()) solved = stored;
    return true;
}

bool CGMiniGameLevelObject::TransferSolved(CRecordTransfer& t, uint8_t& solved) {
    bool stored = t.IsReading() ? solved != 0 : TrustedSolved(solved != 0);
    if (!t.Bool(stored)) return false;
    // Stored back as exactly 0 or 1, whatever nonzero value the byte held before.
    if (t.IsReading()) solved = stored ? 1 : 0;
    return true;
}

}  // namespace KV3
