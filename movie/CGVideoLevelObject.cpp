// The video scene object: a clip uploaded frame by frame and drawn as a
// textured rectangle, driven by animation events.
#include "movie/CGVideoLevelObject.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "audio/CGSndManager.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGStringArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/WaitBounds.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2Timer.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGImgRect.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

constexpr float kDegreesPerRadian = 57.29578f;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr uint32_t kOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_WantTU;
// The one resource type this object answers to in OnFreeResources and OnRecreateResources; calls
// with another type change nothing.
constexpr int32_t kDeviceTextures = 17;

std::u16string Decimal(int32_t value) {
    std::u16string text;
    for (const char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
    return text;
}

}  // namespace

// Passing zeros leaves the flags set by the base constructor alone, so the own flags are added to
// them here rather than replacing them.
CGVideoLevelObject::CGVideoLevelObject() : CGVideoLevelObject(EGLevObjCLSID_Video, 0, 0) {
    m_nFlags |= kOwnFlags;
    m_nAvailableFlags |= kOwnFlags;
}

// A zero argument means "keep what the base constructor set"; a nonzero one replaces the whole
// mask.
CGVideoLevelObject::CGVideoLevelObject(int32_t clsid, uint32_t flags, uint32_t availableFlags)
    : CGLevelObject(clsid) {
    if (flags) m_nFlags = flags;
    if (availableFlags) m_nAvailableFlags = availableFlags;
}

// Virtual calls made from a destructor resolve to this class, so CloseVideo runs this class's
// ReleaseTextures. A derived class has to release what it adds in its own destructor.
CGVideoLevelObject::~CGVideoLevelObject() { CloseVideo(); }

// ---- the clip ----

bool CGVideoLevelObject::IsVideoOpen() const { return m_pClip && m_pClip->IsOpen(); }

// True for a finished clip, or when the loop count has risen since the last snapshot. With a
// snapshot of 2 and a count of 3 after AdvanceClip, Update sees one loop end, then stores 3 so it
// is not seen again.
bool CGVideoLevelObject::IsVideoEnd() const {
    return m_pClip && (m_pClip->IsEnd() || m_pClip->GetLoopCount() > m_nLoopCountBefore);
}

// A missing clip asked to play counts as playing until its end is
// signalled.
bool CGVideoLevelObject::IsVideoPaused() const {
    if (m_blClipMissing) return !m_blEndPending;
    return !m_pClip || !m_pClip->GetTimer() || m_pClip->GetTimer()->IsPaused();
}

// Drops the clip together with its end marks, but leaves m_PendingPosition alone: OpenVideo begins
// with this call, and a position still waiting for a clip has to survive it.
void CGVideoLevelObject::CloseVideo() {
    ReleaseTextures();
    m_pClip.Release();
    m_blEndSignalled = false;
    m_blRestored = false;
    m_blClipMissing = false;
    m_blEndPending = false;
}

bool CGVideoLevelObject::OpenVideo(bool createTextures) {
    CloseVideo();
    // Without a renderer the clip does not count as missing, so a later request to play leaves no
    // end pending.
    if (!m_pRenderer) return false;
    m_pRenderer->ChangeToDataFolder();
    // Set before the checks below, so that an empty file name and a failed open both leave the
    // clip marked as missing; only a successful open clears it.
    m_blClipMissing = true;
    if (m_strVideoFile.GetLength() == 0) return false;
    m_blRectRefusalLogged = false;
    m_pClip.Adopt(new CGVideo2Clip());
    // The pixel format chosen here has to agree with the pixel size in UploadFrame: four bytes
    // with m_blVideoAlpha, otherwise three.
    m_pClip->Open(m_strVideoFile.GetText(), m_blVideoAlpha ? VPF_BGRX : VPF_BGR, true);
    if (!m_pClip->IsOpen()) return false;
    m_blClipMissing = false;
    if (m_pClip->GetTimer() && StartsPaused()) m_pClip->GetTimer()->Pause();
    if (createTextures) CreateTextures();
    ApplyPlaybackSettings();
    // Does nothing when no textures were made, as UploadFrame needs both of them.
    UploadFrame();
    // Comes last because it needs an open clip, and because the restored time and frame then
    // replace those of the fresh start.
    ApplyPendingPosition();
    return true;
}

// Without an open clip nothing is lost: the values stay in their fields and the next OpenVideo
// applies them.
void CGVideoLevelObject::ApplyPlaybackSettings() {
    if (!IsVideoOpen()) return;
    m_pClip->SetLoop(m_blLooped);
    if (m_pClip->GetTimer()) m_pClip->GetTimer()->SetSpeed(TimerSpeed());
}

