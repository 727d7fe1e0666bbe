/*
 * Copies, saves and describes to an editor three kinds of event: an engine command, a pair of
 * command texts and a request to play a movie. In each, CopyFrom runs the base copy first and
 * takes the kind's own fields only from a source of the same kind. TransferOwn is one chain for
 * both writing and reading, so the order of its calls is the record layout, and later fields are
 * guarded by the version that introduced them. GetPropertyRows ties the fields to the names under
 * which the editor reaches them.
 */
#include "scene/CGCmdEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Paired with kCommandValues by position, so an entry added, moved or dropped here needs the same
// change there. Position and command number differ: "AutoHint Disable" stands at index 13, and
// index 13 of the values holds 22.
constexpr const char16_t* kCommandNames[] = {
    u"None",
    u"SetActiveFrame",
    u"DeleteObject",
    u"LevelComplete",
    u"DropDraggedObject",
    u"AddTarget",
    u"DelTarget",
    u"DisableUILogic",
    u"EnableUILogic",
    u"SendMouseLBtnDown",
    u"Close Frame",
    u"DoSkip",
    u"DoHint",
    u"AutoHint Disable",
    u"AutoHint Enable",
    u"Lock Frame",
    u"Unlock Frame",
    u"Close all Modal Dialogs",
    u"Set TextHint",
    u"Update Inventory",
    u"Set Cursor Object From Inventory",
    u"Set Cursor Object From Active Frm",
    u"Arrange Inventory Objects",
    u"DoHelp",
    u"DoBack",
    u"ForceFirstAutoHintMode",
    u"DelTextHint",
    u"Disable SysCmdExec",
    u"Enable SysCmdExec",
    u"MoveToTopTextHints",
    u"LockDiskoverFrame",
    u"UnlockDiskoverFrame",
    u"NextState",
    u"EnableNamespace",
    u"DisableNamespace",
    u"InvertConstructFrame",
    u"SetActiveTab",
};
// These numbers, not the list positions, are what m_nCmdID holds and what records store.
// Reordering both lists together therefore leaves saved events valid, while renumbering a command
// would change what they mean.
constexpr int32_t kCommandValues[] = {
    EGCEC_None,
    EGCEC_SetActiveFrame,
    EGCEC_DeleteObject,
    EGCEC_LevelComplete,
    EGCEC_DropDraggedObjectToInventory,
    EGCEC_AddTarget,
    EGCEC_DelTarget,
    EGCEC_DisableUILogic,
    EGCEC_EnableUILogic,
    EGCEC_SendMouseLBtnDown,
    EGCEC_CloseFrame,
    EGCEC_DoSkip,
    EGCEC_DoHint,
    EGCEC_AutoHintDisable,
    EGCEC_AutoHintEnable,
    EGCEC_LockFrame,
    EGCEC_UnlockFrame,
    EGCEC_CloseAllModalDialogs,
    EGCEC_SetTextHint,
    EGCEC_UpdateInventory,
    EGCEC_SetCursorObjectFromInventory,
    EGCEC_SetCursorObjectFromActiveFrm,
    EGCEC_ArrangeInventoryObjects,
    EGCEC_DoHelp,
    EGCEC_DoBack,
    EGCEC_ForceFirstAutoHintMode,
    EGCEC_DelTextHint,
    EGCEC_DisableSysCmdExec,
    EGCEC_EnableSysCmdExec,
    EGCEC_MoveToTopTextHints,
    EGCEC_LockDiskoverFrame,
    EGCEC_UnlockDiskoverFrame,
    EGCEC_NextState,
    EGCEC_EnableNamespace,
    EGCEC_DisableNamespace,
    EGCEC_InvertConstructFrame,
    EGCEC_SetActiveTab,
};
// The key must equal the name of the command row in GetPropertyRows, because FindEnum looks the
// choices up by that name.
constexpr SEditChoices kCmdEnums[] = {EditChoices(u"m_nCmdID", kCommandNames, kCommandValues)};

