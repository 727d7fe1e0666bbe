// The animation's playing state: frames, stepping with the flags, markers,
// sounds, rewinding, copies and clearing.
#include "effects/sprites/CGSpriteAnimation.h"

#include <algorithm>
#include <cmath>

#include "audio/CGSndCmdArray.h"
#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "foundation/GLog.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Plays a list of frames over time. The host passes elapsed seconds to Update(), which visits the
// current frame, takes its delay off m_fFrameTime and steps on until the remaining time no longer
// covers a delay. m_nFlags decides direction, looping and pause, while marks kept on the frames
// stop a taken marker or a finished sound from being raised again during the same stay. Rewind()
// restarts a run that ended paused. Clear() empties the object and is also what the destructor
// runs.
CGSpriteAnimation::CGSpriteAnimation() = default;

CGSpriteAnimation::~CGSpriteAnimation() { Clear(); }

CGSpriteAnimFrame* CGSpriteAnimation::PeekFrame(int32_t index) const {
    CGSpriteAnimFrame* const* slot = m_arrFrames.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

bool CGSpriteAnimation::AddFrame(CGSpriteAnimFrame* frame) { return m_arrFrames.Add(frame); }

void CGSpriteAnimation::VisitFrame(CGSpriteAnimFrame* frame, bool& result, SpriteFrameMarkerCallback callback,
                                   void* hostData) {
    // An untaken marker is reported again on each update spent on its frame. The callback runs
    // while m_nCurrentFrame is still this frame, so TakeFrameMarker() called from it finds the
    // right marker.
    if (frame->HasMarker() && !frame->m_blMarkerTaken) {
        result = true;
        if (callback) callback(hostData);
    }
    CGSndCmdArray* commands = frame->PeekSndCmd();
    if (commands && !frame->m_blSoundsDone) {
        if (m_pArrSndPalette) {
            CGSndCmdArray::RunOnPalette(m_pArrSndPalette, commands);
        } else {
            CGSndCmdArray::RunOnSoundManager(commands, m_pSndManager);
        }
        // Update() visits a waiting frame on every call; without this mark its sounds would start
        // again each time.
        frame->m_blSoundsDone = 1;
    }
}

CGSpriteAnimation::EStep CGSpriteAnimation::StepFrame(int32_t& collected) {
    const int32_t count = m_arrFrames.GetCount();
    const bool reversed = (m_nFlags & kFlagPlayReversed) != 0;
    const bool looping = (m_nFlags & kFlagPlayLooping) != 0;
    m_nCurrentFrame += reversed ? -1 : 1;
    const bool passedEnd = reversed ? m_nCurrentFrame < 0 : m_nCurrentFrame >= count;
    if (!passedEnd) {
        // Clears only the flag left by an earlier update. A wrap in this update sits in
        // `collected`, so a later step in the same update cannot erase it before the host sees it.
        if (looping) m_nFlags &= ~kFlagCycleEnded;
        return EStep::Next;
    }
    if (looping) {
        m_nCurrentFrame = reversed ? count - 1 : 0;
        m_fCycleTime = 0.0f;
        collected |= kFlagCycleEnded;
        return EStep::Wrapped;
    }
    // Steps back onto the last frame played, so the index stays valid and that frame remains the
    // current one while paused.
    m_nCurrentFrame = reversed ? 0 : count - 1;
    collected |= kFlagCycleEnded | kFlagPaused;
    return EStep::Ended;
}

// With delays 0.1 and 0.2 and dt 0.25 from a fresh start, frame 0 is passed, 0.15 remains, and
// frame 1 is visited but stays current because 0.15 does not cover 0.2.
bool CGSpriteAnimation::Update(float dt, SpriteFrameMarkerCallback callback, void* hostData) {
    if (m_nFlags & kFlagPaused) return false;
    m_fFrameTime += dt;
    m_fCycleTime += dt;
    bool result = false;
    int32_t collected = 0;
    // Every run of as many steps as there are frames must lower the frame
    // time; a cycle that does not (delays of 0, below 0 or too small to
    // count) would step without end.
    const int32_t window = m_arrFrames.GetCount();
    float windowStartTime = m_fFrameTime;
    int32_t windowSteps = 0;
    int32_t steps = 0;
    for (;;) {
        CGSpriteAnimFrame* frame = m_nCurrentFrame >= 0 ? PeekFrame(m_nCurrentFrame) : nullptr;
        if (!frame) break;
        VisitFrame(frame, result, callback, hostData);
        // Written as a negated comparison so that a NaN delay or frame time also stops the loop.
        if (!(frame->m_fDelay <= m_fFrameTime)) break;
        // The marks are reset on leaving, so the frame raises its marker and sounds again in the
        // next cycle.
        frame->m_blMarkerTaken = 0;
        frame->m_blSoundsDone = 0;
        m_fFrameTime -= frame->m_fDelay;
        const EStep step = StepFrame(collected);
        if (step == EStep::Ended) break;
        // Past the step bound, whole cycles are passed by arithmetic at the
        // next wrap, so the cost of an update does not grow as delays shrink.
        if (++steps >= kMaxStepsPerUpdate && step == EStep::Wrapped && SkipWholeCycles()) {
            windowStartTime = m_fFrameTime;
            windowSteps = 0;
            continue;
        }
        if (++windowSteps < window) continue;
        if (!(m_fFrameTime < windowStartTime)) {
            NoteEmptyCycle();
            break;
        }
        windowStartTime = m_fFrameTime;
        windowSteps = 0;
    }
    m_nFlags |= collected;
    return result;
}

bool CGSpriteAnimation::SkipWholeCycles() {
    // A cycle passes whole only when the frame time covers every delay summed
    // up to each of its frames, in the order of play.
    const bool reversed = (m_nFlags & kFlagPlayReversed) != 0;
    const int32_t count = m_arrFrames.GetCount();
    double length = 0.0;
    double needed = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        // With delays 3 and -1 the cycle length is 2, but 3 is needed to get past the first frame,
        // so `needed` can exceed `length`.
        length += PeekFrame(reversed ? count - 1 - i : i)->m_fDelay;
        needed = std::max(needed, length);
    }
    const double time = m_fFrameTime;
    if (!(length > 0.0) || !std::isfinite(time) || time < needed) return false;
    // For delays 1 and 2 and a time of 10, length and needed are both 3: floor(7 / 3) + 1 = 3
    // cycles are skipped and 1 second remains, too little for another whole cycle.
    const double cycles = std::floor((time - needed) / length) + 1.0;
    m_fFrameTime = static_cast<float>(std::clamp(time - cycles * length, 0.0, time));
    if (!m_blSkipLogged) {
        m_blSkipLogged = 1;
        GLog_Write(nullptr,
                   u"CGSpriteAnimation::Update() ->> \"%s\" passes more than %d frames in one update: "
                   u"%g whole cycles are skipped without their frame events",
                   m_strID.GetText(), kMaxStepsPerUpdate, cycles);
    }
    return true;
}