// A clip always plays to its end: a speed of 0 or below (one that is not a
// number too) plays at the normal speed, and a slow one is raised so the
// clip plays through within the longer of its length and the longest delay.
float CGVideoLevelObject::TimerSpeed() const {
    // Written as a negated comparison so that a NaN, for which every comparison is false, also
    // ends up at the normal speed.
    if (!(m_fPlaybackSpeed > 0.0f)) return 1.0f;
    const float length = m_pClip->GetDuration();
    // Were kWaitLongestDelay 60, a 30 second clip would get 30 / 60 = 0.5 as its slowest speed, so
    // a setting of 0.1 would play it in 60 seconds. A 120 second clip would get 120 / 120 = 1 and
    // could not be slowed at all.
    const float slowest = length / std::max(length, kWaitLongestDelay);
    return std::max(m_fPlaybackSpeed, slowest);
}

// CreateTextures releases both textures before making new ones, so losing either one rebuilds the
// pair.
void CGVideoLevelObject::EnsureTextures() {
    if (!m_pFrameTexture || !m_pOutputTexture) CreateTextures();
    UpdateTextureCoords();
}

// The clip may still be closed afterwards, so callers test IsVideoOpen again. A missing file is
// tried anew on each call, and that attempt clears m_blEndPending through CloseVideo.
void CGVideoLevelObject::EnsureVideoOpen() {
    if (!IsVideoOpen()) OpenVideo(true);
    EnsureTextures();
}

// Needs a clip, which callers ensure through IsVideoOpen. The frame buffer may have been freed
// since the last play, so it is allocated again before the clock runs.
void CGVideoLevelObject::ResumeWithBuffer() {
    if (!m_pClip->GetFrameBuffer()) m_pClip->AllocFrameBuffer();
    if (m_pClip->GetTimer()) m_pClip->GetTimer()->Resume();
}

void CGVideoLevelObject::PauseVideo() {
    // Withdraws the end a missing clip still owes, so pausing before the next visible Update
    // prevents the signal.
    m_blEndPending = false;
    if (IsVideoOpen() && m_pClip->GetTimer()) m_pClip->GetTimer()->Pause();
}

void CGVideoLevelObject::PlayVideo() {
    EnsureVideoOpen();
    if (IsVideoOpen()) ResumeWithBuffer();
    // Has to follow EnsureVideoOpen, which may clear this mark and decides whether the clip is
    // missing. Update later turns the mark into the end signal.
    m_blEndPending = m_blClipMissing;
}

void CGVideoLevelObject::ResetVideo() {
    EnsureVideoOpen();
    // Follows the opening because OpenVideo may apply a pending position, which brings its own end
    // mark back; the rewind then overrides the restored time too.
    ClearEndSignalled();
    if (IsVideoOpen()) m_pClip->Rewind();
}

// Unlike the play and reset calls this does not open a closed clip; it only clears the marks.
void CGVideoLevelObject::StopVideo() {
    ClearEndSignalled();
    m_blEndPending = false;
    if (IsVideoOpen()) m_pClip->Stop();
}

void CGVideoLevelObject::ResetAndPlayVideo() {
    EnsureVideoOpen();
    ClearEndSignalled();
    m_blEndPending = m_blClipMissing;
    if (!IsVideoOpen()) return;
    // Rewinding before the clock resumes makes the clip run from its start, not from where it
    // stood.
    m_pClip->Rewind();
    ResumeWithBuffer();
}

void CGVideoLevelObject::PlayAndShowVideo() {
    EnsureVideoOpen();
    m_blEndPending = m_blClipMissing;
    // Reached when there is no renderer: the object keeps its visibility. A missing clip goes on
    // and is shown, because Update signals a pending end only while the object is visible.
    if (!IsVideoOpen() && !m_blClipMissing) return;
    if (IsVideoOpen()) ResumeWithBuffer();
    SetFlags(EGLevObjFlags_Visible, 0);
}

void CGVideoLevelObject::PauseAndHideVideo() {
    PauseVideo();
    SetFlags(0, EGLevObjFlags_Visible);
}

void CGVideoLevelObject::MarkEndSignalled() { SetEndSignalled(true); }

void CGVideoLevelObject::ClearEndSignalled() { SetEndSignalled(false); }

// The mark is written to the waiting position as well. GetPlayPosition reports that position while
// it exists, and GoToPlayPosition would otherwise bring the old mark back once the clip opens.
void CGVideoLevelObject::SetEndSignalled(bool signalled) {
    m_blEndSignalled = signalled;
    if (m_PendingPosition) m_PendingPosition->endSignalled = signalled;
}

// ---- textures ----

