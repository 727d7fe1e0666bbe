// The dialog player: strings shown in turn with their voices and videos.
#include "objects/CGDialogPlayerLevelObject.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "foundation/WaitBounds.h"
#include "objects/ScriptedEventArrays.h"
#include "objects/SecondStateStream.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicVM.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSoundEvent.h"
#include "scene/IGVideoPlayback.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Visible and WantTU are also in the available set below, so Start can raise them again after
// something has cleared them.
constexpr uint32_t kDialogPlayerOwnFlags =
    EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_WantTU | EGLevObjFlags_WantUI;
// Start clears these bits and Finish raises them, in both cases masked by m_nAvailableFlags, so a
// completion bit the object does not offer is left alone.
constexpr uint32_t kDoneFlags = kLevObjCompletionFlags;

// The result carries the reference it was created with. The caller has to Adopt it, or the event
// leaks.
CGChanelDataEvent* NewTextEvent() {
    auto* event = new CGChanelDataEvent();
    event->m_pChanelData.Adopt(new CGCmdStringChanelData());
    return event;
}

bool IsOneOf(const CGString& text, const char16_t* a, const char16_t* b) {
    return Str_ICompare(text.GetText(), a) == 0 || Str_ICompare(text.GetText(), b) == 0;
}

}  // namespace

// Both arrays exist from construction, so a new string has somewhere to put events before any
// record is read into it.
CGDlgString::CGDlgString() {
    m_pOnStartEvents.Adopt(new CGEventArray());
    m_pOnEndEvents.Adopt(new CGEventArray());
}

// One routine serves reading and writing, so the order of these calls is the record format. A
// version 1 record has neither the video name nor the click target, and both members then keep the
// values they had. The video name stands between the voice and the event arrays, so its version
// test cannot be moved to the end.
bool CGDlgString::Transfer(CRecordTransfer& t) {
    t.Version();
    t.Float(m_fShowDelay);
    t.String(m_strMsg);
    t.String(m_strVoiceID);
    if (t.Ok() && t.From(2)) t.String(m_strVideoLOID);
    EventArray_TransferOptional(t, m_pOnStartEvents);
    EventArray_TransferOptional(t, m_pOnEndEvents);
    if (t.Ok() && t.From(3)) t.Int32(m_nNextStringOnClick);
    return t.Ok();
}

