#pragma once
#include <initializer_list>
#include <utility>

#include "foundation/CRefCounter.h"

namespace KV3 {
class CGChanelDataEvent;
class CGCmdEvent;
class CGEvent;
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

// A frame with puzzles at `path` from the root, each puzzle's rule setting
// one of the frame's variables `solved` once it is solved: entering the
// frame points the level's skip command (kSampleSkipCommand) at its
// puzzles, and the border's skip button shows while one of them is still
// unsolved; it goes when the last is solved or the frame is left (closed,
// or left for another frame), so a skip is never offered, and its charge
// never spent, where nothing is left to skip. The frame's variables
// kSampleSkipAsked and kSampleSkipShown and its rules "offer_skip_<variable>"
// and "withdraw_skip" do it.
void SampleBorder_OfferSkipWhileUnsolved(KV3::CGLevelFrame& frame, const char16_t* path,
                                         std::initializer_list<const char16_t*> solved);

// Appends the event (its count taken over) to one of a frame's event lists,
// making the list when there is none.
void SampleBorder_Append(KV3::CGCountedRef<KV3::CGEventArray>& list, KV3::CGEvent* event);

inline constexpr const char16_t* kSampleSkipCommand = u"SysCmd_BtnSkip";
// The entered frame asks for the skip button; the button is shown.
inline constexpr const char16_t* kSampleSkipAsked = u"skip_asked";
inline constexpr const char16_t* kSampleSkipShown = u"skip_shown";

inline constexpr const char16_t* kSampleBorderSkipButton = u"wnd_border\\container_right\\fillbtn_skip";
inline constexpr const char16_t* kSampleBorderSkipCaption = u"wnd_border\\container_right\\c_skip";

}  // namespace kv3tools
