#pragma once
#include <initializer_list>
#include <utility>

namespace KV3 {
class CGChanelDataEvent;
class CGCmdEvent;
class CGEventArray;
class CGLevelFrame;
}  // namespace KV3

namespace kv3tools {

// A channel event whose GUI messages show or hide controls of the border
// window (paths from the window, "wnd_border\..."): each pair is a control
// and whether it is shown. Count 1.
KV3::CGChanelDataEvent* SampleBorder_Visibility(std::initializer_list<std::pair<const char16_t*, bool>> controls);

// The border's skip button and its caption, shown or hidden.
KV3::CGChanelDataEvent* SampleBorder_SkipVisibility(bool shown);

// A new skip (count 1) of every object of the frame at `path` from the
// root.
KV3::CGCmdEvent* SampleBorder_SkipFrame(const char16_t* path);

// A frame with a puzzle at `path` from the root: entering it points the
// level's skip command (kSampleSkipCommand) at its puzzles and shows the
// border's skip button; leaving it (closed, or left for another frame)
// hides the button again.
void SampleBorder_ShowSkipWhileActive(KV3::CGLevelFrame& frame, const char16_t* path);

inline constexpr const char16_t* kSampleSkipCommand = u"SysCmd_BtnSkip";

inline constexpr const char16_t* kSampleBorderSkipButton = u"wnd_border\\container_right\\fillbtn_skip";
inline constexpr const char16_t* kSampleBorderSkipCaption = u"wnd_border\\container_right\\c_skip";

}  // namespace kv3tools
