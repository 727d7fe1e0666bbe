// The sound-sequence game: repeat a sequence of sounds by their numbers.
#include "minigames/tiles/CGGameSoundLevelObject.h"

#include "audio/CGBassSound.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "minigames/common/TGameArrayOps.h"
#include "minigames/tiles/TNumberListRow.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"

namespace KV3 {
namespace {

// Turns incoming commands and elapsed frames into a game of repeating sounds. ExecuteEvent takes
// the player's numbers to JudgeNumber while the state is kListening; Update drives the rest,
// polling for ended sounds, counting down the replay delay or stepping a playback. The judging and
// the playback share m_nSequencePos, so a playback restarts the player's progress at 0. Sounds and
// their playing marks lie in two vectors indexed like the descriptors, which LoadSounds must fill
// before anything can be heard. One Transfer routine serves both reading and writing of level
// records and saved states.
constexpr const char16_t* kReplayText = u"replay";

bool GetDescriptorFile(CGSndDescriptor& descriptor, CEditParamValue& value) {
    static constexpr char16_t kNoFilter[] = u"\0";
    value.SetFileName(descriptor.m_strSndFilename.GetText(), kNoFilter, sizeof(kNoFilter));
    return true;
}

// Changes the name only. The sound already taken for this descriptor stays in the game's vector
// until LoadSounds runs again.
bool SetDescriptorFile(CGSndDescriptor& descriptor, const CEditParamValue& value) {
    descriptor.m_strSndFilename.Assign(value.m_strValue);
    return true;
}

}  // namespace

// ---- Descriptors ----

IElementArray* CGSndDescriptor::FindElementArray(const char16_t* name) {
    if (m_StartArray.Names(name)) return &m_StartArray;
    return m_StopArray.Names(name) ? &m_StopArray : nullptr;
}

// The version goes first and the chain stops at the first field that fails. Read repeats the same
// order by hand, so a field added here must be added there at the same place.
bool CGSndDescriptor::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && t.String(m_strSndFilename) && GameEvents_Transfer(t, m_arrStartEvents) &&
           GameEvents_Transfer(t, m_arrStopEvents);
}

bool CGSndDescriptor::Read(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.String(m_strSndFilename) && GameEvents_Transfer(t, m_arrStartEvents) &&
           GameEvents_Transfer(t, m_arrStopEvents);
}

// The caller receives the reference that new created and has to hand it on or release it. Events
// are cloned, so editing the copy's lists leaves this descriptor's events alone.
CGSndDescriptor* CGSndDescriptor::MakeCopy() const {
    auto* copy = new CGSndDescriptor();
    copy->m_strSndFilename.Assign(m_strSndFilename);
    GameEvents_AppendClones(copy->m_arrStartEvents, m_arrStartEvents);
    GameEvents_AppendClones(copy->m_arrStopEvents, m_arrStopEvents);
    return copy;
}

