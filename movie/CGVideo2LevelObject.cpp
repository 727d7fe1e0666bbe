// The scripted video object: time markers, loop and clip end events, the
// completion mark and faded borders around the clip of the id-56 object.
#include "movie/CGVideo2LevelObject.h"

#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2EventMarkers.h"
#include "movie/CGVideo2Timer.h"
#include "render/CGERAlphaBlendMaterial.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGERTexture.h"
#include "foundation/CGColor.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Both sets go to the base constructor; kAvailable holds the bits of kFlags and the lowest bit
// besides.
constexpr uint32_t kFlags = 0x60000006u;
constexpr uint32_t kAvailable = 0x60000007u;
// Raised as one set by ReachEnd.
constexpr uint32_t kCompletionMark =
    EGLevObjFlags_AutoLogic | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;

}  // namespace

// Both event arrays are made here and live until the destructor, which is why CleanUp, Duplicate
// and the record methods use them without a null check.
CGVideo2LevelObject::CGVideo2LevelObject()
    : CGVideoLevelObject(EGLevObjCLSID_Video2, kFlags, kAvailable),
      m_pEventsOnCicleEnd(new CGEventArray()),
      m_pEventsOnClipEnd(new CGEventArray()) {}

CGVideo2LevelObject::~CGVideo2LevelObject() {
    // Called from this destructor so that virtual calls made while closing still reach this
    // class's overrides; from the base destructor they would not.
    CloseVideo();
    m_arrEventMarkers.RemoveAll();
    m_pEventsOnCicleEnd->Release();
    m_pEventsOnClipEnd->Release();
}

// The list takes a reference of its own, so a caller that created the set still has to release the
// one it holds.
bool CGVideo2LevelObject::AddMarkers(CGVideo2EventMarkers* markers) { return m_arrEventMarkers.Add(markers); }

CGVideo2EventMarkers* CGVideo2LevelObject::PeekMarkers(int32_t index) const {
    // The qualified call picks the plain pointer array's GetAt, which hands out a borrowed
    // pointer. The callers here do not release it, and GetArrayElement takes null to mean that
    // there is no such element.
    return m_arrEventMarkers.CGArray<CGVideo2EventMarkers*>::GetAt(index);
}

// ---- playback ----

void CGVideo2LevelObject::ResetVideo() {
    EnsureVideoOpen();
    // Cleared before the open check, so a reset also counts for a clip that cannot be opened:
    // Update then runs its end events once more when the object is visible.
    ClearEndSignalled();
    if (!IsVideoOpen()) return;
    m_pClip->Rewind();
    m_pClip->SetLoopCount(0);
}

void CGVideo2LevelObject::ResetAndPlayVideo() {
    EnsureVideoOpen();
    ClearEndSignalled();
    if (!IsVideoOpen()) return;
    // Unlike ResetVideo, this does not set the loop count itself; it stops and rewinds first so
    // that playback resumes from the beginning.
    m_pClip->Stop();
    m_pClip->Rewind();
    ResumeWithBuffer();
}

void CGVideo2LevelObject::ExecuteEvent(CGEvent* event) {
    // The order of the tests matters: m_nCmdID belongs to CGAnimationEvent, so the cast may follow
    // only after the kind has been checked. A null event, another command, or a clip that is
    // neither open nor known to be missing goes to the base class.
    const bool reset = event && event->GetKind() == EGLEID_AnimationEvent && (m_pClip || IsClipMissing()) &&
                       static_cast<CGAnimationEvent*>(event)->m_nCmdID == CGAnimationEvent::kCmdResetAndPlayAndVisible;
    if (!reset) {
        CGVideoLevelObject::ExecuteEvent(event);
        return;
    }
    ResetAndPlayVideo();
    // Shown after the restart, so a newly visible object decodes its first picture from the
    // rewound clip and not from the place where it was before.
    SetFlags(EGLevObjFlags_Visible, 0);
    event->SetProcessed(true);
}

