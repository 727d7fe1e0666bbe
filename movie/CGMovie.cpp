/*
 * Loads, saves, plays and draws a movie made of chunks, with one current chunk and an optional
 * soundtrack. A load stores the services first, then reads the header, the sound and the chunks,
 * and ends by selecting chunk 0. From then on Update advances the current chunk and moves to the
 * next one when it ends, while Render draws that chunk through its viewport. Chunk changes go
 * through SelectChunk, which swaps device resources and starts the warm-up count that Update uses
 * up. The current index, the renderer and the sound are shared by nearly every step.
 */
#include "movie/CGMovie.h"

#include <algorithm>
#include <cmath>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "effects/IGEffectGUIServices.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "movie/CGMovieChunk.h"
#include "movie/CGMovieLayer.h"
#include "movie/CGMovieViewport.h"
#include "movie/MovieSound.h"
#include "render/CGERenderer.h"
#include "render/GERTypes.h"

namespace KV3 {
namespace {

// The outline colour of the overview drawing.
constexpr uint32_t kOverviewColor = 0xff000000u;
// The smallest chunk record: version, viewport absent, no layers, no
// controllers.
constexpr uint32_t kMinChunkBytes = 16;

// Null for a null or foreign name, which makes the enum getters below fall back to CEditParams.
// Count, names and values come from the same table, so their indices agree.
const SEditChoices* FindEnum(const char16_t* name) {
    return name && Str_Compare(name, kMovieSoundTypeChoices.property) == 0 ? &kMovieSoundTypeChoices : nullptr;
}

// The counterpart of FindEnum for the flag getters, with the same null result for a name that is
// not the sound flags property.
const SEditChoices* FindMovieFlags(const char16_t* name) {
    return name && Str_Compare(name, kMovieSoundFlagChoices.property) == 0 ? &kMovieSoundFlagChoices : nullptr;
}

bool GetFilename(CGMovie& movie, CEditParamValue& value) {
    value.SetFileName(movie.m_strFilename.GetText(), nullptr, 0);
    return true;
}

// Takes a plain string or a file name value; other types are refused before anything changes. The
// sound belongs to the old name, so it is fetched again at once.
bool SetFilename(CGMovie& movie, const CEditParamValue& value) {
    if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
    movie.m_strFilename.Assign(value.m_strValue);
    movie.ReloadSound();
    return true;
}

bool GetFlags(CGMovie& movie, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(movie.m_dwSndFlags));
    return true;
}

// Stores the bits as they are; ReloadSound passes them through ConvertFlags when it asks for the
// sound. The reload is needed because the flags are part of that request.
bool SetFlags(CGMovie& movie, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
    movie.m_dwSndFlags = static_cast<uint32_t>(value.m_nValue);
    movie.ReloadSound();
    return true;
}

bool GetType(CGMovie& movie, CEditParamValue& value) {
    value.SetInt(movie.m_dwSndType);
    return true;
}

// Accepts nEPT_Int although the row is an nEPT_Enum, which matches GetEnumValueType reporting
// nEPT_Int for this property.
bool SetType(CGMovie& movie, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Int) return false;
    movie.m_dwSndType = value.m_nValue;
    movie.ReloadSound();
    return true;
}

}  // namespace

// The caller receives the reference made by new and has to release it. The options make
// DataFile_Open log a failure to open.
CGMovie* CGMovie::LoadFromFile(const char16_t* name, CGERenderer* renderer, CGSndManager* soundManager,
                               IGEffectGUIServices* guiManager, LoadProgressCallback progress, int32_t context) {
    if (!name) return nullptr;
    CGDiskFile file;
    DataFileOpenOptions options;
    options.logFailure = true;
    if (!DataFile_Open(file, u"CGMovie::LoadFromFile", name, options)) return nullptr;
    auto* movie = new CGMovie();
    // A failed load has logged its reason (an abort by the callback is the
    // caller's own).
    if (movie->Load(&file, renderer, soundManager, guiManager, progress, context, nullptr)) return movie;
    // A load can fail after some chunks were added. Clear detaches those and lets go of the
    // services before the creation reference is dropped.
    movie->Clear();
    movie->Release();
    return nullptr;
}