const CPropertyRowTable& CGSndDescriptor::GetPropertyRows() {
    using O = CGSndDescriptor;
    using R = TPropertyRows<O>;
    // The two array rows carry the same names that FindElementArray answers to; renaming one side
    // alone would leave the list without its element array.
    static constexpr SPropertyRow kRows[] = {
        R::Custom<nEPT_FileName, &GetDescriptorFile, &SetDescriptorFile>(u"m_strSndFilename", u"Sound filename"),
        R::Plain(u"m_arrStartEvents", nEPT_Array, u"Start sound events"),
        R::Plain(u"m_arrStopEvents", nEPT_Array, u"Stop sound events"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Game ----

CGGameSoundLevelObject::CGGameSoundLevelObject()
    : CGMiniGameLevelObject(20, u"game_snd_", kFlags, kAvailableFlags, {}) {}

CGGameSoundLevelObject::~CGGameSoundLevelObject() {
    CGGameSoundLevelObject::CleanUp();
    m_arrSounds.clear();
}

void CGGameSoundLevelObject::CleanUp() {
    CleanUpKeepingFlags();
    DropSound(m_pWrongSound);
    DropContexts();
}

void CGGameSoundLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    CGMiniGameLevelObject::SetResourceContext(nullptr, sound);
}

bool CGGameSoundLevelObject::RunEvents(const CGRefArray<CGEvent>& events) { return GameEvents_Run(*this, events); }

CGSndDescriptor* CGGameSoundLevelObject::DescriptorAt(int32_t n) const {
    if (n < 0 || n >= m_arrSndStates.GetCount()) return nullptr;
    return m_arrSndStates.GetItems()[n];
}

// Null covers both a number outside the vector and an entry left empty by LoadSounds, so callers
// need a single test before playing.
CGBassSound* CGGameSoundLevelObject::SoundAt(int32_t n) const {
    if (n < 0 || static_cast<size_t>(n) >= m_arrSounds.size()) return nullptr;
    return m_arrSounds[static_cast<size_t>(n)].Peek();
}

void CGGameSoundLevelObject::RunStartEvents(int32_t n) {
    if (CGSndDescriptor* descriptor = DescriptorAt(n)) RunEvents(descriptor->m_arrStartEvents);
}

void CGGameSoundLevelObject::RunStopEvents(int32_t n) {
    if (CGSndDescriptor* descriptor = DescriptorAt(n)) RunEvents(descriptor->m_arrStopEvents);
}

void CGGameSoundLevelObject::LoadSounds() {
    m_arrSounds.clear();
    m_arrSoundPlaying.clear();
    for (CGSndDescriptor* descriptor : m_arrSndStates) {
        CGCountedRef<CGBassSound> sound;
        LoadSound(sound, descriptor->m_strSndFilename);
        // A sound whose file did not load leaves its entry empty.
        if (sound && !(sound->GetLength() > 0.0f)) sound.Release();
        // An empty entry is still pushed, because a number is used directly as an index. If the
        // second of three files fails, number 2 must go on meaning the third sound.
        m_arrSounds.push_back(std::move(sound));
        m_arrSoundPlaying.push_back(0);
    }
    LoadSound(m_pWrongSound, m_strWrongSndFilename);
}

bool CGGameSoundLevelObject::PlaySoundAt(int32_t n) {
    CGBassSound* sound = SoundAt(n);
    if (!sound) return false;
    const bool started = sound->Play(false);
    // SoundAt found an entry, so n is within this vector too: LoadSounds grows both together. The
    // mark is set even when Play reports failure; PollSounds then takes the silent sound as ended
    // and runs its stop events.
    m_arrSoundPlaying[static_cast<size_t>(n)] = 1;
    return started;
}

// Maps a step of the sequence to a sound number. With the sequence 2, 0, 1, step 0 plays sound 2;
// a step at or past the length plays nothing and gives false.
bool CGGameSoundLevelObject::PlaySequenceStep(uint32_t step) {
    if (step >= static_cast<uint32_t>(SequenceLength())) return false;
    return PlaySoundAt(m_strSndIndexes.GetItems()[step]);
}

void CGGameSoundLevelObject::StopAllSounds(int32_t keep) {
    for (int32_t n = 0; n < m_arrSndStates.GetCount(); ++n) {
        CGBassSound* sound = SoundAt(n);
        // The fade comes before the test of keep, so the kept number falls silent as well; it is
        // only spared its stop events and the clearing of its mark.
        if (sound && sound->IsPlaying()) sound->FadeOutAndStop();
        if (n == keep) continue;
        RunStopEvents(n);
        if (static_cast<size_t>(n) < m_arrSoundPlaying.size()) m_arrSoundPlaying[static_cast<size_t>(n)] = 0;
    }
    if (m_pWrongSound && m_pWrongSound->IsPlaying()) m_pWrongSound->FadeOutAndStop();
}

// Leaves m_nPlayState to the caller, which must make it kPlaying, or PlayBack will not carry on
// after the first step.
void CGGameSoundLevelObject::StartAutoPlay() {
    m_nSequencePos = 0;
    RunEvents(m_arrOnStartAutoPlayEvents);
    PlaySequenceStep(0);
    // The length test guards the read of element 0. An empty sequence starts nothing here, and
    // PlayBack closes it on its first call.
    if (SequenceLength() > 0) RunStartEvents(m_strSndIndexes.GetItems()[0]);
}

void CGGameSoundLevelObject::PollSounds() {
    for (size_t n = 0; n < m_arrSoundPlaying.size() && n < m_arrSounds.size(); ++n) {
        CGBassSound* sound = m_arrSounds[n].Peek();
        // Only a marked sound that has gone silent counts as newly ended. Clearing the mark
        // afterwards keeps the next poll from running the stop events again for the same play.
        if (m_arrSoundPlaying[n] != 1 || !sound || sound->IsPlaying()) continue;
        RunStopEvents(static_cast<int32_t>(n));
        m_arrSoundPlaying[n] = 0;
    }
    CGBassSound* pending = m_nPendingSound == -1 ? nullptr : SoundAt(m_nPendingSound);
    // The stop events of a wrongly chosen number wait until neither its own sound nor the error
    // sound is playing.
    if (!pending || pending->IsPlaying() || (m_pWrongSound && m_pWrongSound->IsPlaying())) return;
    RunStopEvents(m_nPendingSound);
    m_nPendingSound = -1;
}

// Judges one number against the current step. For the sequence 2, 0, 1, the numbers 2 and 0 move
// the position to 1 and 2; then 1 matches at position 2, and as 2 + 1 is not below 3 the
// completion flags are set.
void CGGameSoundLevelObject::JudgeNumber(int32_t n) {
    StopAllSounds(n);
    const auto position = m_nSequencePos;
    if (position >= static_cast<uint32_t>(SequenceLength())) return;
    if (n == m_strSndIndexes.GetItems()[position]) {
        PlaySoundAt(n);
        RunStartEvents(n);
        if (position + 1 < static_cast<uint32_t>(SequenceLength())) {
            ++m_nSequencePos;
        } else {
            SetFlags(kGameCompletionFlags, 0);
        }
        return;
    }
    if (m_pWrongSound) {
        m_pWrongSound->Play(false);
    } else {
        PlaySoundAt(n);
    }
    m_nPendingSound = n;
    RunStartEvents(n);
    RunEvents(m_arrOnErrorEvents);
    // Without automatic replay the position is kept, so after a mistake the player tries the same
    // step again and not the whole sequence.
    if (!m_blAutoReplay) return;
    m_fReplayTimer = m_fDelayBeforeReplay;
    m_nPlayState = m_fDelayBeforeReplay > 0.0f ? kWaiting : kPlaying;
}

void CGGameSoundLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() == EGLEID_CmdEvent) {
        auto* command = dynamic_cast<CGCmdEvent*>(event);
        if (command && command->m_nCmdID == kSkipCommand) {
            StopAllSounds(-1);
            Complete();
        }
        event->SetProcessed(true);
    } else if (event->GetKind() == EGLEID_CmdStringEvent) {
        auto* command = dynamic_cast<CGCmdStringEvent*>(event);
        // Tested ahead of the number branch and in every play state, so a replay request also
        // restarts a playback that is already running.
        if (command && CommandMatches(command->m_strCmdID, kReplayText)) {
            StartAutoPlay();
            event->SetProcessed(true);
            m_nPlayState = kPlaying;
        } else if (command && m_nPlayState == kListening) {
            // Starts as -1, a number that no descriptor or sound can have.
            int32_t n = -1;
            GameText_ReadInt(command->m_strCmdID.GetText(), n);
            JudgeNumber(n);
            event->SetProcessed(true);
        }
    }
    CGLevelObject::ExecuteEvent(event);
}