bool CGDlgString::Write(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGDlgString::Read(CGFile* file) {
    if (!IsOpen(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

// Duplicate writes into the two event arrays of a fresh object without testing them for null, so
// they must be created here.
CGDialogPlayerLevelObject::CGDialogPlayerLevelObject() : CGLevelObject(EGLevObjCLSID_DialogPlayer) {
    m_nFlags = kDialogPlayerOwnFlags;
    m_nAvailableFlags = kDialogPlayerOwnFlags | EGLevObjFlags_AutoLogic;
    m_nInventoryCategory = 4;
    SetName(u"dialog_");
    m_pOnStartEvents.Adopt(new CGEventArray());
    m_pOnEndEvents.Adopt(new CGEventArray());
    m_pChanelDataEvent.Adopt(NewTextEvent());
    m_pSndPalette.Adopt(new CGSoundPalette());
}

// The call is qualified because virtual dispatch in a destructor stops at this class anyway. It
// may be the second clean-up of the same object, which is why CleanUp tests its pointers.
CGDialogPlayerLevelObject::~CGDialogPlayerLevelObject() { CGDialogPlayerLevelObject::CleanUp(); }

// Gives a borrowed pointer, or null while the index is outside the array: -1 before the first
// string, or the count once the last one is past. GetAt hands out a counted reference, which is
// given back at once, so the pointer is good only while the array holds the string. Callers that
// run events take a reference of their own.
CGDlgString* CGDialogPlayerLevelObject::Current() const {
    if (m_nCurString < 0 || m_nCurString >= m_arrStrings.GetCount()) return nullptr;
    CGDlgString* line = m_arrStrings.GetAt(m_nCurString);
    if (line) line->Release();  // the array keeps it alive
    return line;
}

// The video is looked up by name in the frame on each call, so no pointer to it is kept between
// strings. A null string is accepted, which lets Finish pass Current() unchecked.
void CGDialogPlayerLevelObject::StartVideo(CGDlgString* line, bool start) {
    if (!line || !line->m_strVideoLOID.IsNotEmpty()) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    CGCountedRef<CGLevelObject> found;
    found.Adopt(frame->FindChildByName(line->m_strVideoLOID.GetText()));
    IGVideoPlayback* video = VideoPlayback_Of(found.Peek());
    if (!video) return;
    if (!start) {
        video->Stop();
        return;
    }
    // Rewinding first makes a string that is shown a second time begin its video from the start.
    video->Rewind();
    video->Play();
}

// Serves both the strings' own voices and the play command of a sound event, so the music setting
// governs both.
void CGDialogPlayerLevelObject::PlayVoice(const char16_t* id) {
    if (!m_pSndPalette) return;
    if (m_blMusicContent) {
        m_pSndPalette->PlayExclusive(id);
        return;
    }
    m_pSndPalette->Play(id);
}

// The text goes into the command-string channel's command; the player
// clears the processed mark of its own event so that it can send it again.
void CGDialogPlayerLevelObject::SendText(const char16_t* text) {
    if (!m_pChanelDataEvent) return;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    if (!frame) return;
    CGCountedRef<CGLogicVM> machine;
    machine.Adopt(GetLogicVMRef());
    if (!machine) return;
    CGChanelData* channel = m_pChanelDataEvent->m_pChanelData.Peek();
    // The kind is tested before the static_cast because the event can be loaded or edited. With
    // another kind of channel the event is still sent, but without the text.
    if (channel && channel->GetKind() == CGChanelData::kCmdString) {
        static_cast<CGCmdStringChanelData*>(channel)->m_strCmd.Assign(text);
    }
    m_pChanelDataEvent->SetProcessed(false);
    machine->SendEvent(m_pChanelDataEvent.Peek(), frame.Peek());
}

// Puts the player back before its first string. Nothing is shown yet: Update counts the prologue
// delay and then calls Next.
void CGDialogPlayerLevelObject::Start() {
    m_fTimer = 0.0f;
    // The old flags are kept so that OnFlagsChanged gets just the differences: bits now set that
    // were not, then bits now clear that were set. A completion bit left by an earlier run appears
    // in the second argument.
    const uint32_t before = m_nFlags;
    m_nFlags = (m_nFlags | (m_nAvailableFlags & (EGLevObjFlags_WantTU | EGLevObjFlags_Visible))) &
               ~(m_nAvailableFlags & kDoneFlags);
    m_nState = kPrologue;
    // Next adds 1 before it looks up the string, so -1 makes string 0 the first one shown.
    m_nCurString = -1;
    OnFlagsChanged(m_nFlags & ~before, before & ~m_nFlags);
    ClearText();
    // The events run last, when the state and index are already reset. An event that skips the
    // dialog therefore finishes it, and nothing here overwrites that.
    ScriptedEvents_Run(*this, m_pOnStartEvents.Peek());
}

// Leaves the current string and shows another. Past the end it returns false and does not finish
// the dialog itself: with three strings and index 2 the index becomes 3, Current gives null, and
// the next Update in kShowing calls Finish.
bool CGDialogPlayerLevelObject::Next(bool byClick) {
    int32_t target = -1;
    if (CGDlgString* line = Current()) {
        target = line->m_nNextStringOnClick;
        StartVideo(line, false);
    }
    // The string's own target counts only for a click, and -1 means it has none. If string 0 names
    // 4, a click leads to 4 while running out leads to 1. A target outside the array gives no
    // current string, which leads to the end of the dialog.
    m_nCurString = byClick && target != -1 ? target : Math_AddWrapped(m_nCurString, 1);
    CGDlgString* line = Current();
    if (!line) return false;
    // Sending the text and running the start events can reach code that changes the array, so the
    // string is held until this method returns.
    CGCountedRef<CGDlgString> hold(line);
    m_fTimer = 0.0f;
    // Set before the text is sent and the events run, so that a start event which skips the dialog
    // is not undone by a later assignment.
    m_nState = kShowing;
    SendText(line->m_strMsg.GetText());
    if (line->m_strVoiceID.IsNotEmpty()) PlayVoice(line->m_strVoiceID.GetText());
    StartVideo(line, true);
    ScriptedEvents_Run(*this, line->m_pOnStartEvents.Peek());
    return true;
}

// Ends the dialog from whatever state it is in, even one that was not started. The order is:
// silence and clear, run the end events, then raise the completion flags.
void CGDialogPlayerLevelObject::Finish() {
    if (m_nState == kFinished) return;
    StartVideo(Current(), false);
    if (m_pSndPalette) m_pSndPalette->Stop(nullptr);
    ClearText();
    m_fTimer = 0.0f;
    // Set before the end events run. An end event that asks for a skip then meets the test at the
    // top and does not run the events a second time.
    m_nState = kFinished;
    ScriptedEvents_Run(*this, m_pOnEndEvents.Peek());
    // Taken after the end events, so flag changes they made are not reported again here. This step
    // only raises bits, hence the 0 for cleared ones.
    const uint32_t before = m_nFlags;
    m_nFlags |= m_nAvailableFlags & kDoneFlags;
    OnFlagsChanged(m_nFlags & ~before, 0);
}

// A line waits for its voice when it names one and the palette's entry
// does not loop (a voice the palette lacks does not play: it has ended).
bool CGDialogPlayerLevelObject::VoiceTimes(const CGDlgString& line) const {
    if (!m_pSndPalette || !line.m_strVoiceID.IsNotEmpty()) return false;
    CGCountedRef<CGSoundCPI> voice;
    voice.Adopt(m_pSndPalette->FindByName(line.m_strVoiceID.GetText()));
    // A looping voice gives false because waiting for its end would hold the string forever. A
    // missing entry gives true, and LineEnd then finds it not playing and ends the string.
    return !voice || !(voice->GetSndFlags() & kSndCPI_PlayLooping);
}

// Whether a click can reach the player: it takes clicks, its click area
// holds a point of the design screen (tested the way HitTest tests a point)
// and its frame's click road reaches it (not through a container).
bool CGDialogPlayerLevelObject::ClicksReach() {
    constexpr uint32_t kTakesClicks = EGLevObjFlags_WantUI | EGLevObjFlags_Enable;
    // Compared with the whole mask, since having just one of the two flags is not enough.
    if ((m_nFlags & kTakesClicks) != kTakesClicks) return false;
    const CGRect& r = m_rcClick;
    // The comparisons are strict because HitTest counts the edges as inside. An area with left
    // equal to right can still be hit, and one whose right edge is 0 still touches the screen at x
    // = 0.
    const bool empty = r.left > r.right || r.top > r.bottom;
    const bool offScreen = r.right < 0.0f || r.bottom < 0.0f || r.left > kDesignWidth || r.top > kDesignHeight;
    if (empty || offScreen) return false;
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    return frame && frame->IsOnClickRoad(this);
}

// Its show time when it has one (the longest delay at most); else the end
// of its voice. A line neither can end waits for a click or a command. A
// line no click can reach ends after the longest delay: as its voice's end
// would end it, or as a click would when it has no voice to wait for.
CGDialogPlayerLevelObject::ELineEnd CGDialogPlayerLevelObject::LineEnd(const CGDlgString& line) {
    // A show time outranks the voice: with a delay of 2 seconds and a voice of 5, the string ends
    // after 2.
    if (line.m_fShowDelay > 0.0f) {
        return m_fTimer >= Wait_CappedDelay(line.m_fShowDelay) ? ELineEnd::kByItself : ELineEnd::kNotYet;
    }
    const bool voiced = VoiceTimes(line);
    // VoiceTimes returns true only when there is a palette, so the pointer needs no test of its
    // own here.
    if (voiced && !m_pSndPalette->IsPlaying(line.m_strVoiceID.GetText())) return ELineEnd::kByItself;
    if (m_fTimer < kWaitLongestDelay || ClicksReach()) return ELineEnd::kNotYet;
    // The two answers take different roads in Update. kByItself runs the string's end events and
    // the margin, while kAsClicked goes straight to Next(true) and so follows the click target.
    return voiced ? ELineEnd::kByItself : ELineEnd::kAsClicked;
}

// Drives the dialog by time: prologue, string, margin, string and so on. While the object is
// invisible the timer stands still, so a hidden dialog resumes where it stopped.
bool CGDialogPlayerLevelObject::Update(int32_t frameId, float seconds) {
    const bool result = CGLevelObject::Update(frameId, seconds);
    if (result || !(m_nFlags & EGLevObjFlags_Visible)) return result;
    m_fTimer += seconds;
    switch (m_nState) {
        case kPrologue:
        case kMargin:
            if (m_fTimer >= Wait_CappedDelay(m_nState == kPrologue ? m_fPrologueDelay : m_fMarginDelay)) {
                m_fTimer = 0.0f;
                // Next leaves the state alone when no string is left, so kShowing has to be set
                // first. Otherwise a margin after the last string would start over instead of
                // reaching the Finish below.
                m_nState = kShowing;
                Next(false);
            }
            break;
        case kShowing: {
            CGDlgString* line = Current();
            // Reached when the last Next went past the end, or when the array is empty.
            if (!line) {
                Finish();
                break;
            }
            // The string's end events may change the array, and the string is still used after
            // them to stop its video.
            CGCountedRef<CGDlgString> hold(line);
            const ELineEnd end = LineEnd(*line);
            if (end == ELineEnd::kNotYet) break;
            if (end == ELineEnd::kAsClicked) {
                Next(true);
                break;
            }
            m_fTimer = 0.0f;
            ScriptedEvents_Run(*this, line->m_pOnEndEvents.Peek());
            // With a margin the text and video go away now and the next string comes after the
            // delay. Without one the next string follows in this same update, and Next stops the
            // old video.
            if (m_fMarginDelay > 0.0f) {
                m_nState = kMargin;
                ClearText();
                StartVideo(line, false);
            } else {
                Next(false);
            }
            break;
        }
        // A dialog not started or already finished has nothing to time.
        default:
            break;
    }
    return result;
}

// Three kinds of event are handled here and do not reach the base class, even when the cast fails.
// Everything else goes to the base.
void CGDialogPlayerLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    switch (event->GetKind()) {
        case EGLEID_CmdEvent:
            if (auto* command = dynamic_cast<CGCmdEvent*>(event)) {
                if (command->m_nCmdID == EGCEC_DoSkip) Finish();
                // Marked as processed whatever the command was, though only the skip has an
                // effect.
                event->SetProcessed(true);
            }
            return;
        case EGLEID_SoundEvent:
            if (auto* sound = dynamic_cast<CGSoundEvent*>(event); sound && m_pSndPalette) {
                if (sound->m_nCmdID == CGSoundEvent::kCmdPlay) {
                    PlayVoice(sound->m_strSoundID.GetText());
                } else if (sound->m_nCmdID == CGSoundEvent::kCmdStop) {
                    m_pSndPalette->Stop(sound->m_strSoundID.GetText());
                } else {
                    // Sound commands other than play and stop stay unprocessed, so they can still
                    // be handled elsewhere.
                    return;
                }
                event->SetProcessed(true);
            }
            return;
        case EGLEID_CmdStringEvent:
            if (auto* command = dynamic_cast<CGCmdStringEvent*>(event)) {
                const CGString& text = command->m_strCmdID;
                // A command without text ends the dialog, just as the skip names do.
                if (!text.IsNotEmpty() || IsOneOf(text, u"skip_btn", u"btn_skip")) {
                    Finish();
                } else if (IsOneOf(text, u"next", u"btn_next")) {
                    Next(true);
                } else if (IsOneOf(text, u"start", u"btn_start")) {
                    Start();
                }
                // Unknown texts are marked as processed too.
                event->SetProcessed(true);
            }
            return;
        default:
            CGLevelObject::ExecuteEvent(event);
    }
}

// Returning false before the start and after the end leaves the click unused. In the prologue a
// click shows the first string at once. In a margin the string that just ended is still current,
// so its click target applies.
bool CGDialogPlayerLevelObject::OnMouseLBtnDown(float, float, uint32_t) {
    if (m_nState == kNotStarted || m_nState == kFinished) return false;
    Next(true);
    return true;
}

// All four edges count as inside. The depth is written only on a hit, and z may be null.
bool CGDialogPlayerLevelObject::HitTest(float x, float y, float* z) {
    if (x < m_rcClick.left || x > m_rcClick.right || y < m_rcClick.top || y > m_rcClick.bottom) return false;
    if (z) *z = m_rcClick.z;
    return true;
}

// The area is stored relative to the object; the world form adds the object's world position to
// it, depth included.
bool CGDialogPlayerLevelObject::GetRect(CGRect& rect, bool world) {
    rect = m_rcClick;
    if (!world) return true;
    const CGVector3 at = GetWorldPosition();
    rect.left += at.x;
    rect.right += at.x;
    rect.top += at.y;
    rect.bottom += at.y;
    rect.z += at.z;
    return true;
}

void CGDialogPlayerLevelObject::Pause() {
    if (m_pSndPalette) m_pSndPalette->PauseAll();
}

void CGDialogPlayerLevelObject::Resume() {
    if (m_pSndPalette) m_pSndPalette->ResumeAll();
}

void CGDialogPlayerLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    if (m_pSndPalette) m_pSndPalette->SetManager(sound);
}

// The event arrays and the palette are emptied but kept, so the object can be filled again
// afterwards. The base class is cleaned last.
void CGDialogPlayerLevelObject::CleanUp() {
    m_arrStrings.Free();
    if (m_pOnStartEvents) m_pOnStartEvents->RemoveAll();
    if (m_pOnEndEvents) m_pOnEndEvents->RemoveAll();
    if (m_pSndPalette) m_pSndPalette->Clear();
    CGLevelObject::CleanUp();
}

CGLevelObject* CGDialogPlayerLevelObject::Duplicate() {
    auto* copy = new CGDialogPlayerLevelObject();
    copy->m_strName.Assign(m_strName);
    copy->m_strName.Append(u"_clone");
    if (m_pOnStartEvents) copy->m_pOnStartEvents->CopyFrom(m_pOnStartEvents.Peek());
    if (m_pOnEndEvents) copy->m_pOnEndEvents->CopyFrom(m_pOnEndEvents.Peek());
    copy->m_fPrologueDelay = m_fPrologueDelay;
    copy->m_fMarginDelay = m_fMarginDelay;
    copy->m_rcClick = m_rcClick;
    copy->m_blOnClickSendNext = m_blOnClickSendNext;
    // The event made by the constructor is dropped first, so that a source without an event gives
    // a copy without one.
    copy->m_pChanelDataEvent.Release();
    if (m_pChanelDataEvent)
        copy->m_pChanelDataEvent.Adopt(static_cast<CGChanelDataEvent*>(m_pChanelDataEvent->Clone()));
    copy->m_blMusicContent = m_blMusicContent;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

// The twenty items of the record; the prologue delay comes last (version
// 2 on, and always in the saved state). Strings are counted against the
// bytes left; a string whose present flag is 0 is skipped.
bool CGDialogPlayerLevelObject::Transfer(CRecordTransfer& t, CGSndManager* sound, bool state) {
    t.Version();
    t.String(m_strName);
    t.Float(m_fMarginDelay);
    t.Float(m_fTimer);
    t.Int32(m_nCurString);
    // A state outside the known ones would match no timed case in Update and leave the dialog
    // stuck, so the read is failed instead. The failure is picked up by the Ok test after the
    // event arrays.
    if (t.Int32(m_nState) && t.IsReading() && !IsKnownState(m_nState)) {
        GLog_Write(nullptr, u"CGDialogPlayerLevelObject ->> \"%s\": state %d is none of a dialog's",
                   m_strName.GetText(), m_nState);
        t.Check(false);
    }
    t.Rect(m_rcClick);
    t.Bool(m_blOnClickSendNext);
    EventArray_TransferOptional(t, m_pOnStartEvents);
    EventArray_TransferOptional(t, m_pOnEndEvents);
    if (!t.Ok()) return false;
    if (t.IsWriting()) {
        int32_t count = m_arrStrings.GetCount();
        if (!t.Int32(count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            CGCountedRef<CGDlgString> line;
            line.Adopt(m_arrStrings.GetAt(i));
            int32_t present = 1;
            if (!t.Int32(present) || !line->Write(&t.File())) return false;
        }
    } else {
        int32_t count = 0;
        // Each entry takes at least the 4 bytes of its present flag, which bounds the count: with
        // 40 bytes left, no more than 10 entries can be there. A damaged count is refused before
        // the loop starts.
        if (!t.Count(count, 4)) return false;
        // Strings are gathered in a local array and moved over only when all were read, so a
        // failure halfway leaves the old strings in place.
        CGRefArray<CGDlgString> read(8);
        for (int32_t i = 0; i < count; ++i) {
            int32_t present = 0;
            if (!t.Int32(present)) return false;
            if (!present) continue;
            CGCountedRef<CGDlgString> line;
            line.Adopt(new CGDlgString());
            if (!line->Read(&t.File()) || !read.Add(line.Peek())) return false;
        }
        m_arrStrings = std::move(read);
    }
    bool hasEvent = static_cast<bool>(m_pChanelDataEvent);
    t.Optional(hasEvent, [&] {
        if (t.IsWriting()) return m_pChanelDataEvent->Write(&t.File());
        // The kind word stands before the event's own record. It has to be consumed, but its value
        // is not used, because this event has just one class.
        int32_t kind = 0;
        if (!t.Int32(kind)) return false;
        if (!m_pChanelDataEvent) m_pChanelDataEvent.Adopt(NewTextEvent());
        return m_pChanelDataEvent->Read(&t.File());
    });
    t.Bool(m_blMusicContent);
    bool hasPalette = static_cast<bool>(m_pSndPalette);
    t.Optional(hasPalette, [&] {
        if (t.IsWriting()) return m_pSndPalette->Save(&t.File());
        // An existing palette is emptied first, so loaded sounds do not join those already there.
        if (m_pSndPalette) {
            m_pSndPalette->Clear();
        } else {
            m_pSndPalette.Adopt(new CGSoundPalette());
        }
        // Voices saved playing are not started again by a load.
        return m_pSndPalette->LoadWithoutResuming(&t.File(), sound);
    });
    // Saved states are numbered separately from level records, so the version test says nothing
    // about them and the flag decides. A version 1 level record ends before this value and leaves
    // the delay as it was.
    if (t.Ok() && (state || t.From(2))) t.Float(m_fPrologueDelay);
    if (!t.Ok()) return false;
    if (!t.IsWriting() && m_pSndPalette) m_pSndPalette->SetManager(sound);
    return true;
}

// The base class writes its record first and this class follows with its own version. Load has to
// read them in the same order.
bool CGDialogPlayerLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, false);
}

bool CGDialogPlayerLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, sound, false);
}