void CGSpriteAnimation::NoteEmptyCycle() {
    if (m_blEmptyCycleLogged) return;
    m_blEmptyCycleLogged = 1;
    GLog_Write(nullptr, u"CGSpriteAnimation::Update() ->> the frames of \"%s\" take no time: one cycle per update",
               m_strID.GetText());
}

void CGSpriteAnimation::Rewind() {
    m_nFlags &= ~(kFlagPaused | kFlagCycleEnded);
    // A reversed animation of five frames starts at index 4. With no frames it gets -1, which is
    // why Update() tests for a negative index.
    m_nCurrentFrame = (m_nFlags & kFlagPlayReversed) ? m_arrFrames.GetCount() - 1 : 0;
    for (CGSpriteAnimFrame* frame : m_arrFrames) {
        frame->m_blMarkerTaken = 0;
        frame->m_blSoundsDone = 0;
    }
    m_fFrameTime = 0.0f;
    m_fCycleTime = 0.0f;
}

const char16_t* CGSpriteAnimation::TakeFrameMarker(CGVector3* position) {
    CGSpriteAnimFrame* frame = PeekFrame(m_nCurrentFrame);
    if (!frame || !frame->HasMarker()) return nullptr;
    // Stops Update() from reporting the marker until the frame is left or the animation is
    // rewound.
    frame->m_blMarkerTaken = 1;
    if (position) *position = frame->m_vPos + frame->m_vMarkerPos;
    return frame->GetMarkerID();
}