// One step of a playback: the step shown ends (its sound stopped, or it has
// no sound), its stop events run and the next step starts.
void CGGameSoundLevelObject::PlayBack() {
    const uint32_t step = m_nSequencePos;
    if (step >= static_cast<uint32_t>(SequenceLength())) {
        RunEvents(m_arrOnStopAutoPlayEvents);
        m_fReplayTimer = 0.0f;
        m_nPlayState = kListening;
        m_nSequencePos = 0;
        return;
    }
    const int32_t number = m_strSndIndexes.GetItems()[step];
    CGBassSound* sound = SoundAt(number);
    if (sound && sound->IsPlaying()) return;
    RunStopEvents(number);
    m_nSequencePos = step + 1;
    // After the last step the position rests at the length for one call. With two steps it goes 0,
    // 1, 2, and the next Update finds 2 at the end, runs the closing events and returns to
    // listening at 0.
    if (m_nSequencePos >= static_cast<uint32_t>(SequenceLength())) return;
    const int32_t next = m_strSndIndexes.GetItems()[m_nSequencePos];
    const bool started = PlaySequenceStep(m_nSequencePos);
    // Start events run when the sound began or when the step has no sound at all. A sound that
    // exists but refuses to play gets none.
    if (started || !SoundAt(next)) RunStartEvents(next);
}