// The dialog's data goes to the first stream only; the second gets just what SecondState_Write
// puts there, and LoadState reads it back last.
bool CGDialogPlayerLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    if (!Transfer(t, nullptr, true)) return false;
    return SecondState_Write(second, kStateVersion);
}

bool CGDialogPlayerLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                          CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!Transfer(t, sound, true)) return false;
    return SecondState_Read(second);
}

// Builds the text in a member so that the returned pointer outlives the call; it holds until the
// next call. Message "Hi", voice "v1" and video "clip" give "Hi -> v1 -> clip".
const char16_t* CGDlgString::GetDisplaySuffix() {
    m_strSuffix.Assign(m_strMsg.GetText());
    m_strSuffix.Append(u" -> ");
    m_strSuffix.Append(m_strVoiceID.GetText());
    m_strSuffix.Append(u" -> ");
    m_strSuffix.Append(m_strVideoLOID.GetText());
    return m_strSuffix.GetText();
}

namespace {
// A null name gives false, so the array methods below pass it on to the base class.
bool IsStrings(const char16_t* name) { return name && Str_Compare(name, u"m_arrStrings") == 0; }
}  // namespace

int32_t CGDialogPlayerLevelObject::GetArrayElementType(const char16_t* name) {
    return IsStrings(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGDialogPlayerLevelObject::GetArraySize(const char16_t* name) {
    return IsStrings(name) ? m_arrStrings.GetCount() : CGLevelObject::GetArraySize(name);
}

bool CGDialogPlayerLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsStrings(name)) return CGLevelObject::GetArrayElement(name, index, value);
    CGCountedRef<CGDlgString> line;
    line.Adopt(m_arrStrings.GetAt(index));
    if (!line) return false;
    value.SetObjectRef(line.Peek());
    return true;
}