bool CGVideoLevelObject::CreateTextures() {
    if (!m_pRenderer || !IsVideoOpen()) return false;
    ReleaseTextures();
    int32_t width = m_pClip->GetWidth();
    int32_t height = m_pClip->GetHeight();
    // With a separate alpha picture the colour takes half of the frame, and the texture is made
    // for that half: a 640 x 480 frame gives 320 x 480 with alpha on the right and 640 x 240 with
    // alpha below. m_blBottomAlphaPlace has no effect here without m_blSeparateAlpha.
    if (m_blSeparateAlpha && !m_blBottomAlphaPlace) width /= 2;
    if (m_blSeparateAlpha && m_blBottomAlphaPlace) height /= 2;
    using plat::gfx::Format;
    using plat::gfx::Pool;
    // Frames are written into the system-memory texture, and UpdateTexture then copies them to the
    // default-pool one that Render draws, so both get the same size and format.
    m_pFrameTexture.Adopt(m_pRenderer->CreateDynamicTexture(width, height, Format::A8R8G8B8, Pool::SystemMemory));
    m_pOutputTexture.Adopt(m_pRenderer->CreateDynamicTexture(width, height, Format::A8R8G8B8, Pool::Default));
    if (!m_pOutputTexture) return true;
    UpdateTextureCoords();
    // Render draws this texture as soon as it exists, possibly before a first frame has been
    // uploaded, so it must not show undefined contents.
    m_pRenderer->ClearTexture(m_pOutputTexture.Peek());
    return true;
}

bool CGVideoLevelObject::UpdateTextureCoords() {
    plat::gfx::SurfaceDesc desc;
    // The size comes from the texture's own description rather than the clip's; the zero checks
    // protect the divisions below.
    if (!m_pOutputTexture || !m_pOutputTexture->GetDesc(&desc) || desc.width == 0 || desc.height == 0) return false;
    const float w = static_cast<float>(desc.width);
    const float h = static_cast<float>(desc.height);
    const auto& r = m_rcFrameRGB;
    // m_rcFrameRGB holds x, y, width and height, while m_rcTexture holds edges as fractions of the
    // texture. A rectangle of 0, 0, 256, 384 in a 512 x 512 texture gives right 0.5 and bottom
    // 0.75.
    m_rcTexture = CGRect{r[0] / w, r[1] / h, (r[0] + r[2]) / w, (r[1] + r[3]) / h, 0.0f};
    return true;
}

void CGVideoLevelObject::ReleaseTextures() {
    m_rcTexture = CGRect{};
    m_pFrameTexture.Release();
    m_pOutputTexture.Release();
}

// Checks that the colour rectangle and an equally large alpha rectangle directly to its right or
// below lie inside the frame, and that the colour alone fits the texture. The caller must have
// checked m_pFrameTexture.
bool CGVideoLevelObject::SplitAlphaFits(int32_t frameWidth, int32_t frameHeight) const {
    // Widened to 64 bits so that sums and doublings of large values from a record cannot overflow
    // and pass the check.
    const int64_t x = m_rcFrameRGB[0], y = m_rcFrameRGB[1], w = m_rcFrameRGB[2], h = m_rcFrameRGB[3];
    if (x < 0 || y < 0 || w <= 0 || h <= 0) return false;
    // In a frame 640 wide with alpha on the right, x 0 and width 320 span exactly 640 and fit;
    // width 321 spans 642 and is refused.
    const int64_t spanX = m_blBottomAlphaPlace ? x + w : x + 2 * w;
    const int64_t spanY = m_blBottomAlphaPlace ? y + 2 * h : y + h;
    if (spanX > frameWidth || spanY > frameHeight) return false;
    plat::gfx::SurfaceDesc desc;
    return m_pFrameTexture->GetDesc(&desc) && x + w <= desc.width && y + h <= desc.height;
}

// Copies the clip's current frame into the drawn texture. When there is no usable frame it returns
// early, and the texture keeps the last picture.
void CGVideoLevelObject::UploadFrame() {
    if (!m_pFrameTexture || !m_pOutputTexture || !IsVideoOpen()) return;
    CGVideo2FrameView frame;
    if (!m_pClip->GetFrame(&frame) || !frame.pixels || frame.width <= 0 || frame.height <= 0) return;
    // The frame counts as taken even if its rectangle is refused below.
    m_pClip->ClearNewFrame();
    const int32_t pixelSize = m_blVideoAlpha ? 4 : 3;
    // rowWidth is counted in pixels and can differ from the visible width, so the pitch is built
    // from it: 720 pixels of 3 bytes make 2160 bytes.
    const int32_t pitch = frame.rowWidth * pixelSize;
    if (m_blSeparateAlpha && MergesAlphaOnUpload()) {
        // Checked before the upload because the rectangle comes from a record or the editor and
        // the copy addresses frame and texture memory by it.
        if (!SplitAlphaFits(frame.width, frame.height)) {
            // Update comes through here repeatedly, so the refusal is logged once per opening;
            // OpenVideo clears the mark.
            if (!m_blRectRefusalLogged) {
                GLog_Write(nullptr, u"CGVideoLevelObject ->> \"%s\": frame rect %d, %d, %d x %d with its alpha "
                                    u"does not fit the frame or the texture",
                           m_strName.GetText(), m_rcFrameRGB[0], m_rcFrameRGB[1], m_rcFrameRGB[2], m_rcFrameRGB[3]);
            }
            m_blRectRefusalLogged = true;
            return;
        }
        m_pRenderer->UploadSplitAlphaImage(m_pFrameTexture.Peek(), frame.pixels, pitch, pixelSize, m_rcFrameRGB[1],
                                           m_rcFrameRGB[0], m_rcFrameRGB[2], m_rcFrameRGB[3], m_blBottomAlphaPlace);
    } else {
        // Also taken for a separate alpha picture when MergesAlphaOnUpload says no: the frame then
        // goes up whole, alpha picture included.
        const CGImgRect whole{0, 0, frame.width, frame.height};
        const auto format = m_blVideoAlpha ? plat::gfx::Format::A8R8G8B8 : plat::gfx::Format::R8G8B8;
        m_pRenderer->LoadTextureFromMemory(m_pFrameTexture.Peek(), frame.pixels, format,
                                           static_cast<uint32_t>(pitch), whole, &whole);
    }
    m_pRenderer->UpdateTexture(m_pFrameTexture.Peek(), m_pOutputTexture.Peek());
}