constexpr const char16_t* kHelpText =
    u" <Close Frame> : Arg1 - active frame path; FloatArg - delay time. \r\n<SetCursorObjectFrom_XXX> : Arg1 - "
    u"ObjectID";

// The help row has no field behind it: the event argument goes unused, and the same text is
// produced for every command event.
bool GetHelpRow(CGCmdEvent&, CEditParamValue& value) {
    value.SetText(kHelpText);
    return true;
}

}  // namespace

// ---- Command event ----

CGCmdEvent::CGCmdEvent() : CGEvent(EGLEID_CmdEvent, u"cmd_event_", EGFrameAddr_System, EGEventHandler_System) {}

// Only the command is set. Both arguments are still empty and the float argument is 0, so the
// caller fills in what the command needs.
CGCmdEvent* CGCmdEvent::InitAsSetActiveFrame() {
    CGCmdEvent* event = new CGCmdEvent();
    event->m_nCmdID = EGCEC_SetActiveFrame;
    return event;
}

// The base copy has already happened when the kind is checked, so a source of another kind can
// still change the shared part while the command and its arguments keep their values.
void CGCmdEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGCmdEvent* other = SourceOfKind<CGCmdEvent>(source, EGLEID_CmdEvent);
    if (!other) return;
    m_nCmdID = other->m_nCmdID;
    m_strArg1.Assign(other->m_strArg1);
    m_strArg2.Assign(other->m_strArg2);
    m_fFloatArg = other->m_fFloatArg;
}

// The chain stops at the first failure, leaving the fields already read in place. A version 1
// record ends after the command and a version 2 record after the two texts; fields a record lacks
// keep the values they had before the read.
bool CGCmdEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.Int32(m_nCmdID) &&
           (!t.From(2) || (t.String(m_strArg1) && t.String(m_strArg2))) && (!t.From(3) || t.Float(m_fFloatArg));
}

// The own table is searched first and the base answers for the rest, so the enumerations of the
// inherited properties stay reachable.
const SEditChoices* CGCmdEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kCmdEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGCmdEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCmdEvent>;
    // The command is stored as an integer but shown as an enumeration, which makes the editor ask
    // FindEnum for its choices. The group and end rows bracket the fields between them.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Command params"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGCmdEvent::m_nCmdID>(u"m_nCmdID", u"Command"), nEPT_Enum),
        R::Field<nEPT_String, &CGCmdEvent::m_strArg1>(u"m_strArg1", u"Arg 1"),
        R::Field<nEPT_String, &CGCmdEvent::m_strArg2>(u"m_strArg2", u"Arg 2"),
        R::Field<nEPT_Float, &CGCmdEvent::m_fFloatArg>(u"m_fFloatArg", u"Float Arg"),
        R::Custom<nEPT_HelpText, GetHelpRow>(u"str_help", u"Help"),
        R::End(u"__Command params"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Command-string event ----

CGCmdStringEvent::CGCmdStringEvent()
    : CGEvent(EGLEID_CmdStringEvent, u"cmdstr_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

// Both texts are replaced, even by empty ones; with a source of another kind they stay as they
// were.
void CGCmdStringEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGCmdStringEvent* other = SourceOfKind<CGCmdStringEvent>(source, EGLEID_CmdStringEvent);
    if (!other) return;
    m_strCmdID.Assign(other->m_strCmdID);
    m_strSecondCmdID.Assign(other->m_strSecondCmdID);
}

// A version 1 record holds one text, so reading it leaves the second text untouched.
bool CGCmdStringEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.String(m_strCmdID) && (!t.From(2) || t.String(m_strSecondCmdID));
}