// Sets the same 1366 by 768 as the member initialisers; a null movie is ignored.
void CGMovie::SetDefaultSize(CGMovie* movie) {
    if (!movie) return;
    movie->m_ivViewportWidth = 1366;
    movie->m_ivViewportHeight = 768;
}

CGMovie::CGMovie() = default;

// A virtual call inside a destructor runs this class's own Clear, so an override in a derived
// class is not reached from here.
CGMovie::~CGMovie() { Clear(); }

// File name, flags and type use custom accessors because a change has to reload the soundtrack;
// the two viewport sizes are bound straight to their fields.
const CPropertyRowTable& CGMovie::GetPropertyRows() {
    using R = TPropertyRows<CGMovie>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Movie properties"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, GetFilename, SetFilename>(u"m_strFilename", u"File name")),
        EditRow_AnyTag(R::Custom<nEPT_Flags, GetFlags, SetFlags>(u"m_dwSndFlags", u"Sound flags")),
        EditRow_AnyTag(R::Custom<nEPT_Enum, GetType, SetType>(u"m_dwSndType", u"Sound type")),
        R::Field<nEPT_Int, &CGMovie::m_ivViewportWidth>(u"m_ivViewportWidth", u"ViewportWidth[ReadOnly]"),
        R::Field<nEPT_Int, &CGMovie::m_ivViewportHeight>(u"m_ivViewportHeight", u"ViewportHeight[ReadOnly]"),
        R::Command<&CGMovie::PlayCommand>(u"m_blPlay", u"Play"),
        R::Command<&CGMovie::StopCommand>(u"m_blStop", u"Stop"),
        R::End(u"__Movie properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CEditParams* CGMovie::QueryInterface(int32_t id) { return AnswerInterface(id, nEPIID_EditParams); }

int32_t CGMovie::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->count : CEditParams::GetEnumCount(name);
}

int32_t CGMovie::GetEnumValueType(const char16_t* name) {
    return FindEnum(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGMovie::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

const int32_t* CGMovie::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

int32_t CGMovie::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindMovieFlags(name);
    return choices ? choices->count : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGMovie::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindMovieFlags(name);
    return choices ? choices->names : CEditParams::GetFlagNames(name);
}

const int32_t* CGMovie::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindMovieFlags(name);
    return choices ? choices->values : CEditParams::GetFlagValues(name);
}

// Starts the soundtrack alone: m_blPlaying is not touched, so Update does not begin to advance the
// chunks. It returns true even without a sound.
bool CGMovie::PlayCommand() {
    StartSound();
    return true;
}

bool CGMovie::StopCommand() {
    StopSound();
    return true;
}

// The sound is stopped before its reference goes, and the chunks are detached while the string
// table, renderer and other services are still held. Index -1 means no chunk is selected, so
// CurrentChunk gives null afterwards. The file name and the viewport size keep their values.
void CGMovie::Clear() {
    if (m_Sound) m_Sound->Stop();
    m_Sound.Release();
    m_nCurrentChunk = -1;
    m_nWarmUpFrames = 0;
    m_dwSndType = kMovieSndType_Default;
    m_dwSndFlags = 0;
    for (int32_t i = 0; i < m_arrChunks.GetCount(); ++i) PeekChunk(i)->Detach();
    m_arrChunks.Free();
    m_StringTable.Release();
    m_Renderer.Release();
    m_SoundManager.Release();
    m_ResourceHolder.Release();
    m_GUIManager.Release();
}

uint32_t CGMovie::ConvertFlags(uint32_t flags) { return MovieSound_ConvertFlags(flags); }

void CGMovie::SetResourceHolder(IGEffectGUIServices* holder) { m_ResourceHolder.Assign(holder); }

void CGMovie::SetGUIManager(IGEffectGUIServices* manager) { m_GUIManager.Assign(manager); }

void CGMovie::SetRenderer(CGERenderer* renderer) { m_Renderer.Assign(renderer); }

void CGMovie::SetSoundOwner(CGSndManager* manager) { m_SoundManager.Assign(manager); }

// This getter and the three after it raise the count, so the caller has to release the result.
// Code in this class uses Peek where it needs no reference of its own.
IGEffectGUIServices* CGMovie::GetResourceHolder() { return m_ResourceHolder ? m_ResourceHolder.Get() : nullptr; }

IGEffectGUIServices* CGMovie::GetGUIManager() { return m_GUIManager ? m_GUIManager.Get() : nullptr; }

CGERenderer* CGMovie::GetRenderer() { return m_Renderer ? m_Renderer.Get() : nullptr; }

CGSndManager* CGMovie::GetSoundOwner() { return m_SoundManager ? m_SoundManager.Get() : nullptr; }

// Reads the array slot directly, so no count is raised and the pointer lasts as long as the array
// holds the chunk. An index without a slot gives null, such as the -1 before a first selection.
// The cast is there because GetItemAddress is called on a non-const array.
CGMovieChunk* CGMovie::PeekChunk(int32_t index) const {
    CGMovieChunk* const* slot = const_cast<CGRefArray<CGMovieChunk>&>(m_arrChunks).GetItemAddress(index);
    return slot ? *slot : nullptr;
}

// The array takes its own reference, so a caller that created the chunk still releases its own, as
// LoadCommon does.
bool CGMovie::AddChunk(CGMovieChunk* chunk) {
    if (!chunk) return false;
    chunk->SetMovie(this);
    return m_arrChunks.Add(chunk);
}

// ---- fonts and strings ----

CGImgFontR* CGMovie::GetFont(const char16_t* name) {
    if (m_ResourceHolder) return m_ResourceHolder->GetFont(name);
    return m_GUIManager ? m_GUIManager->GetFont(name) : nullptr;
}

// A null file name still creates the empty table, which is what a load without a string table
// does. The outcome of CStrLocTable::Load is not passed on; the result is true either way.
bool CGMovie::LoadStringTable(const char16_t* fileName, int32_t flag) {
    if (!m_StringTable) m_StringTable.Adopt(new CStrLocTable());
    if (fileName) CStrLocTable::Load(fileName, m_StringTable.Peek(), flag != 0);
    return true;
}

// Asks the own table first, then one service. When a resource holder is set its answer is final
// and the GUI manager is not asked; with neither, the key itself is returned as the text.
const char16_t* CGMovie::Localize(const char16_t* key) {
    if (m_StringTable) {
        if (const char16_t* text = m_StringTable->GetString(key)) return text;
    }
    if (m_ResourceHolder) return m_ResourceHolder->Localize(key);
    if (m_GUIManager) return m_GUIManager->Localize(key);
    return key;
}

// ---- soundtrack ----

void CGMovie::ReloadSound() {
    if (m_Sound) m_Sound->Stop();
    m_Sound.Release();
    if (!m_SoundManager || !m_strFilename.IsNotEmpty()) return;
    m_Sound.Adopt(m_SoundManager->GetSound(m_strFilename.GetText(), ConvertFlags(m_dwSndFlags), m_dwSndType));
}

// Passes the stored flags unconverted, unlike ReloadSound, which converts them for the sound
// manager.
void CGMovie::StartSound() { MovieSound_Start(m_Sound.Peek(), m_dwSndFlags); }

// Fades out instead of cutting off; Clear and ReloadSound call Stop on the sound directly because
// they drop it right after.
void CGMovie::StopSound() {
    if (m_Sound) m_Sound->FadeOutAndStop();
}

// ---- file ----

bool CGMovie::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    if (!(t.Version() && t.String(m_strFilename) && t.UInt32(m_dwSndFlags) && t.Int32(m_dwSndType))) return false;
    if (!Record_WriteInt32(*file, m_arrChunks.GetCount())) return false;
    for (int32_t i = 0; i < m_arrChunks.GetCount(); ++i) {
        if (!PeekChunk(i)->Write(file)) return false;
    }
    return true;
}

