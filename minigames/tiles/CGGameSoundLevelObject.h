#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/common/MechanismGameFields.h"

namespace KV3 {

class CGBassSound;
class CGEvent;
class CRecordTransfer;

// One sound of the sound-sequence game: its file name and the events run
// when the game starts the sound and when it counts the sound as ended.
// Record: int32 version 1 (not looked at); the file name; the start and
// the stop event lists (count, present word and record each).
class CGSndDescriptor : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
    KV3_ELEMENT_ARRAY_SLOTS(CEditParams)

public:
    static constexpr int32_t kClassID = 0x44C;
    static constexpr int32_t kRecordVersion = 1;

    int32_t GetClassID() override { return kClassID; }

    bool Write(CGFile* file);
    bool Read(CGFile* file);
    // The same file name with copies of the events (the property
    // interface's Clone keeps its default: no copy).
    CGSndDescriptor* MakeCopy() const;

    CGRefArray<CGEvent> m_arrStartEvents{8};
    CGRefArray<CGEvent> m_arrStopEvents{8};
    CGString m_strSndFilename;

private:
    IElementArray* FindElementArray(const char16_t* name);

    CEventListArray m_StartArray{u"m_arrStartEvents", m_arrStartEvents};
    CEventListArray m_StopArray{u"m_arrStopEvents", m_arrStopEvents};
};

// Factory id 20: the player reproduces a sequence of sounds. Scene objects
// send command texts holding sound numbers; each is played and judged
// against the next step. The last right step completes the game; a wrong
// number plays the error sound, runs the error events and, with automatic
// replay, plays the sequence back after a delay ("replay" plays it back at
// once). Playback plays each step's sound in turn with its start and stop
// events. It draws nothing and takes no mouse input.
//
// A step whose sound is missing (no descriptor, or its file did not load)
// counts as ended at once: the playback runs its start and stop events and
// passes on, so every playback ends.
//
// Own record after the common one: int32 version 5 (1 to 5 read); name;
// the descriptors (count, present word and record each); the sequence
// (count, int32 each); from 2 the replay delay and the error events; from
// 3 the auto-replay flag (4 bytes, the first one counts) and the start and
// stop playback events; from 4 the error sound name; from 5 the replay
// timer, position, play state and pending sound. The saved state holds
// version 1 and every field without gates.
class CGGameSoundLevelObject : public CGMiniGameLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
    KV3_ELEMENT_ARRAY_SLOTS(CGLevelObject)

public:
    static constexpr int32_t kClassID = 0x44D;
    static constexpr int32_t kRecordVersion = 5;
    static constexpr int32_t kStateVersion = 1;
    static constexpr uint32_t kFlags = 0x60000006;
    static constexpr uint32_t kAvailableFlags = 0x600000C7;
    enum EPlayState : int32_t { kListening = 0, kPlaying = 1, kWaiting = 2 };

    CGGameSoundLevelObject();
    ~CGGameSoundLevelObject() override;

    int32_t GetClassID() override { return kClassID; }

    void ExecuteEvent(CGEvent* event) override;
    void CleanUp() override;
    CGLevelObject* Duplicate() override;
    // Keeps only the sound context.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    void Reset() override;
    bool Update(int32_t frameId, float seconds) override;
    bool HitTest(float, float, float*) override { return false; }
    bool GetRect(CGRect&, bool) override { return false; }
    KV3_LEVEL_OBJECT_RECORDS

    bool RunEvents(const CGRefArray<CGEvent>& events);
    // Takes every descriptor's sound and the error sound again.
    void LoadSounds();
    void StartAutoPlay();
    // Fades every sound out and runs the stop events of every descriptor
    // but `keep` (-1: of all), then fades the error sound.
    void StopAllSounds(int32_t keep);
    bool PlaySoundAt(int32_t n);
    bool PlaySequenceStep(uint32_t step);
    void PollSounds();
    // The sound of a number, or null.
    CGBassSound* SoundAt(int32_t n) const;
    CGSndDescriptor* DescriptorAt(int32_t n) const;
    int32_t SequenceLength() const { return m_strSndIndexes.GetCount(); }

    CGRefArray<CGSndDescriptor> m_arrSndStates{8};
    CGArray<int32_t> m_strSndIndexes{8};
    CGRefArray<CGEvent> m_arrOnErrorEvents{8};
    CGRefArray<CGEvent> m_arrOnStartAutoPlayEvents{8};
    CGRefArray<CGEvent> m_arrOnStopAutoPlayEvents{8};
    float m_fDelayBeforeReplay = 0.0f;
    bool m_blAutoReplay = true;
    CGString m_strWrongSndFilename;
    float m_fReplayTimer = 0.0f;
    uint32_t m_nSequencePos = 0;
    std::vector<CGCountedRef<CGBassSound>> m_arrSounds;
    std::vector<uint8_t> m_arrSoundPlaying;
    int32_t m_nPlayState = kListening;
    CGCountedRef<CGBassSound> m_pWrongSound;
    int32_t m_nPendingSound = -1;

private:
    void JudgeNumber(int32_t n);
    void RunStartEvents(int32_t n);
    void RunStopEvents(int32_t n);
    void PlayBack();
    bool Transfer(CRecordTransfer& t, bool gated);
    bool TransferRunState(CRecordTransfer& t);
    bool TransferAutoReplay(CRecordTransfer& t);
    bool CheckRead(bool read);
    IElementArray* FindElementArray(const char16_t* name);

    TElementArray<CGSndDescriptor> m_DescriptorArray{u"m_arrSndStates", m_arrSndStates};
    CEventListArray m_ErrorArray{u"m_arrOnErrorEvents", m_arrOnErrorEvents};
    CEventListArray m_StartPlaybackArray{u"m_arrOnStartAutoPlayEvents", m_arrOnStartAutoPlayEvents};
    CEventListArray m_StopPlaybackArray{u"m_arrOnStopAutoPlayEvents", m_arrOnStopAutoPlayEvents};
};

}  // namespace KV3