const CPropertyRowTable& CGCmdStringEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCmdStringEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Command string properties"),
        R::Field<nEPT_String, &CGCmdStringEvent::m_strCmdID>(u"m_strCmdID", u"Command String"),
        R::Field<nEPT_String, &CGCmdStringEvent::m_strSecondCmdID>(u"m_strSecondCmdID", u"Command 2 String"),
        R::End(u"__Command string properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Play-movie event ----

CGPlayMovieEvent::CGPlayMovieEvent()
    : CGEvent(EGLEID_PlayMovieEvent, u"playmovie_event_", EGFrameAddr_UserHandler, EGEventHandler_System) {}

// The five options travel as one packed word, so an option added to GetOptionFlags and
// SetOptionFlags is copied without a change here.
void CGPlayMovieEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGPlayMovieEvent* other = SourceOfKind<CGPlayMovieEvent>(source, EGLEID_PlayMovieEvent);
    if (!other) return;
    m_strMovieFileName.Assign(other->m_strMovieFileName);
    SetOptionFlags(other->GetOptionFlags());
}

// Skipping, fade-out and stopping the music alone give 1 + 4 + 16 = 21; a new event, with all five
// options on, gives 31.
int32_t CGPlayMovieEvent::GetOptionFlags() const {
    return (m_blSkipable ? kSkipable : 0) | (m_blFadeIn ? kFadeIn : 0) | (m_blFadeOut ? kFadeOut : 0) |
           (m_blStopFX ? kStopFX : 0) | (m_blStopMusic ? kStopMusic : 0);
}

// Every option is overwritten, so a clear bit turns its option off. Bits above 16 are dropped: 33
// sets only the skip option and packs again as 1.
void CGPlayMovieEvent::SetOptionFlags(int32_t bits) {
    m_blSkipable = (bits & kSkipable) != 0;
    m_blFadeIn = (bits & kFadeIn) != 0;
    m_blFadeOut = (bits & kFadeOut) != 0;
    m_blStopFX = (bits & kStopFX) != 0;
    m_blStopMusic = (bits & kStopMusic) != 0;
}

// Packing first serves both directions: a writer needs the current options, and a reader replaces
// the word. Unpacking after a write changes nothing, and a failed transfer returns before any
// option is touched.
bool CGPlayMovieEvent::TransferOptionBits(CRecordTransfer& t) {
    int32_t bits = GetOptionFlags();
    if (!t.Int32(bits)) return false;
    SetOptionFlags(bits);
    return true;
}

// Version 3 replaces the option bytes instead of adding to them, hence the early return. Version 1
// goes on to read one byte and version 2 three; the stop options appear in neither and keep their
// values.
bool CGPlayMovieEvent::TransferOwn(CRecordTransfer& t) {
    if (!TransferVersion(t, kVersion) || !t.String(m_strMovieFileName)) return false;
    if (t.From(3)) return TransferOptionBits(t);
    return t.Bool(m_blSkipable) && (!t.From(2) || (t.Bool(m_blFadeIn) && t.Bool(m_blFadeOut)));
}

const CPropertyRowTable& CGPlayMovieEvent::GetPropertyRows() {
    using R = TPropertyRows<CGPlayMovieEvent>;
    using K = CGPlayMovieEvent;
    // Each option has its own row bound to its bool, although the record packs them into one word.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PlayMovieEvent properties"),
        R::Field<nEPT_String, &K::m_strMovieFileName>(u"m_strMovieFileName", u"Movie File Name"),
        R::Field<nEPT_Bool, &K::m_blSkipable>(u"m_blSkipable", u"Skipable"),
        R::Field<nEPT_Bool, &K::m_blFadeIn>(u"m_blFadeIn", u"FadeIn"),
        R::Field<nEPT_Bool, &K::m_blFadeOut>(u"m_blFadeOut", u"FadeOut"),
        R::Field<nEPT_Bool, &K::m_blStopFX>(u"m_blStopFX", u"StopLevelFX"),
        R::Field<nEPT_Bool, &K::m_blStopMusic>(u"m_blStopMusic", u"StopLevelMusic"),
        R::End(u"__PlayMovieEvent properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