// Sets the GUI manager and leaves the resource holder alone; LoadWithResourceHolder does the
// reverse. A file that is null or not open is refused before any service changes.
bool CGMovie::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager, IGEffectGUIServices* guiManager,
                   LoadProgressCallback progress, int32_t context, const char16_t* stringTable) {
    if (!file || !file->IsOpen()) return false;
    SetGUIManager(guiManager);
    return LoadCommon(*file, renderer, soundManager, progress, context, stringTable);
}

bool CGMovie::LoadWithResourceHolder(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                                     IGEffectGUIServices* holder, LoadProgressCallback progress, int32_t context,
                                     const char16_t* stringTable) {
    if (!file || !file->IsOpen()) return false;
    SetResourceHolder(holder);
    return LoadCommon(*file, renderer, soundManager, progress, context, stringTable);
}

// Shared by both loads. On false the header fields, services and chunks taken in so far stay in
// the movie, and the caller has to Clear it, as LoadFromFile does.
bool CGMovie::LoadCommon(CGFile& file, CGERenderer* renderer, CGSndManager* soundManager,
                         LoadProgressCallback progress, int32_t context, const char16_t* stringTable) {
    SetRenderer(renderer);
    SetSoundOwner(soundManager);
    // Comes before the string table is loaded, since that opens a file by name.
    if (renderer) renderer->ChangeToDataFolder();
    LoadStringTable(stringTable, 0);
    CRecordTransfer t = CRecordTransfer::Reader(file);
    if (!(t.Version() && t.String(m_strFilename) && t.UInt32(m_dwSndFlags) && t.Int32(m_dwSndType))) {
        GLog_Write(nullptr, u"CGMovie::Load: the movie header is cut short");
        return false;
    }
    // The callback can stop the load here, before each chunk and after the last one; an abort
    // returns false without a log line.
    if (Record_ReportLoadProgress(file, progress, context) == kLoadProgressAbort) return false;
    ReloadSound();
    int32_t count = 0;
    // Each chunk needs at least 16 bytes, so a damaged count is caught before the loop: with 160
    // bytes left, 10 chunks can fit and 11 cannot.
    if (!Record_ReadCount(file, count, kMinChunkBytes)) {
        GLog_Write(nullptr, u"CGMovie::Load: the chunk count is missing or does not fit the file");
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (Record_ReportLoadProgress(file, progress, context) == kLoadProgressAbort) return false;
        CGMovieChunk* chunk = new CGMovieChunk();
        // The chunk learns its movie before Read, so it is already set while its layers are read.
        chunk->SetMovie(this);
        const bool read = chunk->Read(&file, renderer, soundManager, this, progress, context);
        // On success the array adds its reference; on failure the chunk is detached from the
        // movie. Either way the Release below gives up the reference made by new.
        if (read) AddChunk(chunk);
        if (!read) chunk->Detach();
        chunk->Release();
        if (!read) return false;
    }
    if (Record_ReportLoadProgress(file, progress, context) == kLoadProgressAbort) return false;
    // With no chunks this selects nothing and the load still succeeds. Playback is not started;
    // the host calls Play for that.
    SelectChunk(0);
    m_blEndFadeArmed = true;
    m_nWarmUpFrames = kWarmUpFrames;
    return true;
}