// ---- the scene object ----

bool CGVideoLevelObject::CollectEventNames(CGStringArray& names) {
    CGLevelObject::CollectEventNames(names);
    // The text has to match the one built in SetEndVariable, which looks the variable up by it.
    // The array takes the string over only when Push succeeds; otherwise it is deleted here.
    auto* end = new CGString(m_strName.GetText());
    end->Append(u".OnVideoEnd");
    if (!names.Push(end)) delete end;
    return true;
}

void CGVideoLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event || event->GetKind() != EGLEID_AnimationEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* animation = static_cast<CGAnimationEvent*>(event);
    // While no clip is open, commands pass only for a missing one, whose end may still have to be
    // signalled. Otherwise the event stays unprocessed.
    if (!IsVideoOpen() && !m_blClipMissing) return;
    switch (animation->m_nCmdID) {
        case CGAnimationEvent::kCmdPlay: PlayVideo(); break;
        case CGAnimationEvent::kCmdStop: StopVideo(); break;
        case CGAnimationEvent::kCmdPause: PauseVideo(); break;
        case CGAnimationEvent::kCmdReset: ResetVideo(); break;
        case CGAnimationEvent::kCmdResetAndPlay: ResetAndPlayVideo(); break;
        case CGAnimationEvent::kCmdPlayAndSetVisible: PlayAndShowVideo(); break;
        case CGAnimationEvent::kCmdStopAndSetInvisible: PauseAndHideVideo(); break;
        // An unknown command leaves the event unprocessed as well.
        default: return;
    }
    event->SetProcessed(true);
}

void CGVideoLevelObject::SignalEnd() {
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    // Without a level frame the mark stays unset, so a finished clip tries again on the next
    // Update.
    if (!frame || m_blEndSignalled) return;
    // A looping clip never sets the mark here, so each loop end sets the variable again; a clip
    // that does not loop signals once.
    m_blEndSignalled = !m_blLooped;
    SetEndVariable(*frame.Peek());
}

// A clip that did not open ends once, as soon as it is asked to play and
// shown.
void CGVideoLevelObject::SignalMissingEnd() {
    m_blEndPending = false;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    // Goes through the setter so that a position still waiting for the clip records the end too.
    MarkEndSignalled();
    SetEndVariable(*frame.Peek());
}

void CGVideoLevelObject::SetEndVariable(CGLevelFrame& frame) {
    // For an object named "intro" this looks up "intro.OnVideoEnd"; if the level frame has no such
    // variable, nothing is set.
    CGString name(m_strName.GetText());
    name.Append(u".OnVideoEnd");
    CGCountedRef<CGBasicLogicVariable> variable;
    variable.Adopt(frame.FindVariable(name.GetText()));
    if (variable) variable->SetValue(true);
}

bool CGVideoLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // A hidden object stops here, so its clip neither advances nor signals an end.
    if (!(m_nFlags & EGLevObjFlags_Visible)) return false;
    // Stands before the texture and clip test because a missing clip has neither and would never
    // get past it.
    if (m_blEndPending) SignalMissingEnd();
    if (!m_pFrameTexture || !m_pOutputTexture || !IsVideoOpen()) return false;
    // Taken right before the clip advances, so that IsVideoEnd sees only loops completed in this
    // step.
    m_nLoopCountBefore = m_pClip->GetLoopCount();
    AdvanceClip(seconds);
    UploadFrame();
    if (IsVideoEnd()) SignalEnd();
    // Brings the snapshot up to date, so a later IsVideoEnd does not report the same loop again.
    m_nLoopCountBefore = m_pClip->GetLoopCount();
    return false;
}