// Returns the index of the new string, or -1 when it could not be added. The local reference ends
// with this call, and the array's own keeps the string alive.
int32_t CGDialogPlayerLevelObject::AddNewArrayElement(const char16_t* name) {
    if (!IsStrings(name)) return CGLevelObject::AddNewArrayElement(name);
    CGCountedRef<CGDlgString> line;
    line.Adopt(new CGDlgString());
    return m_arrStrings.Add(line.Peek()) ? m_arrStrings.GetCount() - 1 : -1;
}

bool CGDialogPlayerLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsStrings(name) ? m_arrStrings.RemoveAt(index) : CGLevelObject::RemoveArrayElement(name, index);
}

bool CGDialogPlayerLevelObject::ClearArray(const char16_t* name) {
    if (!IsStrings(name)) return CGLevelObject::ClearArray(name);
    m_arrStrings.RemoveAll();
    return true;
}

bool CGDialogPlayerLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsStrings(name) ? m_arrStrings.Swap(i, j) : CGLevelObject::SwapArrayElements(name, i, j);
}

// Adapters between the property rows and the members. Being nested, the struct may use the
// player's private methods.
struct CGDialogPlayerLevelObject::Rows {
    using O = CGDialogPlayerLevelObject;
    template <auto Field>
    static bool GetRef(O& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Field).Peek());
        return true;
    }
    static bool Init(O& o) {
        o.Start();
        return true;
    }
    // Acts as a click would, so the current string's click target is followed. The command reports
    // success even when no string was left to show.
    static bool DoNext(O& o) {
        o.Next(true);
        return true;
    }
    static bool DoSkip(O& o) {
        o.Finish();
        return true;
    }
};