void CGVideo2LevelObject::OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) {
    if (m_pClip && (newlySet & EGLevObjFlags_Visible)) {
        // A newly shown object gets its picture here and does not wait for Update. The upload has
        // to come last, because CreateTextures replaces both textures and clears the output one.
        m_pClip->DecodeNextFrame();
        CreateTextures();
        UploadFrame();
    }
    // Hidden, the clip neither keeps its frame buffer nor decodes.
    if (m_pClip && (newlyCleared & EGLevObjFlags_Visible)) m_pClip->FreeFrameBuffer();
    // Goes to CGLevelObject directly, past CGVideoLevelObject, as Update, Save, Load and the state
    // methods do too; the clip's share of the work is done in this class.
    CGLevelObject::OnFlagsChanged(newlySet, newlyCleared);
}

// ---- the frame ----

void CGVideo2LevelObject::RunEvents(CGEventArray* events, CGLevelFrame* frame) {
    if (!events) return;
    // The VM arrives with a reference that must be given back after the run. Without a VM the
    // events are still executed, with null in its place.
    CGLogicVM* vm = frame->GetLogicVMRef();
    events->Execute(vm, frame);
    if (vm) vm->Release();
}

void CGVideo2LevelObject::RunMarkers(CGLevelFrame* frame) {
    // A clip without a timer counts as time -1, which leads to the reset branch below, so its
    // markers do not run.
    const float time = m_pClip->GetTimer() ? m_pClip->GetTimer()->GetTime() : -1.0f;
    for (int32_t i = 0; i < m_arrEventMarkers.GetCount(); ++i) {
        CGVideo2EventMarkers* markers = PeekMarkers(i);
        if (!markers || !markers->PeekEvents()) continue;
        // Time 0 or less is the start of the clip, where all markers become due again. A marker at
        // 0 therefore runs in the first update whose time is above 0, not at 0 itself.
        if (time <= 0.0f) {
            markers->ResetPending(0.0f);
            continue;
        }
        // TakePassed is called once, as the loop's starting value, so the times are off the list
        // before the first event runs. If the time jumps from 1.9 to 4.1 over markers at 2, 3 and
        // 4, n starts at 3 and the events run three times in this update.
        for (int32_t n = markers->TakePassed(time); n > 0; --n) RunEvents(markers->PeekEvents(), frame);
    }
}

// The clip plays from its opening; one that does not open has ended, so
// its end events run and the completion mark is set once it is shown (once
// until a reset or another opening).
bool CGVideo2LevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // While hidden, no markers or end events run and the clip is not advanced; they stay due until
    // the object is shown.
    if (!(m_nFlags & EGLevObjFlags_Visible)) return false;
    CGCountedRef<CGLevelFrame> frame;
    // GetFrameRef hands over a reference; Adopt takes it without adding another, so leaving the
    // method on any path releases the frame.
    frame.Adopt(GetFrameRef());
    if (IsClipMissing() && frame && !GetPlayPosition().endSignalled) {
        // Marked before the end events run. An event may reset this very video, which clears the
        // mark, and marking afterwards would undo that reset.
        MarkEndSignalled();
        ReachEnd(frame.Peek());
        return false;
    }
    // Without both textures the clip does not advance either, so no part of it is played before it
    // can be drawn.
    if (!m_pFrameTexture || !m_pOutputTexture || !IsVideoOpen()) return false;
    if (frame) RunMarkers(frame.Peek());
    // Read after the markers and before the advance, so that only a change during the advance or
    // upload counts as a finished cycle. If a marker event zeroes the count through ResetVideo,
    // that is not taken for one.
    const int32_t loops = m_pClip->GetLoopCount();
    AdvanceClip(seconds);
    UploadFrame();
    // Without a level frame the picture still moves on, but there is nothing to run events in. The
    // end is left unmarked, so its events can still run in a later update that has a frame.
    if (!frame) return false;
    if (m_pClip->GetLoopCount() != loops) RunEvents(m_pEventsOnCicleEnd, frame.Peek());
    // IsEnd can hold over many updates, and the mark limits the end events to the first of them.
    // If the last cycle and the clip end together, the cycle's events run first.
    if (m_pClip->IsEnd() && !m_blEndSignalled) {
        m_blEndSignalled = true;
        ReachEnd(frame.Peek());
    }
    return false;
}