bool CGGameSoundLevelObject::Update(int32_t frameId, float seconds) {
    if (CGLevelObject::Update(frameId, seconds)) return true;
    if (m_nPlayState == kListening) {
        PollSounds();
        return false;
    }
    if (m_nPlayState == kWaiting) {
        PollSounds();
        // The timer is tested before it is reduced, so playback begins on the update after it
        // reaches zero. A delay of 1.0 with frames of 0.5 goes to 0.5, then 0.0, and the third
        // update starts the sequence.
        if (m_fReplayTimer > 0.0f) {
            m_fReplayTimer -= seconds;
            return false;
        }
        m_fReplayTimer = 0.0f;
        m_nPlayState = kPlaying;
        // Silencing must come before StartAutoPlay; the other way round it would fade the first
        // step that had just been started.
        StopAllSounds(-1);
        StartAutoPlay();
    }
    // Not an else branch: a wait that has just ended enters the playback in the same update.
    if (m_nPlayState == kPlaying) PlayBack();
    return false;
}

void CGGameSoundLevelObject::Reset() {
    LoadSounds();
    m_nSequencePos = 0;
    m_nPlayState = kListening;
}

CGLevelObject* CGGameSoundLevelObject::Duplicate() {
    auto* copy = new CGGameSoundLevelObject();
    CGString name(GetName());
    name.Append(u"_clone");
    copy->SetName(name.GetText());
    copy->m_fDelayBeforeReplay = m_fDelayBeforeReplay;
    copy->m_blAutoReplay = m_blAutoReplay;
    copy->m_strWrongSndFilename.Assign(m_strWrongSndFilename);
    copy->m_strSndIndexes.AppendAll(m_strSndIndexes);
    for (CGSndDescriptor* descriptor : m_arrSndStates) {
        TGameArrayOps<CGSndDescriptor>::AddNew(copy->m_arrSndStates, descriptor->MakeCopy());
    }
    GameEvents_AppendClones(copy->m_arrOnErrorEvents, m_arrOnErrorEvents);
    GameEvents_AppendClones(copy->m_arrOnStartAutoPlayEvents, m_arrOnStartAutoPlayEvents);
    GameEvents_AppendClones(copy->m_arrOnStopAutoPlayEvents, m_arrOnStopAutoPlayEvents);
    copy->CopyFrom(this);
    // The sound context has to be set before LoadSounds, which takes the copy's sounds anew. The
    // replay timer, position, play state and pending sound are not among the fields assigned here.
    copy->SetResourceContext(nullptr, m_pSound.Peek());
    copy->LoadSounds();
    return copy;
}

// ---- Records ----

// The flag is the first byte of a 4-byte field; the other three are 0
// when written and not looked at when read.
bool CGGameSoundLevelObject::TransferAutoReplay(CRecordTransfer& t) {
    uint32_t word = m_blAutoReplay ? 1 : 0;
    if (!t.UInt32(word)) return false;
    // Only the low byte decides: 0x00000100 reads as false, 0x00000101 as true.
    m_blAutoReplay = (word & 0xFF) != 0;
    return true;
}

// Gated calls skip fields newer than the record's version. Saved states pass false, since their
// own version is 1 and the gates would otherwise drop everything from version 2 on.
bool CGGameSoundLevelObject::Transfer(CRecordTransfer& t, bool gated) {
    int32_t count = m_arrSndStates.GetCount();
    const bool head = t.String(m_strName) && t.List(count, sizeof(int32_t), [&](int32_t index) {
        bool present = t.IsWriting();
        return t.Optional(present, [&] {
            // The descriptor opens its own transfer on the same file, so its record, version
            // included, lies nested within this one.
            if (t.IsWriting()) return m_arrSndStates.GetItems()[index]->Write(&t.File());
            auto* descriptor = new CGSndDescriptor();
            const bool read = descriptor->Read(&t.File());
            if (read) m_arrSndStates.Add(descriptor);
            // The array holds its own reference after Add, so this gives up the one from new. A
            // descriptor that failed to read was never added and goes away here.
            descriptor->Release();
            return read;
        });
    }) && t.ValueList(m_strSndIndexes);
    if (!head) return false;
    if ((!gated || t.From(2)) && !(t.Float(m_fDelayBeforeReplay) && GameEvents_Transfer(t, m_arrOnErrorEvents))) {
        return false;
    }
    if ((!gated || t.From(3)) && !(TransferAutoReplay(t) && GameEvents_Transfer(t, m_arrOnStartAutoPlayEvents) &&
                                   GameEvents_Transfer(t, m_arrOnStopAutoPlayEvents))) {
        return false;
    }
    // A gated record below version 4 ends before the error sound name, and that counts as success.
    return (gated && !t.From(4)) || t.String(m_strWrongSndFilename);
}