CGVector3 CGVideoLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

// The only early return lies before PushWorldMatrix, which keeps push and pop balanced. Position,
// scale and angle come in through the matrix, so m_rcOutput stays in local units.
bool CGVideoLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_pOutputTexture) return false;
    CGMatrix local;
    BuildWorldMatrix(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const uint32_t color = ColorARGB_ScaleAlpha(m_dwColor, GetEffectiveAlpha());
    renderer->DrawTexturedRect(m_pOutputTexture.Peek(), m_rcOutput, color, m_rcTexture.left, m_rcTexture.top,
                               m_rcTexture.right, m_rcTexture.bottom);
    renderer->PopWorldMatrix();
    return true;
}

// Tests against the upright box around the four transformed corners, edges included. A 100 x 100
// rectangle turned by 45 degrees is therefore hit anywhere in a box about 141 wide.
bool CGVideoLevelObject::HitTest(float x, float y, float* z) {
    CGMatrix local;
    BuildWorldMatrix(local);
    const CGRect& r = m_rcOutput;
    const CGVector3 corners[] = {{r.left, r.top, r.z}, {r.right, r.top, r.z}, {r.right, r.bottom, r.z},
                                 {r.left, r.bottom, r.z}};
    float left = 0, right = 0, top = 0, bottom = 0;
    for (size_t i = 0; i < 4; ++i) {
        CGVector3 p;
        corners[i].TransformCoordTo(p, local);
        // The first corner seeds all four bounds; starting from zero would stretch the box to the
        // origin.
        left = i == 0 ? p.x : std::min(left, p.x);
        right = i == 0 ? p.x : std::max(right, p.x);
        top = i == 0 ? p.y : std::min(top, p.y);
        bottom = i == 0 ? p.y : std::max(bottom, p.y);
    }
    if (x < left || x > right || y < top || y > bottom) return false;
    if (z) *z = m_vPos.z;
    return true;
}

// Only shifts the output rectangle. Scale and angle do not enter, so for a scaled or turned object
// the result differs from the area HitTest uses.
bool CGVideoLevelObject::GetRect(CGRect& out, bool world) {
    const CGVector3 at = world ? GetWorldPosition() : m_vPos;
    out = CGRect{m_rcOutput.left + at.x, m_rcOutput.top + at.y, m_rcOutput.right + at.x, m_rcOutput.bottom + at.y,
                 m_rcOutput.z};
    return true;
}

void CGVideoLevelObject::SetResourceContext(CGERenderer* renderer, CGSndManager* sound) {
    m_pRenderer.Assign(renderer);
    m_pSound.Assign(sound);
}

// An open clip is opened again, paused and without textures, unless a load
// has just put it where a saved game left it.
void CGVideoLevelObject::OnLoadResources() {
    if (IsVideoOpen() && !TakeRestoredMark()) {
        // The textures are left to OnRecreateResources or to EnsureTextures on the next play.
        OpenVideo(false);
        return;
    }
    OnRecreateResources(m_pRenderer.Peek(), kDeviceTextures);
}

void CGVideoLevelObject::OnFreeResources(CGERenderer*, int32_t type) {
    // Only the textures go; the clip stays open and keeps its place.
    if (type == kDeviceTextures) ReleaseTextures();
}

void CGVideoLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    // A paused clip gets no textures here, since playing it creates them through EnsureVideoOpen.
    // The m_pOutputTexture test keeps existing ones from being made twice.
    if (!renderer || type != kDeviceTextures || m_pOutputTexture || !IsVideoOpen() || IsVideoPaused()) return;
    CreateTextures();
}

void CGVideoLevelObject::CleanUp() {
    m_vPos = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    m_rcOutput = CGRect{-128.0f, -200.0f, 128.0f, 200.0f, 0.0f};
    m_blVideoAlpha = false;
    m_fPlaybackSpeed = 1.0f;
    m_blLooped = true;
    std::fill(std::begin(m_rcFrameRGB), std::end(m_rcFrameRGB), 0);
    m_nFlags |= EGLevObjFlags_Visible;
    CloseVideo();
    // Needs its own reset because CloseVideo deliberately keeps a waiting position.
    m_PendingPosition.reset();
    m_pRenderer.Release();
    m_pSound.Release();
    CGLevelObject::CleanUp();
}

CGLevelObject* CGVideoLevelObject::Duplicate() {
    auto* copy = new CGVideoLevelObject();
    CopyVideoFieldsTo(*copy);
    // Works only after CopyVideoFieldsTo has handed over the renderer and file name. The play
    // position is not copied, so the duplicate starts from the beginning.
    copy->OpenVideo(false);
    return copy;
}