void CGVideo2LevelObject::ReachEnd(CGLevelFrame* frame) {
    // The events go before the mark, so scripts they run do not yet see the flags raised by this
    // ending.
    RunEvents(m_pEventsOnClipEnd, frame);
    SetFlags(kCompletionMark, 0);
}

// ---- textures and the material ----

bool CGVideo2LevelObject::CreateTextures() {
    if (!m_pRenderer || !IsVideoOpen()) return false;
    // Also drops the material and sets m_blShaderAlpha to false, so the choice below starts from
    // the path without a material, and a failure at any step of making one ends there.
    ReleaseTextures();
    int32_t width = m_pClip->GetWidth();
    int32_t height = m_pClip->GetHeight();
    CGExpMaterial* record = CGExpMaterial::Create(CGExpMaterial::kTypeAlphaBlend);
    // The record is needed only while the material is made. If either step gives null, the cast
    // below gives null too and the object goes on without a material.
    CGERMaterial* made = record ? CGERMaterial::CreateFromExpMaterial(true, record, m_pRenderer.Peek()) : nullptr;
    if (record) record->Release();
    if (auto* blend = dynamic_cast<CGERAlphaBlendMaterial*>(made)) {
        m_pMaterial.Assign(blend);
        // The answer decides who combines colour and alpha. On false the material is dropped again
        // and the textures are sized for the picture part alone.
        m_blShaderAlpha = blend->SetSeparateAlpha(m_blSeparateAlpha);
    }
    // Assign took a reference of its own, so the one from creation is given back here, also when
    // the cast failed.
    if (made) made->Release();
    if (!m_blShaderAlpha) m_pMaterial.Release();
    // Without the shader the textures hold just the picture half of the frame: a 1024x512 clip
    // becomes 1024x256 with alpha at the bottom, or 512x512 with alpha at the side. With the
    // shader they keep the full frame, since the alpha half is needed for drawing.
    if (m_blSeparateAlpha && !m_blShaderAlpha) {
        if (m_blBottomAlphaPlace) {
            height /= 2;
        } else {
            width /= 2;
        }
    }
    using plat::gfx::Format;
    using plat::gfx::Pool;
    const Format format = m_blVideoAlpha || m_blSeparateAlpha ? Format::A8R8G8B8 : Format::R8G8B8;
    // The two textures must stay alike in size and format, as they hold the same frame; clearing,
    // the material and Render use the default-pool one.
    m_pFrameTexture.Adopt(m_pRenderer->CreateDynamicTexture(width, height, format, Pool::SystemMemory));
    m_pOutputTexture.Adopt(m_pRenderer->CreateDynamicTexture(width, height, format, Pool::Default));
    // True here does not promise a usable texture; Update and Render test for it themselves and do
    // nothing without it.
    if (!m_pOutputTexture) return true;
    UpdateTextureCoords();
    // New texture memory has no defined content, and Render may come before the first upload.
    m_pRenderer->ClearTexture(m_pOutputTexture.Peek());
    if (m_pMaterial) m_pMaterial->SetTexture(m_pOutputTexture.Peek());
    return true;
}

void CGVideo2LevelObject::ReleaseTextures() {
    CGVideoLevelObject::ReleaseTextures();
    // The material was given the output texture, so it goes together with it; CreateTextures makes
    // a new one for the new texture.
    m_pMaterial.Release();
    m_blShaderAlpha = false;
}

