#pragma once

namespace KV3 {
class CGERenderer;
class CGLevel;
}  // namespace KV3

namespace kv3tools {

// The sample level's hidden-object scene and the inventory item that opens
// it. Taking the hub's key now flies it into the inventory (the root's
// "key_inv", an inventory item the player can pick up); dropping it on the
// hub's study door (kSampleStudyDoor) unlocks the door (kSampleStudyUnlocked),
// shows it standing open and uses the key up; a click on the locked door
// shows a message that stays until the next click, one on the unlocked
// door (its portal kSampleStudyPortal, shown once the door is unlocked)
// opens the frame "Study" (path kSampleStudyFrame, a hidden-object scene
// with hints). Entering the
// study, by its door or the map, shows the border window's list of things
// to find in place of its inventory, starts the search or goes on with it
// ("ispy_enable") while it is unsolved (kSampleStudySolved false, which the
// level saves with itself) and shows the map's button ("show_map"): the
// study's own events on becoming active. Reaching the study also unlocks the story book's
// chapter kSampleStudyBookChapter ("book", the study frame's own event).
//
// In the study each object of kSampleHiddenObjects fires its own hint rule
// when clicked: it flies to its text line (the object's name with "_1"
// turned into "_i") in the root's text-item container kSampleHiddenItems,
// whose counter goes to 0 (the line greys), and adds 1 to the counter
// kSampleStudyFound; at 3 the search ends ("ispy_complete", kSampleStudySolved
// true, the target string kSampleStudyTarget removed). The hint button runs
// the level's "SysCmd_BtnHelp", a requested hint: the hint template marks an
// object still to find and, asked in the study, adds 1 to kSampleStudyHints.
// In the hall the door hints while the study is locked (with the key in the
// bar), and its portal while the study has something left to find. The
// close area "study_close" leaves the study; leaving it gives the border
// its inventory back and the search waits for the return
// ("ispy_disable"): the templates frame's rule for the study's border id.
//
// Call after the hub, its key rule and the root's "key_inv" exist; the
// geometries are made for the renderer.
void SampleHiddenObjectScene_Add(KV3::CGERenderer& renderer, KV3::CGLevel& level);

inline constexpr const char16_t* kSampleStudyFrame = u"Root\\Manor\\Study\\";
inline constexpr const char16_t* kSampleStudyDoor = u"study_door";
inline constexpr const char16_t* kSampleStudyUnlocked = u"study_unlocked";
inline constexpr const char16_t* kSampleStudyFound = u"study_found";
inline constexpr const char16_t* kSampleStudyHints = u"study_hints";
inline constexpr const char16_t* kSampleStudySolved = u"study_solved";
// The unlocked door's way into the study.
inline constexpr const char16_t* kSampleStudyPortal = u"study_portal";
inline constexpr const char16_t* kSampleStudyTarget = u"find_study_objects";
inline constexpr const char16_t* kSampleHiddenItems = u"ho_items";
inline constexpr const char16_t* kSampleKeyItem = u"key_inv";
// The story book's chapter about the study (the second of "story.xml").
inline constexpr const char16_t* kSampleStudyBookChapter = u"1";
inline constexpr const char16_t* kSampleHiddenObjects[] = {u"coin_1", u"quill_1", u"lens_1"};

}  // namespace kv3tools