void CGVideoLevelObject::CopyVideoFieldsTo(CGVideoLevelObject& target) {
    auto* copy = &target;
    copy->CGLevelObject::CopyFrom(this);
    copy->m_strName.Assign(m_strName.GetText());
    // The suffix also separates the end variables: a copy of "intro" signals
    // "intro_clone.OnVideoEnd".
    copy->m_strName.Append(u"_clone");
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    copy->m_blVideoAlpha = m_blVideoAlpha;
    copy->m_blSeparateAlpha = m_blSeparateAlpha;
    copy->m_blBottomAlphaPlace = m_blBottomAlphaPlace;
    copy->m_blLooped = m_blLooped;
    copy->m_fPlaybackSpeed = m_fPlaybackSpeed;
    copy->m_dwColor = m_dwColor;
    copy->m_strVideoFile.Assign(m_strVideoFile.GetText());
    copy->m_rcOutput = m_rcOutput;
    std::copy(std::begin(m_rcFrameRGB), std::end(m_rcFrameRGB), copy->m_rcFrameRGB);
    copy->SetResourceContext(m_pRenderer.Peek(), m_pSound.Peek());
}

// ---- records ----

bool CGVideoLevelObject::TransferFields(CRecordTransfer& t, bool& paused, bool withPaused) {
    // One list serves reading and writing, so its order is the record layout and a changed order
    // breaks existing records. The chain stops at the first failure. Without withPaused the
    // caller's value of paused stays as it was.
    return t.String(m_strName) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
           t.UInt32(m_dwColor) && t.Bool(m_blVideoAlpha) && t.Bool(m_blLooped) && t.Float(m_fPlaybackSpeed) &&
           t.Bool(m_blSeparateAlpha) && t.Bool(m_blBottomAlphaPlace) && t.Rect(m_rcOutput) &&
           t.Int32(m_rcFrameRGB[0]) && t.Int32(m_rcFrameRGB[1]) && t.Int32(m_rcFrameRGB[2]) &&
           t.Int32(m_rcFrameRGB[3]) && t.String(m_strVideoFile) && (!withPaused || t.Bool(paused));
}

bool CGVideoLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    SPlayPosition position = GetPlayPosition();
    // The position is appended only for a clip that has moved from its start, and the version
    // number tells Load whether to expect it.
    CRecordTransfer t = CRecordTransfer::Writer(*file, position.IsUnderWay() ? kUnderWayVersion : kOwnVersion);
    bool paused = IsVideoPaused();
    return t.Version() && TransferFields(t, paused, true) &&
           (!t.From(kUnderWayVersion) || TransferPlayPosition(t, position));
}

bool CGVideoLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    SetResourceContext(renderer, sound);
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Version 1 records have no paused byte, so their clips load paused.
    bool paused = true;
    SPlayPosition position;
    if (!(ReadVersion(t, kUnderWayVersion, u"CGVideoLevelObject::Load()", u"record") &&
          TransferFields(t, paused, t.From(2)) && (!t.From(kUnderWayVersion) || TransferPlayPosition(t, position)))) {
        return false;
    }
    // The order matters: the clip is opened, set running if it was, and only then moved to the
    // saved position, so neither earlier step can undo the restore.
    OpenVideo(loadResources);
    if (!paused) PlayVideo();
    if (t.From(kUnderWayVersion)) RestorePlayPosition(position);
    return true;
}

CGVideoLevelObject::SPlayPosition CGVideoLevelObject::GetPlayPosition() const {
    // A position still waiting for its clip wins over the clip's own state, so saving before the
    // clip could open does not lose it.
    if (m_PendingPosition) return *m_PendingPosition;
    SPlayPosition position;
    position.endSignalled = m_blEndSignalled;
    if (!m_pClip) return position;
    position.time = m_pClip->GetTimer() ? m_pClip->GetTimer()->GetTime() : 0.0f;
    position.loops = m_pClip->GetLoopCount();
    position.clipEnd = m_pClip->IsEnd();
    return position;
}

bool CGVideoLevelObject::TransferPlayPosition(CRecordTransfer& t, SPlayPosition& position) {
    return t.Float(position.time) && t.Int32(position.loops) && t.Bool(position.clipEnd) &&
           t.Bool(position.endSignalled);
}

// Needs an open clip, which ApplyPendingPosition checks.
void CGVideoLevelObject::GoToPlayPosition(const SPlayPosition& position) {
    m_blEndSignalled = position.endSignalled;
    m_pClip->RestorePosition(position.time, position.loops, position.clipEnd);
    // Without this, a clip restored at loop 3 with an old snapshot of 0 would report an end before
    // it had moved.
    m_nLoopCountBefore = m_pClip->GetLoopCount();
    // Lets the next OnLoadResources keep this clip instead of reopening it at the start;
    // AdvanceClip and CloseVideo clear it.
    m_blRestored = true;
    UploadFrame();
}