bool CGVideo2LevelObject::UpdateTextureCoords() {
    // The base call has to come first, because the sizes below are taken from the texture
    // rectangle it sets.
    if (!CGVideoLevelObject::UpdateTextureCoords()) return false;
    if (!m_pMaterial) return true;
    m_pMaterial->SetSeparateAlpha(m_blSeparateAlpha);
    const CGRect& r = GetTextureRect();
    const float width = r.right - r.left;
    const float height = r.bottom - r.top;
    if (!m_blSeparateAlpha) {
        m_pMaterial->SetRGBSize(width, height);
    } else if (m_blBottomAlphaPlace) {
        // With separate alpha only the size along the split is passed and the other is 0: alpha at
        // the bottom and a rectangle 1 wide and 0.5 high give (0, 0.5).
        m_pMaterial->SetRGBSize(0.0f, height);
    } else {
        m_pMaterial->SetRGBSize(width, 0.0f);
    }
    return true;
}

bool CGVideo2LevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pOutputTexture) return false;
    CGMatrix local;
    BuildWorldMatrix(local);
    // Each path from here on must reach PopWorldMatrix, or the objects drawn next would inherit
    // this matrix; keep early returns above this line.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwColor, GetEffectiveAlpha());
    const CGRect& uv = GetTextureRect();
    // Both branches draw the same rectangle, borders and colour. The material is used only when it
    // also does the alpha; otherwise the output texture is drawn as it is.
    const bool drawn =
        m_blShaderAlpha && m_pMaterial
            ? renderer->DrawFadedBorderWithMaterial(m_pMaterial.Peek(), m_rcOutput, m_fTransparentBorderLeft,
                                                    m_fTransparentBorderTop, m_fTransparentBorderRight,
                                                    m_fTransparentBorderBottom, color, uv.left, uv.top, uv.right,
                                                    uv.bottom)
            : renderer->DrawTexturedRectFadedBorder(
        m_pOutputTexture.Peek(), m_rcOutput, m_fTransparentBorderLeft, m_fTransparentBorderTop,
        m_fTransparentBorderRight, m_fTransparentBorderBottom, color, GetTextureRect().left, GetTextureRect().top,
        GetTextureRect().right, GetTextureRect().bottom);
    renderer->PopWorldMatrix();
    return drawn;
}

// A clip that a load has just put where a saved game left it keeps its
// textures and the frame of that time; any other shows its next frame.
void CGVideo2LevelObject::OnLoadResources() {
    if (!IsVideoOpen()) OpenVideo(true);
    if (TakeRestoredMark()) {
        // CreateTextures would clear the picture, and decoding would step beyond the restored
        // frame, so neither is called on this path.
        EnsureTextures();
        return;
    }
    CreateTextures();
    if (!m_pClip) return;
    m_pClip->DecodeNextFrame();
    UploadFrame();
}

void CGVideo2LevelObject::CleanUp() {
    // The event arrays are emptied, not released, since the other methods count on them until the
    // destructor.
    m_arrEventMarkers.RemoveAll();
    m_pEventsOnCicleEnd->RemoveAll();
    m_pEventsOnClipEnd->RemoveAll();
    CGVideoLevelObject::CleanUp();
}

CGLevelObject* CGVideo2LevelObject::Duplicate() {
    auto* copy = new CGVideo2LevelObject();
    CopyVideoFieldsTo(*copy);
    copy->m_fTransparentBorderTop = m_fTransparentBorderTop;
    copy->m_fTransparentBorderLeft = m_fTransparentBorderLeft;
    copy->m_fTransparentBorderBottom = m_fTransparentBorderBottom;
    copy->m_fTransparentBorderRight = m_fTransparentBorderRight;
    copy->m_blCashingVideo = m_blCashingVideo;
    for (int32_t i = 0; i < m_arrEventMarkers.GetCount(); ++i) {
        CGVideo2EventMarkers* clone = PeekMarkers(i)->Clone();
        copy->AddMarkers(clone);
        // AddMarkers keeps its own reference, so the one that came with Clone is given back.
        clone->Release();
    }
    copy->m_pEventsOnCicleEnd->CopyFrom(m_pEventsOnCicleEnd);
    copy->m_pEventsOnClipEnd->CopyFrom(m_pEventsOnClipEnd);
    // Opened last, when the copied fields and the caching choice are in place, because they decide
    // what is opened and how.
    copy->OpenVideo(true);
    return copy;
}

