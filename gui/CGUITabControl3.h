#pragma once
#include <cstdint>

#include "gui/CGUIContainer3.h"
#include "gui/CGUIContainerDataBlock.h"

namespace KV3 {

// Kind 17: a container of sheets and tab buttons that shows exactly the
// sheet whose name is active. A sheet is a direct child with the Group flag
// (its ID is its name); a tab button is a direct button child without it,
// belonging to the sheet its user command names. The button of the shown
// sheet can be disabled; another sheet can be shown for a while before the
// active one returns. Sheets switch by messages, by "Command String"
// channels and by restoring a saved game.
//
// Record after the container's: int32 version 3, the active sheet name;
// from 2 the disable-active-button byte; from 3 the show time.
class CGUITabControl3 : public CGUIContainer3 {
    KV3_PROPERTY_INTERFACE(CGUIContainer3)

public:
    static constexpr int32_t kClassID = 0x70E;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr float kShowForMessage = 2.0f;
    static constexpr float kBlinkSpeed = 0.75f;
    enum ESwitch : int32_t { kIdle = 0, kActiveShown = 1, kOtherShown = 2 };

    CGUITabControl3();

    KV3_CONTROL_KIND_SLOTS(CGUITabControl3)

    // Shows the sheet of the name and hides the others, setting the tab
    // buttons' states; a missing or empty name hides every sheet.
    void ShowSheet(const char16_t* name);
    // The name becomes the active one (when given) and is shown.
    void SetActiveSheet(const char16_t* name);
    // Shows another sheet for the seconds; nothing for the active name.
    void ShowSheetFor(const char16_t* name, float seconds);
    int32_t GetSwitchState() const { return m_nSwitchState; }
    float GetSwitchCountdown() const { return m_fSwitchCountdown; }

    // ---- CGUIContainer3 ----
    void OnChildrenChanged() override { ShowSheet(m_strActiveSheetName.GetText()); }
    bool Write(CGFile* file) override;
    // The sheets are shown once, after every child is read.
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    void CopyFrom(CGUIControl3* other) override;
    KV3_CONTROL_BLOCK_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    void Update(float seconds) override;
    // "Command String" channels: the first text names the sheet, the second
    // is "default" (or empty), "set_active_tab" or "blink".
    bool OnChanelData(CGChanelData* channel) override;

    CGString m_strActiveSheetName;
    bool m_blDisableActiveBtn = true;
    float m_fShowTabSheetTime = -1.0f;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t);

    int32_t m_nSwitchState = kIdle;
    float m_fSwitchCountdown = 0.0f;
};

// Type 7: a container block with the active sheet name. Record after the
// container block's: int32 version 1 (not checked), the name.
class CGUITabControlDataBlock : public CGUIContainerDataBlock {
public:
    CGUITabControlDataBlock() : CGUIContainerDataBlock(GUIBlock_TabControl) {}
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    CGString m_strActiveSheetName;
};

}  // namespace KV3