// ---- chunks ----

bool CGMovie::RestartChunk(int32_t index) {
    CGMovieChunk* chunk = PeekChunk(index);
    if (!chunk) return false;
    const CGCountedRef<CGMovieChunk> keep(chunk);
    chunk->LoadResources(m_Renderer.Peek());
    chunk->BindLinks();
    chunk->RewindClock();
    chunk->Update(0.0f);
    return true;
}

// An index out of range is refused before anything is released, so the current chunk stays usable.
// Choosing the index that is already current releases and reloads it.
bool CGMovie::SelectChunk(int32_t index) {
    if (index < 0 || index >= m_arrChunks.GetCount()) return false;
    // Has to run before the index changes, because CurrentChunk looks the chunk up by that index.
    // Unused resources are freed after both kinds are released and before the new chunk loads its
    // own.
    if (CGMovieChunk* current = CurrentChunk()) {
        current->OnReleaseResources(m_Renderer.Peek(), nEDXRT_Managed);
        current->OnReleaseResources(m_Renderer.Peek(), nEDXRT_Pure);
        if (m_Renderer) m_Renderer->FreeUnusedResources();
    }
    m_nCurrentChunk = index;
    RestartChunk(index);
    m_nWarmUpFrames = kWarmUpFrames;
    CGMovieChunk* chunk = CurrentChunk();
    // The texts are localized after RestartChunk has loaded the chunk, and the time is then set to
    // 0 once more.
    for (int32_t i = 0; i < chunk->GetChildCount(); ++i) chunk->PeekLayer(i)->Localize();
    chunk->SetTime(0.0f);
    return true;
}