// ---- records ----

bool CGVideo2LevelObject::TransferEvents(CRecordTransfer& t, CGEventArray* events) {
    // Starts as true, so a writer stores the array even when it is empty.
    bool present = true;
    return t.Optional(present, [&] { return t.IsWriting() ? events->Write(&t.File()) : events->Read(&t.File()); });
}

// One routine reads and writes, so both directions keep the same field order. With gated set, the
// version decides where the record stops: version 1 after the caching flag, version 2 after the
// markers, version 3 after the events and the other three borders. Reading a version 2 record thus
// leaves the left, bottom and right borders as they were. State records pass false and carry all
// fields in every version.
bool CGVideo2LevelObject::TransferOwn(CRecordTransfer& t, bool& paused, bool gated) {
    if (!(TransferFields(t, paused, false) && t.Bool(paused) && t.Float(m_fTransparentBorderTop) &&
          t.Bool(m_blCashingVideo))) {
        return false;
    }
    if (!gated || t.From(2)) {
        int32_t count = m_arrEventMarkers.GetCount();
        const bool listed = t.List(count, kMinMarkerBytes, [&](int32_t i) {
            if (t.IsWriting()) return PeekMarkers(i)->Write(&t.File());
            auto* markers = new CGVideo2EventMarkers();
            const bool read = markers->Read(&t.File()) && AddMarkers(markers);
            // Releases the local reference on success and failure alike: a listed set lives on
            // through the list, and one that failed to read is destroyed here.
            markers->Release();
            return read;
        });
        if (!listed) return false;
    }
    if (gated && !t.From(3)) return true;
    return TransferEvents(t, m_pEventsOnCicleEnd) && TransferEvents(t, m_pEventsOnClipEnd) &&
           t.Float(m_fTransparentBorderLeft) && t.Float(m_fTransparentBorderBottom) &&
           t.Float(m_fTransparentBorderRight);
}

bool CGVideo2LevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    SPlayPosition position = GetPlayPosition();
    // Only a clip that is under way gets the higher version with its position and pending markers;
    // one at rest is saved in the shorter form.
    CRecordTransfer t = CRecordTransfer::Writer(*file, position.IsUnderWay() ? kUnderWayVersion : kOwnVersion);
    // No clip counts as paused, while a clip without a timer counts as playing.
    bool paused = !m_pClip || (m_pClip->GetTimer() && m_pClip->GetTimer()->IsPaused());
    return t.Version() && TransferOwn(t, paused, true) &&
           (!t.From(kUnderWayVersion) || TransferProgress(t, position));
}

bool CGVideo2LevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Comes before the clip is opened, since CreateTextures needs the renderer stored here.
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool paused = true;
    SPlayPosition position;
    if (!(ReadVersion(t, kUnderWayVersion, u"CGVideo2LevelObject::Load()", u"record") &&
          TransferOwn(t, paused, true) && (!t.From(kUnderWayVersion) || TransferProgress(t, position)))) {
        return false;
    }
    if (loadResources) OpenVideo(true);
    if (!paused) PlayVideo();
    // Put last, so that it applies to the clip already opened and started; a record without a
    // position leaves the clip where opening put it.
    if (t.From(kUnderWayVersion)) RestorePlayPosition(position);
    return true;
}