void CGVideoLevelObject::ApplyPendingPosition() {
    if (!m_PendingPosition || !IsVideoOpen()) return;
    GoToPlayPosition(*m_PendingPosition);
    // Used once: a later reopening starts the clip from its beginning.
    m_PendingPosition.reset();
}

// If the clip is not open, the position waits in m_PendingPosition until an OpenVideo succeeds.
void CGVideoLevelObject::RestorePlayPosition(const SPlayPosition& position) {
    m_PendingPosition = position;
    ApplyPendingPosition();
}

void CGVideoLevelObject::AdvanceClip(float seconds) {
    m_blRestored = false;
    m_pClip->Update(seconds);
}

bool CGVideoLevelObject::ReadVersion(CRecordTransfer& t, int32_t last, const char16_t* where, const char16_t* what) {
    if (!t.Version()) return false;
    // Versions outside 1 to last are refused because their field layout is unknown here.
    if (t.GetVersion() >= 1 && t.GetVersion() <= last) return true;
    GLog_Write(nullptr, u"%s ->> unknown %s version %d", where, what, t.GetVersion());
    return false;
}

bool CGVideoLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    bool paused = IsVideoPaused();
    SPlayPosition position = GetPlayPosition();
    if (!(t.Version() && TransferFields(t, paused, true) && TransferPlayPosition(t, position))) return false;
    // The second stream is optional; when it is not open, the state counts as saved.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    int32_t one = 1;
    return s.Int32(one);
}

bool CGVideoLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                   bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    // Used when no state stream is open: the clip then plays if the second stream is present.
    bool paused = false;
    bool positioned = false;
    SPlayPosition position;
    if (IsOpen(state)) {
        SetResourceContext(renderer, sound);
        CRecordTransfer t = CRecordTransfer::Reader(*state);
        if (!(ReadVersion(t, kStateVersion, u"CGVideoLevelObject::LoadState()", u"state") &&
              TransferFields(t, paused, true))) {
            return false;
        }
        // A version 1 state has no position, so null is passed on and the clip starts again.
        positioned = t.From(2);
        if (positioned && !TransferPlayPosition(t, position)) return false;
    }
    return ResumeFromState(second, loadResources, paused, positioned ? &position : nullptr);
}

bool CGVideoLevelObject::ResumeFromState(CGFile* second, bool createTextures, bool paused,
                                         const SPlayPosition* position) {
    if (IsOpen(second)) {
        CRecordTransfer s = CRecordTransfer::Reader(*second);
        int32_t word = 0;
        // Only the presence of the word counts; its value is not examined.
        if (!s.Int32(word)) return false;
        OpenVideo(createTextures);
        if (!paused) PlayVideo();
    }
    // Comes after opening and playing for the same reason as in Load.
    if (position) RestorePlayPosition(*position);
    return true;
}

// ---- properties ----

