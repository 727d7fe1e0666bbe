#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGChanelDataEvent;
class CGSoundPalette;

// One line of a dialog: the text sent to the caption, an optional voice of
// the player's palette, an optional video object and a show time.
// Record: int32 version 3, show delay, message, voice id, video name
// (version 2 on), the start and end arrays after present flags, the click
// target (version 3 on).
class CGDlgString : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kVersion = 3;
    CGDlgString();
    int32_t GetClassID() override { return 0; }

    bool Write(CGFile* file);
    bool Read(CGFile* file);
    // The message, " -> ", the voice, " -> ", the video name.
    const char16_t* GetDisplaySuffix() override;

    float m_fShowDelay = -1.0f;
    CGString m_strMsg;
    CGString m_strVoiceID;
    CGString m_strVideoLOID;
    CGCountedRef<CGEventArray> m_pOnStartEvents;
    CGCountedRef<CGEventArray> m_pOnEndEvents;
    int32_t m_nNextStringOnClick = -1;

private:
    bool Transfer(CRecordTransfer& t);
    CGString m_strSuffix;
};

// Factory id 59: plays a scripted conversation. Each string's text goes to
// the GUI through a command-string channel event, its voice plays from the
// player's palette and its video object plays in the frame; a string ends
// after its show time or, without one, when its voice ends; a click moves
// on at once. A string that neither time nor voice can end (it has no
// voice, or its voice loops) waits for a click or a command. Every string
// ends: delays count at most the longest delay (foundation/WaitBounds.h),
// and when no click can reach the player (it takes no clicks, or its click
// area is empty or off the design screen) a string ends after the longest
// delay, as its voice's end would end it or, with no voice to wait for, as
// a click would. The end sets the completion bits and runs the end events.
// Records and states keep where the dialog had got to (one in a state none
// of EState is refused); a voice that played when it was saved is not
// started again by loading.
class CGDialogPlayerLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kOwnVersion = 2;
    static constexpr int32_t kStateVersion = 2;
    enum EState : int32_t { kNotStarted = -1, kPrologue = 0, kShowing = 1, kMargin = 2, kFinished = 3 };
    static constexpr bool IsKnownState(int32_t state) { return state >= kNotStarted && state <= kFinished; }
    // The design screen, where clicks land; the default click area.
    static constexpr float kDesignWidth = 1366.0f;
    static constexpr float kDesignHeight = 768.0f;

    CGDialogPlayerLevelObject();
    ~CGDialogPlayerLevelObject() override;

    // The player has no engine-wide class id of its own.
    int32_t GetClassID() override { return 0; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void ExecuteEvent(CGEvent* event) override;
    bool OnMouseLBtnDown(float x, float y, uint32_t flags) override;
    bool HitTest(float x, float y, float* z) override;
    float GetZ() override { return m_rcClick.z; }
    bool GetRect(CGRect& rect, bool world) override;
    void Pause() override;
    void Resume() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool Update(int32_t frameId, float seconds) override;
    void CleanUp() override;
    // Copies of the event arrays, delays, click area, channel event and
    // music switch; neither the strings nor the palette's entries.
    CGLevelObject* Duplicate() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    void Start();
    // Moves to the next string (by click: to the current string's click
    // target when it has one); false when no string stands there.
    bool Next(bool byClick);
    void Finish();
    void SendText(const char16_t* text);
    void ClearText() { SendText(u" "); }

    // The string list "m_arrStrings": adding appends an empty string.
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    CGString m_strName;
    float m_fTimer = 0.0f;
    int32_t m_nCurString = -1;
    int32_t m_nState = kNotStarted;
    float m_fPrologueDelay = 1.5f;
    float m_fMarginDelay = 0.35f;
    CGCountedRef<CGEventArray> m_pOnStartEvents;
    CGCountedRef<CGEventArray> m_pOnEndEvents;
    CGRect m_rcClick{0.0f, 0.0f, kDesignWidth, kDesignHeight, -200.0f};
    bool m_blOnClickSendNext = true;
    CGCountedRef<CGChanelDataEvent> m_pChanelDataEvent;
    CGRefArray<CGDlgString> m_arrStrings{8};
    bool m_blMusicContent = true;
    CGCountedRef<CGSoundPalette> m_pSndPalette;

private:
    struct Rows;
    // How the string showing ends now: not yet, by itself (its end events
    // run) or as a click ends it.
    enum class ELineEnd { kNotYet, kByItself, kAsClicked };
    CGDlgString* Current() const;
    bool VoiceTimes(const CGDlgString& line) const;
    bool ClicksReach();
    ELineEnd LineEnd(const CGDlgString& line);
    void StartVideo(CGDlgString* line, bool start);
    void PlayVoice(const char16_t* id);
    bool Transfer(CRecordTransfer& t, CGSndManager* sound, bool state);
};

}  // namespace KV3
