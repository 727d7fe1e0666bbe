#pragma once
#include <cstdint>

#include "gui/CGUIContainer3.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

class CGSoundPalette;

// Kind 2: the container at the root of every window file. It belongs to
// the GUI manager (each holds the other counted until Clear), carries the
// window flags, may own a sound palette, plays and stops sounds and music
// on request and answers the font and string requests of every control
// below it.
//
// Record: the container's, then int32 version 2, int32 window flags, from
// version 2 an int32 palette flag (any non-zero value: a palette record
// follows) and the palette's record.
class CGUIWnd3 : public CGUIContainer3 {
    KV3_PROPERTY_INTERFACE(CGUIContainer3)

public:
    static constexpr int32_t kClassID = 0x701;
    static constexpr int32_t kWndVersion = 2;

    CGUIWnd3();
    ~CGUIWnd3() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    KV3_CONTROL_FLAG_SLOTS

    // Clear clears and releases the palette and the manager, flags 0, then
    // the container's Clear.
    KV3_CONTROL_RECORD_SLOTS
    CGUIManager3* GetManager() override;
    CGImgFontR* GetFont(const char16_t* name) override;
    const char16_t* Localize(const char16_t* key) override;
    // Sound messages 16-18 ask the palette first, then the manager's sound
    // manager; a message for another ID goes nowhere.
    KV3_CONTROL_MESSAGE_SLOT
    // Enter confirms a window as Escape cancels it: the window posts KeyReturn
    // with no control ID, unless the focused control is a text field, which
    // posts its own. Then the container's keys.
    bool OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) override;
    void Activate() override;
    void Deactivate() override;

    void SetManager(CGUIManager3* manager);
    CGUIManager3* PeekManager() const { return m_pManager.Peek(); }
    CGSoundPalette* PeekSoundPalette() const { return m_pSndPalette.Peek(); }
    // Creates an empty palette when there is none; false clears and drops it.
    void EnableSoundPalette(bool on);

    int32_t m_nGUIWndFlags = 0;
    // The manager's input act under way when the window was read: the
    // press that opened it, 0 for a window that came up by itself.
    uint32_t m_nOpeningAct = 0;

private:
    struct Rows;
    CGSndManager* PeekSoundManager() const;
    bool PlayMusic(const char16_t* name);
    bool PlayFx(const char16_t* name);
    bool StopSound(const char16_t* name);

    CGCountedRef<CGSoundPalette> m_pSndPalette;
    CGCountedRef<CGUIManager3> m_pManager;
};

}  // namespace KV3