struct CGVideoLevelObject::Rows {
    // The angle is stored in radians and edited in degrees: 180 entered is kept as about 3.1416.
    static float Degrees(CGVideoLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    static void SetDegrees(CGVideoLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }
    static CGColor Color(CGVideoLevelObject& o) {
        CGColor color;
        CGColor::FromARGB(color, o.m_dwColor);
        return color;
    }
    static void SetColor(CGVideoLevelObject& o, const CGColor& color) { o.m_dwColor = color.ToARGB(); }
    static bool Reopen(CGVideoLevelObject& o) { return o.OpenVideo(true); }
    template <bool CGVideoLevelObject::*Field>
    static bool Flag(CGVideoLevelObject& o, CEditParamValue& value) {
        value.SetBool(o.*Field);
        return true;
    }
    // Reopens is true for flags that affect the pixel format or the texture layout, which are
    // fixed when a clip opens; looping can be changed on the open clip.
    template <bool CGVideoLevelObject::*Field, bool Reopens>
    static bool SetFlag(CGVideoLevelObject& o, const CEditParamValue& value) {
        o.*Field = value.m_blValue;
        if constexpr (Reopens) {
            o.OpenVideo(true);
        } else {
            o.ApplyPlaybackSettings();
        }
        return true;
    }
    static float Speed(CGVideoLevelObject& o) { return o.m_fPlaybackSpeed; }
    static void SetSpeed(CGVideoLevelObject& o, float speed) {
        // The sign is dropped, so -2 is stored as 2. A zero stays in the field and is handled by
        // TimerSpeed.
        o.m_fPlaybackSpeed = std::fabs(speed);
        o.ApplyPlaybackSettings();
    }
    static bool FrameRect(CGVideoLevelObject& o, CEditParamValue& value) {
        value.SetPixelRect(o.m_rcFrameRGB[0], o.m_rcFrameRGB[1], o.m_rcFrameRGB[2], o.m_rcFrameRGB[3]);
        return true;
    }
    static bool SetFrameRect(CGVideoLevelObject& o, const CEditParamValue& value) {
        std::copy(std::begin(value.m_arrPixelRect), std::end(value.m_arrPixelRect), o.m_rcFrameRGB);
        o.OpenVideo(true);
        return true;
    }
    static bool File(CGVideoLevelObject& o, CEditParamValue& value) {
        value.SetFileName(o.m_strVideoFile.GetText(), nullptr, 0);
        return true;
    }
    static bool SetFile(CGVideoLevelObject& o, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        o.m_strVideoFile.Assign(value.m_strValue);
        o.OpenVideo(true);
        return true;
    }
    static bool Size(CGVideoLevelObject& o, CEditParamValue& value) {
        std::u16string text;
        if (o.IsVideoOpen()) {
            const int32_t w = o.m_pClip->GetWidth(), h = o.m_pClip->GetHeight();
            // A 1280 x 720 clip reads "1280 x 720;   {640 x 360}"; the halves help when entering
            // the frame rectangle of a clip with separate alpha.
            text = Decimal(w) + u" x " + Decimal(h) + u";   {" + Decimal(w / 2) + u" x " + Decimal(h / 2) + u"}";
        }
        value.SetString(text.c_str());
        return true;
    }
    static bool Frames(CGVideoLevelObject& o, CEditParamValue& value) {
        if (!o.IsVideoOpen()) return false;
        value.SetInt(static_cast<int32_t>(o.m_pClip->GetFrameCount()));
        return true;
    }
    static bool Duration(CGVideoLevelObject& o, CEditParamValue& value) {
        if (!o.m_pClip) return false;
        value.SetFloat(o.m_pClip->GetDuration());
        return true;
    }
    static bool Fps(CGVideoLevelObject& o, CEditParamValue& value) {
        if (!o.IsVideoOpen()) return false;
        value.SetInt(o.m_pClip->GetFrameRateNumerator());
        return true;
    }
    static bool Play(CGVideoLevelObject& o) {
        o.EnsureTextures();
        o.PlayVideo();
        return true;
    }
    static bool Pause(CGVideoLevelObject& o) {
        o.PauseVideo();
        return true;
    }
};

const CPropertyRowTable& CGVideoLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGVideoLevelObject>;
    using O = CGVideoLevelObject;
    // Field rows reach a member directly, Access rows convert through a getter and setter, and
    // Custom rows work on the CEditParamValue themselves; Custom rows given no setter are the
    // read-only ones.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Video Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"Rotation Angle Z"),
        R::Access<nEPT_Color, Rows::Color, Rows::SetColor>(u"m_dwColor", u"Color"),
        R::Custom<nEPT_Bool, Rows::Flag<&O::m_blSeparateAlpha>, Rows::SetFlag<&O::m_blSeparateAlpha, true>>(
            u"m_blSeparateAlpha", u"Separate Alpha"),
        R::Custom<nEPT_Bool, Rows::Flag<&O::m_blBottomAlphaPlace>, Rows::SetFlag<&O::m_blBottomAlphaPlace, true>>(
            u"m_blBottomAlphaPlace", u"Bottom Alpha Place"),
        R::Custom<nEPT_PixelRect, Rows::FrameRect, Rows::SetFrameRect>(u"m_rcFrameRGB", u"Frame RGB Rect"),
        R::Custom<nEPT_Bool, Rows::Flag<&O::m_blVideoAlpha>, Rows::SetFlag<&O::m_blVideoAlpha, true>>(
            u"m_blVideoAlpha", u"Video Alpha"),
        R::Custom<nEPT_Bool, Rows::Flag<&O::m_blLooped>, Rows::SetFlag<&O::m_blLooped, false>>(u"m_blLooped",
                                                                                               u"Loop"),
        R::Access<nEPT_Float, Rows::Speed, Rows::SetSpeed>(u"m_fPlaybackSpeed", u"Playback Speed"),
        R::Field<nEPT_Rect, &O::m_rcOutput>(u"m_rcOutput", u"Output Rect"),
        R::Custom<nEPT_FileName, Rows::File, Rows::SetFile>(u"m_strVideoFile", u"Video File"),
        R::Custom<nEPT_String, Rows::Size>(u"m_strVideoFile_size", u"Video size [Read Only]"),
        R::Custom<nEPT_Int, Rows::Frames>(u"m_nFramesCount", u"Frames Count [Read Only]"),
        R::Custom<nEPT_Float, Rows::Duration>(u"m_fDuration", u"Duration [Read Only]"),
        R::Custom<nEPT_Int, Rows::Fps>(u"m_nFPS", u"FPS [Read Only]"),
        R::Command<Rows::Play>(u"cmpPlay", u"Play"),
        R::Command<Rows::Pause>(u"cmpPause", u"Pause"),
        R::End(u"__Video Object"),
    };
    // Both arrays are static, so the returned reference stays valid after the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