bool CGVideo2LevelObject::TransferProgress(CRecordTransfer& t, SPlayPosition& position) {
    if (!TransferPlayPosition(t, position)) return false;
    // The lists carry no marker index: there is one for each set, in list order. The markers must
    // therefore be in place already, which is why callers run TransferOwn first; reading a marker
    // set also refills its pending list, and this then replaces it.
    for (int32_t i = 0; i < m_arrEventMarkers.GetCount(); ++i) {
        if (!PeekMarkers(i)->TransferPending(t)) return false;
    }
    return true;
}

bool CGVideo2LevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    bool paused = !m_pClip || (m_pClip->GetTimer() && m_pClip->GetTimer()->IsPaused());
    SPlayPosition position = GetPlayPosition();
    if (!(t.Version() && TransferOwn(t, paused, false) && TransferProgress(t, position))) return false;
    // The second file is optional, and saving succeeds without it.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    int32_t one = 1;
    return s.Int32(one);
}

bool CGVideo2LevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    bool paused = false;
    bool positioned = false;
    SPlayPosition position;
    if (IsOpen(state)) {
        SetResourceContext(renderer, sound);
        // TransferOwn appends the sets it reads, so the present ones have to go first. Otherwise
        // two from the level and two from the state would make four, and TransferProgress would
        // look for four pending lists where two were written.
        m_arrEventMarkers.RemoveAll();
        m_pEventsOnCicleEnd->RemoveAll();
        m_pEventsOnClipEnd->RemoveAll();
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        if (!(ReadVersion(t, kStateVersion, u"CGVideo2LevelObject::LoadState()", u"state") &&
              TransferOwn(t, paused, false))) {
            return false;
        }
        // A version 1 state has no progress part; the resume below then gets a null position, as
        // it does when the state file is not open.
        positioned = t.From(2);
        if (positioned && !TransferProgress(t, position)) return false;
    }
    return ResumeFromState(second, true, paused, positioned ? &position : nullptr);
}

// ---- properties ----

namespace {
bool IsMarkers(const char16_t* name) { return name && Str_Compare(name, u"m_arrEventMarkers") == 0; }
}  // namespace

int32_t CGVideo2LevelObject::GetPropertyClassID(const char16_t* name) {
    const bool events =
        name && (Str_Compare(name, u"m_pEventsOnCicleEnd") == 0 || Str_Compare(name, u"m_pEventsOnClipEnd") == 0);
    return events ? CGEventArray::kClassID : CGVideoLevelObject::GetPropertyClassID(name);
}

int32_t CGVideo2LevelObject::GetArrayElementType(const char16_t* name) {
    return IsMarkers(name) ? nEPT_Object : CGVideoLevelObject::GetArrayElementType(name);
}

int32_t CGVideo2LevelObject::GetArraySize(const char16_t* name) {
    return IsMarkers(name) ? m_arrEventMarkers.GetCount() : CGVideoLevelObject::GetArraySize(name);
}

bool CGVideo2LevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsMarkers(name)) return CGVideoLevelObject::GetArrayElement(name, index, value);
    CGVideo2EventMarkers* markers = PeekMarkers(index);
    if (!markers) return false;
    value.SetObjectRef(markers);
    return true;
}

int32_t CGVideo2LevelObject::AddNewArrayElement(const char16_t* name) {
    if (!IsMarkers(name)) return CGVideoLevelObject::AddNewArrayElement(name);
    CGCountedRef<CGVideo2EventMarkers> markers;
    // Adopt takes over the reference from new, so a set that cannot be added is freed on return,
    // and the result is -1.
    markers.Adopt(new CGVideo2EventMarkers());
    return AddMarkers(markers.Peek()) ? m_arrEventMarkers.GetCount() - 1 : -1;
}

bool CGVideo2LevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsMarkers(name) ? m_arrEventMarkers.RemoveAt(index) : CGVideoLevelObject::RemoveArrayElement(name, index);
}

bool CGVideo2LevelObject::ClearArray(const char16_t* name) {
    if (!IsMarkers(name)) return CGVideoLevelObject::ClearArray(name);
    m_arrEventMarkers.RemoveAll();
    return true;
}