// From the last chunk SelectChunk refuses the next index, so kEnded comes back and the last chunk
// stays current: with 3 chunks and index 2, index 3 is refused and 2 remains. From -1 it selects
// chunk 0.
int32_t CGMovie::NextChunk() {
    if (!m_Renderer) return kNoRenderer;
    if (m_nCurrentChunk >= m_arrChunks.GetCount()) return kEnded;
    return SelectChunk(m_nCurrentChunk + 1) ? kRunning : kEnded;
}

// At chunk 0 nothing is restarted and kFirstChunk is returned. An index that SelectChunk refuses
// is reported as kNoRenderer too.
int32_t CGMovie::PreviousChunk() {
    if (!m_Renderer) return kNoRenderer;
    if (m_nCurrentChunk == 0) return kFirstChunk;
    return SelectChunk(m_nCurrentChunk - 1) ? kRunning : kNoRenderer;
}

// Tries the next marker inside the chunk before leaving it. False comes back just for kEnded; a
// movie without a renderer also gives true.
bool CGMovie::StepForward() {
    CGMovieChunk* chunk = CurrentChunk();
    if (chunk && chunk->NextMarker()) return true;
    return NextChunk() != kEnded;
}

// Tries the previous marker first, then the previous chunk. The result is true even when there was
// nowhere to go back to.
bool CGMovie::StepBack() {
    CGMovieChunk* chunk = CurrentChunk();
    if (chunk && chunk->PrevMarker()) return true;
    PreviousChunk();
    return true;
}

void CGMovie::Play() {
    m_blPlaying = true;
    m_blEndFadeArmed = true;
    StartSound();
}

// Returns to the start of chunk 0 and arms the end fade again for the next run.
void CGMovie::Stop() {
    SelectChunk(0);
    m_blPlaying = false;
    StopSound();
    m_blEndFadeArmed = true;
}

// Keeps the current chunk and its time, so a later Play goes on from there; the soundtrack is
// faded out and Play starts it again.
void CGMovie::Pause() {
    m_blPlaying = false;
    StopSound();
}

int32_t CGMovie::Update(float dt) {
    // Warm-up calls drop their dt, so time spent on loading does not make the timeline jump. This
    // comes before the playing check, so kRunning is returned here even while the movie is
    // stopped.
    if (m_nWarmUpFrames > 0) {
        --m_nWarmUpFrames;
        return kRunning;
    }
    if (!m_blPlaying) return kNotPlaying;
    // Holds the movie until the function returns, in case something called during the chunk's
    // update drops the last outside reference.
    const CGCountedRef<CEditParams> keep(this);
    int32_t result = kNotPlaying;
    if (CGMovieChunk* chunk = CurrentChunk()) {
        result = chunk->Update(dt);
        // Replaces the chunk's kEnded with the outcome of the chunk change, so the host sees
        // kEnded once no further chunk can be selected.
        if (result == kEnded) result = NextChunk();
    }
    // Starts the fade once the time left in the last chunk is no longer than the fade: with a
    // duration of 60, a time of 57 and a fade of 3, 3 > 3 is false and the fade begins. Disarming
    // keeps later frames from starting it again; Load, Play and Stop arm it anew.
    CGMovieChunk* last = PeekChunk(m_arrChunks.GetCount() - 1);
    if (m_blEndFadeArmed && m_Sound && (m_dwSndFlags & kMovieSnd_OnStopFadeOut) && last &&
        m_nCurrentChunk == m_arrChunks.GetCount() - 1 &&
        !(last->GetDuration() - last->GetTime() > m_Sound->GetFadeOutTime())) {
        m_blEndFadeArmed = false;
        StopSound();
    }
    return result;
}

