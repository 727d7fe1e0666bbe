/*
 * Gives the sound and animation events their copying, record layout and editor rows; carrying out
 * the commands happens elsewhere. Both classes follow one pattern: the base event handles the
 * common part, then the class adds a command number and a name of its own. In the editor the
 * command is an int shown as a choice, so its row, its choice table and FindEnum have to agree on
 * the key "m_nCmdID".
 */
#include "scene/CGSoundEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

using S = CGSoundEvent;
// Paired by index with kSoundCmdValues, so both lists must change together. The order is that of
// the listing, not of the numbers: "MusicList_Play" at index 7 stands for 4, and "Set Music
// Volume" at index 9 for 7.
constexpr const char16_t* kSoundCmdNames[] = {
    u"GSound_Cmd_Play",         u"GSound_Cmd_Stop",          u"GSound_Cmd_Pause",
    u"GSound_Cmd_PlayVoice",    u"GSound_Cmd_DelayedPlayFX", u"GSound_Cmd_DelayedPlayVoice",
    u"GSound_Cmd_PlayFXLooped", u"MusicList_Play",           u"MusicList_Stop",
    u"Set Music Volume",
};
constexpr int32_t kSoundCmdValues[] = {
    S::kCmdPlay,         S::kCmdStop,          S::kCmdPause,         S::kCmdPlayVoice,       S::kCmdDelayedPlayFX,
    S::kCmdDelayedPlayVoice, S::kCmdPlayFXLooped, S::kCmdMusicListPlay, S::kCmdMusicListStop, S::kCmdSetMusicVolume,
};
constexpr SEditChoices kSoundEnums[] = {EditChoices(u"m_nCmdID", kSoundCmdNames, kSoundCmdValues)};

constexpr const char16_t* kAnimCmdNames[] = {
    u"GAnim_Cmd_Play",
    u"GAnim_Cmd_Stop",
    u"GAnim_Cmd_Pause",
    u"GAnim_Cmd_Reverse",
    u"GAnim_Cmd_Forward",
    u"GAnim_Cmd_Reset",
    u"GAnim_Cmd_DisableParticleBorn",
    u"GAnim_Cmd_EnableParticleBorn",
    u"GAnim_Cmd_ResetAndPlay",
    u"GAnim_Cmd_PlayAndSetVisible",
    u"GAnim_Cmd_StopAndSetInvisible",
    u"GAnim_Cmd_ResetAndPlayAndVisible",
};
// Each value is its name's index plus one, so "GAnim_Cmd_Reset" at index 5 is 6. These are
// literals, and renumbering the kCmd constants in the header does not change them.
constexpr int32_t kAnimCmdValues[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
constexpr SEditChoices kAnimEnums[] = {EditChoices(u"m_nCmdID", kAnimCmdNames, kAnimCmdValues)};

}  // namespace

// ---- Sound event ----

CGSoundEvent::CGSoundEvent()
    : CGEvent(EGLEID_SoundEvent, u"snd_event_", EGFrameAddr_System, EGEventHandler_System) {}

void CGSoundEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    // The base part is already copied here. A source of another kind therefore still passes on its
    // common fields, while the sound's own four keep their values.
    const CGSoundEvent* other = SourceOfKind<CGSoundEvent>(source, EGLEID_SoundEvent);
    if (!other) return;
    m_strSoundID.Assign(other->m_strSoundID);
    m_nCmdID = other->m_nCmdID;
    m_fVolume = other->m_fVolume;
    m_fDelay = other->m_fDelay;
}

// The order of the calls is the record layout, and the first failure stops the rest. A version 1
// record ends after the name, so volume and delay keep what the event held, 1.0 and 0.0 in a new
// one. New fields go at the end behind their own From test.
bool CGSoundEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.Int32(m_nCmdID) && t.String(m_strSoundID) &&
           (!t.From(2) || t.Float(m_fVolume)) && (!t.From(3) || t.Float(m_fDelay));
}

// The own table is asked first; any name it does not list goes to the base event.
const SEditChoices* CGSoundEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kSoundEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

// The frame path keeps its common place in the listing; only its caption
// differs here, through the unlisted row after the block.
const CPropertyRowTable& CGSoundEvent::GetPropertyRows() {
    using R = TPropertyRows<CGSoundEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sound properties"),
        R::Field<nEPT_Float, &CGSoundEvent::m_fDelay>(u"m_fDelay", u"Start Delay"),
        R::Field<nEPT_String, &CGSoundEvent::m_strSoundID>(u"m_strSoundID", u"Sound ID"),
        R::Field<nEPT_Float, &CGSoundEvent::m_fVolume>(u"m_fVolume", u"Volume"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGSoundEvent::m_nCmdID>(u"m_nCmdID", u"Command"), nEPT_Enum),
        R::End(u"__Sound properties"),
        R::Field<nEPT_String, &CGSoundEvent::m_strFrameID>(u"m_strFrameID", u"Frame ID").Unlisted(),
    };
    // Static, because the caller receives a reference that must outlive the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Animation event ----

CGAnimationEvent::CGAnimationEvent()
    : CGEvent(EGLEID_AnimationEvent, u"anim_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

void CGAnimationEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGAnimationEvent* other = SourceOfKind<CGAnimationEvent>(source, EGLEID_AnimationEvent);
    if (!other) return;
    m_strAnimID.Assign(other->m_strAnimID);
    m_nCmdID = other->m_nCmdID;
}

// The command comes before the id in the record, though the editor lists the id first.
bool CGAnimationEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.Int32(m_nCmdID) && t.String(m_strAnimID);
}

const SEditChoices* CGAnimationEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kAnimEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGAnimationEvent::GetPropertyRows() {
    using R = TPropertyRows<CGAnimationEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Animation properties"),
        R::Field<nEPT_String, &CGAnimationEvent::m_strAnimID>(u"m_strAnimID", u"Animation ID"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGAnimationEvent::m_nCmdID>(u"m_nCmdID", u"Command"), nEPT_Enum),
        R::End(u"__Animation properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