const char16_t* CGSpriteAnimation::GetFrameMarkerID(int32_t index) const {
    CGSpriteAnimFrame* frame = PeekFrame(index);
    return frame && frame->HasMarker() ? frame->GetMarkerID() : nullptr;
}

CGSpriteAnimation* CGSpriteAnimation::Clone() {
    auto* copy = new CGSpriteAnimation();
    copy->m_fCycleTime = m_fCycleTime;
    copy->m_fFrameTime = m_fFrameTime;
    copy->m_nCurrentFrame = m_nCurrentFrame;
    copy->m_nFlags = m_nFlags;
    copy->m_fAlpha = m_fAlpha;
    copy->m_dwColor = m_dwColor;
    copy->CopyGeometryPalette(this);
    for (CGSpriteAnimFrame* frame : m_arrFrames) {
        CGSpriteAnimFrame* frameCopy = frame->Clone();
        copy->AddFrame(frameCopy);
        // AddFrame() took its own reference, so the one from Clone() is given back and the copy's
        // array is the frame's holder.
        frameCopy->Release();
    }
    copy->m_blReady = m_blReady;
    copy->SetSoundManager(m_pSndManager);
    return copy;
}

void CGSpriteAnimation::SetSoundPalette(CGSoundPalette* palette) {
    if (palette == m_pArrSndPalette) return;
    // The new palette is referenced and stored before the old one is released, so the field never
    // points at a released object.
    if (palette) palette->AddRef();
    CGSoundPalette* old = m_pArrSndPalette;
    m_pArrSndPalette = palette;
    if (old) old->Release();
}

void CGSpriteAnimation::SetSoundManager(CGSndManager* manager) {
    if (manager == m_pSndManager) return;
    if (manager) manager->AddRef();
    CGSndManager* old = m_pSndManager;
    m_pSndManager = manager;
    if (old) old->Release();
}

// The id is kept. m_blReady drops to 0, unlike in a new animation, until a load or resource
// creation raises it.
void CGSpriteAnimation::Clear() {
    m_fFrameTime = 0.0f;
    m_fCycleTime = 0.0f;
    m_fAlpha = 1.0f;
    m_blReady = 0;
    m_nFlags = kFlagPlayLooping;
    m_nCurrentFrame = 0;
    m_dwColor = 0xFFFFFFFFu;
    // Empties the frame objects themselves, so anyone else holding a reference to one sees it
    // emptied too.
    for (CGSpriteAnimFrame* frame : m_arrFrames) frame->Clear();
    m_arrFrames.Free();
    ReleaseGeometries();
    if (m_pArrSndPalette) m_pArrSndPalette->Clear();
    SetSoundPalette(nullptr);
    SetSoundManager(nullptr);
}

// Reaches the palette only; without one this does nothing, even if commands were run on
// m_pSndManager.
void CGSpriteAnimation::PauseSounds() {
    if (m_pArrSndPalette) m_pArrSndPalette->PauseAll();
}

void CGSpriteAnimation::ResumeSounds() {
    if (m_pArrSndPalette) m_pArrSndPalette->ResumeAll();
}

}  // namespace KV3