// Goes to the current chunk alone, since the others load theirs when they are selected. The
// warm-up is restarted because creating resources can take time.
void CGMovie::OnCreateResources(CGERenderer* renderer, int32_t type) {
    CGMovieChunk* chunk = CurrentChunk();
    if (!chunk) return;
    chunk->OnCreateResources(renderer, type);
    m_nWarmUpFrames = kWarmUpFrames;
}

void CGMovie::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (CGMovieChunk* chunk = CurrentChunk()) chunk->OnReleaseResources(renderer, type);
}

// Set on all the chunks, not just the current one, so the value still holds after a chunk change.
void CGMovie::SetHostAlpha(float alpha) {
    for (int32_t i = 0; i < m_arrChunks.GetCount(); ++i) PeekChunk(i)->SetHostAlpha(alpha);
}

void CGMovie::SetHostColor(uint32_t color) {
    for (int32_t i = 0; i < m_arrChunks.GetCount(); ++i) PeekChunk(i)->SetHostColor(color);
}

// ---- drawing ----

namespace {

// The share of the span [from, to] that lies left of (or above) 0.
float ClippedShare(float from, float to) {
    if (from >= 0.0f || !(to > from)) return 0.0f;
    return std::min(-from / (to - from), 1.0f);
}

// An orthographic matrix divides by its extents, so a zero width or height shows up as an infinite
// or NaN element.
bool MovieProjectionIsFinite(const CGMatrix& matrix) {
    for (const auto& row : matrix.m) {
        for (float value : row) {
            if (!std::isfinite(value)) return false;
        }
    }
    return true;
}

}  // namespace

// Sets the device viewport over the mapped corners and the projection of
// the half extents w, h over it. A viewport starting left of or above the
// back buffer is cut at its edge (the device takes no negative origin) and
// the projection narrowed to the part still shown, so that part is drawn
// where it would have been. A view without extent (a zero or non-finite
// half extent, or nothing left of it on the back buffer) has no finite
// projection: false, and neither is set.
bool CGMovie::SetClippedView(CGERenderer* renderer, const CGVector2& topLeft, const CGVector2& bottomRight, float w,
                             float h) {
    // For corners at x -100 and 300 the share is 0.25; with w = 800 the projection's left edge
    // moves from -800 to -400 and the viewport becomes 0 to 300. Both keep three quarters, so the
    // scale does not change.
    const float shareX = ClippedShare(topLeft.x, bottomRight.x);
    const float shareY = ClippedShare(topLeft.y, bottomRight.y);
    CGMatrix projection;
    projection.SetOrthoOffCenter(-w + 2.0f * w * shareX, -h + 2.0f * h * shareY, w, h, -1000.0f, 1000.0f);
    // Checked before either setter is called, so a false result leaves the renderer as it was.
    if (!MovieProjectionIsFinite(projection)) return false;
    renderer->SetProjMatrix(projection);
    const float left = std::max(topLeft.x, 0.0f);
    const float top = std::max(topLeft.y, 0.0f);
    // The size is measured from the cut edge, not from the original corner, and held at 0 or more
    // so that a reversed span gives no negative size.
    renderer->SetViewport(CGERViewport{Math_TruncToInt(left), Math_TruncToInt(top),
                                       Math_TruncToInt(std::max(bottomRight.x - left, 0.0f)),
                                       Math_TruncToInt(std::max(bottomRight.y - top, 0.0f)), 0.0f, 1.0f});
    return true;
}