bool CGVideo2LevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsMarkers(name) ? m_arrEventMarkers.Swap(i, j) : CGVideoLevelObject::SwapArrayElements(name, i, j);
}

struct CGVideo2LevelObject::Rows {
    // The member pointer is a template argument, so one getter and one setter serve all four
    // borders and still fit the table as plain functions.
    template <float CGVideo2LevelObject::*Field>
    static float Border(CGVideo2LevelObject& o) {
        return o.*Field;
    }
    template <float CGVideo2LevelObject::*Field>
    static void SetBorder(CGVideo2LevelObject& o, float width) {
        // The sign is dropped, so -12 is stored as 12 and a width set through the properties is
        // not negative.
        o.*Field = std::fabs(width);
    }
    static bool Caching(CGVideo2LevelObject& o, CEditParamValue& value) {
        value.SetBool(o.m_blCashingVideo);
        return true;
    }
    static bool SetCaching(CGVideo2LevelObject& o, const CEditParamValue& value) {
        o.m_blCashingVideo = value.m_blValue;
        // The choice matters when the clip is opened, so it is opened again for the new value to
        // take effect.
        o.OpenVideo(true);
        return true;
    }
    static bool Stop(CGVideo2LevelObject& o) {
        if (o.m_pClip) o.m_pClip->Stop();
        return true;
    }
    static bool Restart(CGVideo2LevelObject& o) {
        // Just rewinds: unlike ResetVideo, it does not open the clip, clear the end mark or set
        // the loop count itself.
        if (o.m_pClip) o.m_pClip->Rewind();
        return true;
    }
    static bool CycleEnd(CGVideo2LevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pEventsOnCicleEnd);
        return true;
    }
    static bool ClipEnd(CGVideo2LevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pEventsOnClipEnd);
        return true;
    }
};

const CPropertyRowTable& CGVideo2LevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGVideo2LevelObject>;
    using O = CGVideo2LevelObject;
    // The two event rows have no setter, so an editor changes the arrays in place and the pointers
    // stay valid. The markers row names the property only; its elements go through the array
    // methods above.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Video 2 Object"),
        R::Access<nEPT_Float, Rows::Border<&O::m_fTransparentBorderTop>, Rows::SetBorder<&O::m_fTransparentBorderTop>>(
            u"m_fTransparentBorderTop", u"Border Width Top"),
        R::Access<nEPT_Float, Rows::Border<&O::m_fTransparentBorderRight>,
                  Rows::SetBorder<&O::m_fTransparentBorderRight>>(u"m_fTransparentBorderRight", u"Border Width Right"),
        R::Access<nEPT_Float, Rows::Border<&O::m_fTransparentBorderBottom>,
                  Rows::SetBorder<&O::m_fTransparentBorderBottom>>(u"m_fTransparentBorderBottom",
                                                                   u"Border Width Bottom"),
        R::Access<nEPT_Float, Rows::Border<&O::m_fTransparentBorderLeft>,
                  Rows::SetBorder<&O::m_fTransparentBorderLeft>>(u"m_fTransparentBorderLeft", u"Border Width Left"),
        R::Custom<nEPT_Bool, Rows::Caching, Rows::SetCaching>(u"m_blCashingVideo", u"Cashing Video"),
        R::Plain(u"m_arrEventMarkers", nEPT_Array, u"Event Markers Array"),
        R::Custom<nEPT_Object, Rows::CycleEnd>(u"m_pEventsOnCicleEnd", u"On Cicle End"),
        R::Custom<nEPT_Object, Rows::ClipEnd>(u"m_pEventsOnClipEnd", u"On Clip End"),
        R::Command<Rows::Stop>(u"cmpStop", u"Stop"),
        R::Command<Rows::Restart>(u"cmpRestart", u"Restart"),
        R::End(u"__Video 2 Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