bool CGGameSoundLevelObject::TransferRunState(CRecordTransfer& t) {
    return t.Float(m_fReplayTimer) && t.UInt32(m_nSequencePos) && t.Int32(m_nPlayState) && t.Int32(m_nPendingSound);
}

// The checks of a read record: a known play state and a position on the
// sequence (or just past its end).
bool CGGameSoundLevelObject::CheckRead(bool read) {
    if (!ReadIntact(read)) return false;
    if (m_nPlayState < kListening || m_nPlayState > kWaiting ||
        m_nSequencePos > static_cast<uint32_t>(SequenceLength())) {
        LogRefused(u"the play state does not fit the sequence");
        return false;
    }
    return true;
}

bool CGGameSoundLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && Transfer(t, true) && TransferRunState(t);
}

bool CGGameSoundLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (RecordVersionRefused(t, kRecordVersion)) return false;
    if (Transfer(t, true)) {
        SetResourceContext(renderer, sound);
        LoadSounds();
    }
    // Older records carry no run state, so those fields keep the values the object already has.
    // The result is not tested here; a failure shows through t.Ok() on the next line.
    if (t.From(5)) TransferRunState(t);
    return CheckRead(t.Ok());
}

bool CGGameSoundLevelObject::SaveState(CGFile* state, CGFile* second) {
    return SaveStateWithWord(state, second, kStateVersion, kStateVersion,
                             [this](CRecordTransfer& t) { return Transfer(t, false) && TransferRunState(t); });
}

// The second stream's word is read; the game has no textures to make.
bool CGGameSoundLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                       bool loadResources) {
    const auto fields = [&](CRecordTransfer& t) {
        if (Transfer(t, false)) {
            SetResourceContext(renderer, sound);
            LoadSounds();
        }
        TransferRunState(t);
        return CheckRead(t.Ok());
    };
    return LoadStateWithWord(state, second, renderer, sound, loadResources, kStateVersion, kStateVersion, fields, {});
}

// ---- Properties ----

IElementArray* CGGameSoundLevelObject::FindElementArray(const char16_t* name) {
    if (m_DescriptorArray.Names(name)) return &m_DescriptorArray;
    if (m_ErrorArray.Names(name)) return &m_ErrorArray;
    if (m_StartPlaybackArray.Names(name)) return &m_StartPlaybackArray;
    return m_StopPlaybackArray.Names(name) ? &m_StopPlaybackArray : nullptr;
}

const CPropertyRowTable& CGGameSoundLevelObject::GetPropertyRows() {
    using O = CGGameSoundLevelObject;
    using R = TMiniGameRows<O>;
    // Editing a descriptor's file name does not reload its sound, which is what the Load Sounds
    // button is for; the wrong-sound row names LoadSounds itself.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GameSound Level Object"),
        R::Plain(u"m_arrSndStates", nEPT_Array, u"Sounds"),
        NumberListRow<O, &O::m_strSndIndexes>(u"m_strSndIndexes", u"Indexes"),
        R::SoundFile<&O::m_strWrongSndFilename, &O::LoadSounds>(u"m_strWrongSndFilename", u"Wrong Sound Filename"),
        R::Plain(u"m_arrOnErrorEvents", nEPT_Array, u"On Error Events"),
        R::Plain(u"m_arrOnStartAutoPlayEvents", nEPT_Array, u"On Start AutoPlay Events"),
        R::Plain(u"m_arrOnStopAutoPlayEvents", nEPT_Array, u"On Stop AutoPlay Events"),
        R::Field<nEPT_Bool, &O::m_blAutoReplay>(u"m_blAutoReplay", u"Auto Replay"),
        R::Field<nEPT_Float, &O::m_fDelayBeforeReplay>(u"m_fDelayBeforeReplay", u"Delay before replay"),
        R::Button<&O::LoadSounds>(u"m_btnLoadSounds", u"Load Sounds"),
        R::End(u"__GameSound Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