// Draws into the target, or over the whole client area in full screen. False means there was no
// renderer or no current chunk; a view without extent still returns true with nothing drawn.
bool CGMovie::Render(CGERenderer* renderer, const CGRect& target) {
    if (!renderer || m_nCurrentChunk < 0 || m_nCurrentChunk >= m_arrChunks.GetCount()) return false;
    CGMovieChunk* chunk = CurrentChunk();
    CGMovieViewport* viewport = chunk->PeekViewport();
    if (!viewport) {
        RenderOverview(renderer);
        return true;
    }
    renderer->PushWorldMatrix();
    renderer->PushProjMatrix();
    renderer->PushViewMatrix();
    renderer->SetViewMatrix(CGMatrix::Identity());
    CGMatrix camera;
    viewport->BuildViewMatrix(camera);
    // The view matrix places the camera in the world, so its inverse brings the scene in front of
    // the camera: with the camera at x = 100, a layer at 100 lands at 0. A matrix that cannot be
    // inverted leaves the world matrix unchanged.
    if (camera.Invert()) renderer->MultiplyWorldMatrix(camera);
    const float w = viewport->m_fWidth * 0.5f;
    // Half the height follows from the width: width 1600 and ratio 2 give w = 800 and h = 400. A
    // ratio of 0 makes h non-finite, which SetClippedView refuses.
    const float h = (viewport->m_fWidth / viewport->m_fAspectRatio) * 0.5f;
    // The device viewport is not covered by the three matrix pushes, so it is saved here and set
    // back after drawing.
    const CGERViewport saved = renderer->GetViewport();
    CGVector2 from{target.left, target.top};
    CGVector2 to{target.right, target.bottom};
    if (m_blFullScreen) {
        // The whole game area, in the client units MapToViewport takes; the
        // back buffer may be the display's size, larger than the game area
        // drawn into it with bars. Without a client size the back buffer is it.
        const plat::gfx::PresentParameters& present = renderer->GetPresentParameters();
        const CGERSize& client = renderer->GetClientSize();
        from = CGVector2{0.0f, 0.0f};
        to = CGVector2{static_cast<float>(client.cx > 0 ? client.cx : static_cast<int32_t>(present.backBufferWidth)),
                       static_cast<float>(client.cy > 0 ? client.cy : static_cast<int32_t>(present.backBufferHeight))};
    }
    // Without a usable view the chunk is skipped, but the restoring calls below still run, so the
    // pushes and pops stay balanced.
    if (SetClippedView(renderer, renderer->MapToViewport(from), renderer->MapToViewport(to), w, h)) {
        chunk->RenderInRect(renderer, target);
    }
    renderer->SetViewport(saved);
    renderer->PopProjMatrix();
    renderer->PopViewMatrix();
    renderer->PopWorldMatrix();
    return true;
}

// Draws the chunk without applying its camera, then outlines what the camera sees. Render also
// uses it for a chunk without a viewport, where it stops after the chunk itself.
bool CGMovie::RenderOverview(CGERenderer* renderer) {
    CGMovieChunk* chunk = CurrentChunk();
    if (!renderer || !chunk) return false;
    chunk->Render(renderer);
    CGMovieViewport* viewport = chunk->PeekViewport();
    if (!viewport) return true;
    renderer->PushWorldMatrix();
    CGMatrix view;
    viewport->BuildViewMatrix(view);
    // Not inverted, unlike in Render: here the outline is moved to where the camera stands instead
    // of the scene being moved in front of it.
    renderer->MultiplyWorldMatrix(view);
    // Depth testing is switched off so that layers already drawn cannot hide the outlines.
    renderer->SetZEnable(false);
    CGRect rect;
    viewport->GetViewRect(rect);
    renderer->DrawRectFrameOutlined(rect, kOverviewColor, kOverviewColor);
    const CGRect& frame = viewport->m_rcVisibleFrame;
    const float frameWidth = frame.right - frame.left;
    // Scales the visible frame to the view rect by width and uses that factor for both axes: a
    // rect 683 wide and a frame 1366 wide give 0.5, so a frame edge at 100 is drawn at 50. A frame
    // of zero width uses 1 to avoid the division.
    const float scale = frameWidth != 0.0f ? (rect.right - rect.left) / frameWidth : 1.0f;
    renderer->DrawRectFrameOutlined(
        CGRect{frame.left * scale, frame.top * scale, frame.right * scale, frame.bottom * scale, frame.z},
        kOverviewColor, kOverviewColor);
    renderer->PopWorldMatrix();
    return true;
}

}  // namespace KV3