const CPropertyRowTable& CGDialogPlayerLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGDialogPlayerLevelObject>;
    using O = CGDialogPlayerLevelObject;
    // The rows are static because the returned table, which is built from them, outlives the call.
    // The strings' row has no accessor of its own: the array methods above serve it, and they
    // recognise it by the same name.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Dialog Level Object"),
        R::Field<nEPT_Float, &O::m_fPrologueDelay>(u"m_fPrologueDelay", u"Prologue Delay"),
        R::Field<nEPT_Float, &O::m_fMarginDelay>(u"m_fMarginDelay", u"Margin Delay"),
        R::Field<nEPT_Rect, &O::m_rcClick>(u"m_rcClick", u"rcClick"),
        R::Field<nEPT_Bool, &O::m_blOnClickSendNext>(u"m_blOnClickSendNext", u"OnClick do Next"),
        R::Custom<nEPT_Object, Rows::GetRef<&O::m_pOnStartEvents>>(u"m_pOnStartEvents", u"OnStart Events"),
        R::Custom<nEPT_Object, Rows::GetRef<&O::m_pOnEndEvents>>(u"m_pOnEndEvents", u"OnEnd Events"),
        R::Custom<nEPT_Object, Rows::GetRef<&O::m_pChanelDataEvent>>(u"m_pChanelDataEvent", u"Send Data"),
        R::Field<nEPT_Bool, &O::m_blMusicContent>(u"m_blMusicContent", u"Music"),
        R::Custom<nEPT_Object, Rows::GetRef<&O::m_pSndPalette>>(u"m_pSndPalette", u"Snd Palette"),
        R::Plain(u"m_arrStrings", nEPT_Array, u"Strings array"),
        R::Command<Rows::Init>(u"m_btnInit", u"Init"),
        R::Command<Rows::DoNext>(u"m_btnNext", u"Next"),
        R::Command<Rows::DoSkip>(u"m_btnSkip", u"Skip"),
        R::End(u"__Dialog Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The same reference getter for the rows of a single string, instantiated once for each event
// array.
struct CGDlgStringRows {
    using O = CGDlgString;
    template <auto Field>
    static bool GetRef(O& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Field).Peek());
        return true;
    }
};

const CPropertyRowTable& CGDlgString::GetPropertyRows() {
    using R = TPropertyRows<CGDlgString>;
    using O = CGDlgString;
    // The display suffix has no row, since GetDisplaySuffix rebuilds it from the message, voice
    // and video each time.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Float, &O::m_fShowDelay>(u"m_fShowDelay", u"Show Delay"),
        R::Field<nEPT_String, &O::m_strMsg>(u"m_strMsg", u"Message"),
        R::Field<nEPT_String, &O::m_strVoiceID>(u"m_strVoiceID", u"Sound ID"),
        R::Field<nEPT_String, &O::m_strVideoLOID>(u"m_strVideoLOID", u"Video LOID"),
        R::Field<nEPT_Int, &O::m_nNextStringOnClick>(u"m_nNextStringOnClick", u"NextStringOnClick"),
        R::Custom<nEPT_Object, CGDlgStringRows::GetRef<&O::m_pOnStartEvents>>(u"m_pOnStartEvents",
                                                                             u"OnStart Events"),
        R::Custom<nEPT_Object, CGDlgStringRows::GetRef<&O::m_pOnEndEvents>>(u"m_pOnEndEvents", u"OnEnd Events"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
