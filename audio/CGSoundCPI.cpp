/*
 * Turns the settings of one palette entry into a playable sound, and reads and writes them as a
 * record. LoadSound is the one place that obtains a sound: it gives up the held one and asks the
 * manager anew. Start calls it when no sound is held, and most property edits call it to apply the
 * change. Pause leaves a flag that both Resume and Save consult. Saving and reading go through the
 * same field routine, so the two layouts cannot drift apart. A manager and a file name must be set
 * before any sound can be had.
 */
#include "audio/CGSoundCPI.h"

#include <iterator>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRowTags.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Names and values pair up by index and the count comes from the values alone, so a new type goes
// into both arrays at the same place.
constexpr const char16_t* kTypeNames[] = {u"SndType_Music", u"SndType_FX", u"SndType_Ambient", u"SndType_Voice"};
constexpr int32_t kTypeValues[] = {nSndGroup_Music, nSndGroup_FX, nSndGroup_Ambient, nSndGroup_Voice};

// Paired by index with kFlagValues: index 2, "PlayLooping", belongs to kSndCPI_PlayLooping. A
// value added without a name would send a reader of the names past the end of this array.
constexpr const char16_t* kFlagNames[] = {u"Static Sound",  u"AutoPlay",      u"PlayLooping",
                                          u"OnPlayFadeIn",  u"OnStopFadeOut", u"PlayMulti"};
constexpr int32_t kFlagValues[] = {
    static_cast<int32_t>(kSndCPI_Static),        static_cast<int32_t>(kSndCPI_AutoPlay),
    static_cast<int32_t>(kSndCPI_PlayLooping),   static_cast<int32_t>(kSndCPI_OnPlayFadeIn),
    static_cast<int32_t>(kSndCPI_OnStopFadeOut), static_cast<int32_t>(kSndCPI_PlayMulti)};

// A null name matches no row, so the overrides at the end of the file hand it on to CEditParams.
bool IsName(const char16_t* name, const char16_t* row) { return name && Str_Compare(name, row) == 0; }

}  // namespace

// The file name starts empty, so LoadSound returns false until one is set.
CGSoundCPI::CGSoundCPI() : m_strID(u"snd_") {}

CGSoundCPI::~CGSoundCPI() { ReleaseSound(); }

CGSoundCPI* CGSoundCPI::Create(CGSndManager* manager, const char16_t* id, const char16_t* file, int32_t group,
                               uint32_t flags) {
    if (!manager || !file) return nullptr;
    auto* entry = new CGSoundCPI();
    entry->m_Manager.Init(manager);
    entry->m_strID.Assign(id ? id : file);
    entry->m_strFilename.Assign(file);
    entry->m_dwSndType = group;
    entry->m_dwSndFlags = flags;
    // The result is not checked: an entry whose sound failed to load is still returned, and Start
    // tries the load again at the next play.
    entry->LoadSound();
    return entry;
}

void CGSoundCPI::ReleaseSound() {
    if (!m_pSound) return;
    // The member is cleared before the calls, so code that comes back into this entry during Stop
    // or Release finds no sound rather than one being given up.
    CGBassSound* sound = m_pSound;
    m_pSound = nullptr;
    sound->Stop();
    sound->Release();
}

// The sound goes before the reference to the manager it came from. With m_blWasPlaying reset, a
// later Resume starts nothing.
void CGSoundCPI::Clear() {
    ReleaseSound();
    m_Manager.Release();
    m_blWasPlaying = false;
    m_dwSndFlags = 0;
    m_dwSndType = nSndGroup_FX;
    m_fFadeInTime = 5.0f;
    m_fFadeOutTime = 5.0f;
    m_fLocalVolumeFactor = 1.0f;
}

uint32_t CGSoundCPI::ConvertFlags(uint32_t entryFlags) const {
    // The fade bits are copied without translation, so they must sit at the same positions in both
    // flag sets. "AutoPlay" and "PlayMulti" have no counterpart here and drop out: Static,
    // PlayLooping and PlayMulti together give just the sample and loop bits.
    uint32_t flags = entryFlags & kSndFlag_Fades;
    if (entryFlags & kSndCPI_Static) flags |= kSndFlag_Sample;
    if (entryFlags & kSndCPI_PlayLooping) flags |= kSndFlag_Loop;
    return flags;
}

void CGSoundCPI::SetManager(CGSndManager* manager) { m_Manager.Assign(manager); }

bool CGSoundCPI::LoadSound() {
    // Done before the checks, so a failed load leaves the entry with no sound instead of the one
    // from its former settings.
    ReleaseSound();
    CGSndManager* manager = m_Manager.Peek();
    if (!manager || !m_strFilename.IsNotEmpty()) return false;
    m_pSound = manager->GetSound(m_strFilename.GetText(), ConvertFlags(m_dwSndFlags), m_dwSndType);
    if (!m_pSound) return false;
    m_pSound->SetFadeInTime(m_fFadeInTime);
    m_pSound->SetFadeOutTime(m_fFadeOutTime);
    m_pSound->SetOwnVolume(m_fLocalVolumeFactor);
    return true;
}

// Both kinds of play pass through here. The second test of m_pSound catches a load that failed.
bool CGSoundCPI::Start(bool looped, int32_t loopLimit) {
    if (!m_pSound) LoadSound();
    if (!m_pSound) return false;
    // This has to come before the IsPlaying test: a sound still audible in its fade-out could
    // otherwise count as playing, and the request would return true while the sound dies away.
    if (m_pSound->IsFadingOut()) m_pSound->Stop();
    // Counts as success without touching the sound, so PlayLooped on a sound that is playing once
    // does not turn it into a loop unless "PlayMulti" is set.
    if (m_pSound->IsPlaying() && !(m_dwSndFlags & kSndCPI_PlayMulti)) return true;
    return looped ? m_pSound->PlayLooped(loopLimit) : m_pSound->Play(false);
}

// The -1 has no effect, as Start passes the limit on for looped plays only.
bool CGSoundCPI::Play() { return Start(false, -1); }

bool CGSoundCPI::PlayLooped(int32_t loopLimit) { return Start(true, loopLimit); }

void CGSoundCPI::FadeOut() {
    // The sound stays held while it fades, which lets Start find it fading and cut the fade short.
    if (m_pSound) m_pSound->FadeOutAndStop();
}

bool CGSoundCPI::IsPlaying() const { return m_pSound && m_pSound->IsPlaying(); }

void CGSoundCPI::Pause() {
    // An entry without a sound plays nothing, so it has nothing to resume.
    m_blWasPlaying = IsPlaying() && !m_pSound->IsFadingOut();
    // Comes after the flag is taken, so that m_blWasPlaying shows the state before the pause.
    if (m_pSound) m_pSound->Pause();
}

void CGSoundCPI::Resume() {
    // Goes through Start, so a sound given up since the pause is loaded again first.
    if (m_blWasPlaying) Play();
}

// The entry's own bits are needed for later loads, where ConvertFlags passes them on; the call on
// the sound covers the one held now.
void CGSoundCPI::EnableFades() {
    m_dwSndFlags |= kSndCPI_Fades;
    if (m_pSound) m_pSound->EnableFades();
}

// m_fLocalVolumeFactor stays as it is, so the next LoadSound writes that factor over the volume
// set here, and Save does not record this volume.
void CGSoundCPI::SetOwnVolume(float volume) {
    if (m_pSound) m_pSound->SetOwnVolume(volume);
}

void CGSoundCPI::SetPan(float pan) {
    if (m_pSound) m_pSound->SetPan(pan);
}

// Like SetOwnVolume, this leaves the entry's members alone and lasts until the next LoadSound.
void CGSoundCPI::SetFadeTimes(float fadeIn, float fadeOut) {
    if (!m_pSound) return;
    m_pSound->SetFadeInTime(fadeIn);
    m_pSound->SetFadeOutTime(fadeOut);
}

float CGSoundCPI::GetDuration() const { return m_pSound ? m_pSound->GetLength() : 0.0f; }

// Records -----------------------------------------------------------------------

// The playing byte from version 2, the fades and the volume from 3.
bool CGSoundCPI::TransferFields(CRecordTransfer& t, SRecordFields& f) {
    // One chain serves both directions, and its order is the byte order of the record. It stops at
    // the first failure. A field newer than the record is skipped and keeps what the caller put
    // in: a version 2 record fills `playing` but leaves both fades and the volume untouched.
    return t.Version() && t.UInt32(f.flags) && t.Int32(f.group) && t.String(f.id) && t.String(f.name) &&
           (!t.From(2) || t.Bool(f.playing)) &&
           (!t.From(3) || (t.Float(f.fadeIn) && t.Float(f.fadeOut) && t.Float(f.volume)));
}

bool CGSoundCPI::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    // An entry paused while it played is saved as playing because m_blWasPlaying counts too, but
    // only while it holds a sound.
    SRecordFields fields{m_dwSndFlags,
                         m_dwSndType,
                         m_strID,
                         m_strFilename,
                         m_pSound && (m_pSound->IsPlaying() || m_blWasPlaying),
                         m_fFadeInTime,
                         m_fFadeOutTime,
                         m_fLocalVolumeFactor};
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return TransferFields(t, fields);
}

bool CGSoundCPI::Load(CGFile* file, CGSndManager* manager) { return ReadRecord(file, manager, true); }

bool CGSoundCPI::LoadWithoutResuming(CGFile* file, CGSndManager* manager) {
    return ReadRecord(file, manager, false);
}

// The whole record or nothing: the fields are read apart and taken over
// once every one came through; then the entry plays when it was saved
// playing (and `resume` is set) or plays on its own.
bool CGSoundCPI::ReadRecord(CGFile* file, CGSndManager* manager, bool resume) {
    if (!file || !file->IsOpen()) return false;
    // The entry's present fades and volume serve as the defaults, so a record older than version 3
    // leaves them unchanged. For a version 1 record `playing` stays false, and only "AutoPlay" can
    // start the entry.
    SRecordFields f{0, nSndGroup_FX, {}, {}, false, m_fFadeInTime, m_fFadeOutTime, m_fLocalVolumeFactor};
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!TransferFields(t, f)) return false;
    // The held sound belongs to the old file and flags. From here on nothing can fail the read.
    ReleaseSound();
    m_dwSndFlags = f.flags;
    m_dwSndType = f.group;
    m_strID = std::move(f.id);
    m_strFilename = std::move(f.name);
    m_fFadeInTime = f.fadeIn;
    m_fFadeOutTime = f.fadeOut;
    m_fLocalVolumeFactor = f.volume;
    m_Manager.Assign(manager);
    // The manager must be attached by now, since Play finds no sound held and loads one. An entry
    // that does not play here gets its sound at its first Start.
    if ((resume && f.playing) || (m_dwSndFlags & kSndCPI_AutoPlay)) Play();
    return true;
}

// Properties ----------------------------------------------------------------------

struct CGSoundCPI::Rows {
    static bool GetDuration(CGSoundCPI& e, CEditParamValue& value) {
        value.SetFloat(e.GetDuration());
        return true;
    }
    // The file name is read as a file name and written as one or as a string.
    static bool GetFilename(CGSoundCPI& e, CEditParamValue& value) {
        value.SetFileName(e.m_strFilename.GetText(), nullptr, 0);
        return true;
    }
    static bool SetFilename(CGSoundCPI& e, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        e.m_strFilename.Assign(value.m_strValue);
        return true;
    }
    // The flags are read as an int and written as an int or a flag set.
    static bool GetFlags(CGSoundCPI& e, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(e.m_dwSndFlags));
        return true;
    }
    static bool SetFlags(CGSoundCPI& e, const CEditParamValue& value) {
        // Both accepted types carry their bits in m_nValue. The whole flag word is replaced,
        // including bits that have no name in kFlagNames.
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        e.m_dwSndFlags = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    static bool Play(CGSoundCPI& e) {
        e.Play();
        return true;
    }
    static bool Stop(CGSoundCPI& e) {
        e.FadeOut();
        return true;
    }
    // A change of what the sound is made from loads it anew.
    static void Reload(void* owner) { static_cast<CGSoundCPI*>(owner)->LoadSound(); }
};

const CPropertyRowTable& CGSoundCPI::GetPropertyRows() {
    using R = TPropertyRows<CGSoundCPI>;
    using E = CGSoundCPI;
    // Rows whose value goes into LoadSound carry Then(Rows::Reload), and a new one of that kind
    // needs it too. The id has none because the sound does not depend on it, and the duration has
    // a getter only, being read from the sound.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CGSoundCPI"),
        R::Field<nEPT_String, &E::m_strID>(u"m_strID", u"ObjectID"),
        R::Custom<nEPT_Float, Rows::GetDuration>(u"m_fDuration", u"Duration"),
        R::Field<nEPT_Float, &E::m_fFadeInTime>(u"m_fFadeInTime", u"FadeIn Time").Then(Rows::Reload),
        R::Field<nEPT_Float, &E::m_fFadeOutTime>(u"m_fFadeOutTime", u"FadeOut Time").Then(Rows::Reload),
        R::Field<nEPT_Float, &E::m_fLocalVolumeFactor>(u"m_fLocalVolumeFactor", u"Local Volume Factor")
            .Then(Rows::Reload),
        PropertyRow_AnyTag(R::Custom<nEPT_FileName, Rows::GetFilename, Rows::SetFilename>(u"m_strFilename",
                                                                                          u"Filename"))
            .Then(Rows::Reload),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &E::m_dwSndType>(u"m_dwSndType", u"Sound Type"), nEPT_Enum)
            .Then(Rows::Reload),
        PropertyRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_dwSndFlags", u"Sound Flags"))
            .Then(Rows::Reload),
        R::Command<Rows::Play>(u"m_btnSoundPlay", u"Play"),
        R::Command<Rows::Stop>(u"m_btnSoundStop", u"Stop"),
        R::End(u"__CGSoundCPI"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The sound type is stored as an int but listed as an enum, and this override and the next three
// supply its choices. They must agree on the name and on the length of the two arrays.
int32_t CGSoundCPI::GetEnumCount(const char16_t* name) {
    return IsName(name, u"m_dwSndType") ? static_cast<int32_t>(std::size(kTypeValues))
                                        : CEditParams::GetEnumCount(name);
}

int32_t CGSoundCPI::GetEnumValueType(const char16_t* name) {
    return IsName(name, u"m_dwSndType") ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGSoundCPI::GetEnumNames(const char16_t* name) {
    return IsName(name, u"m_dwSndType") ? kTypeNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGSoundCPI::GetEnumValues(const char16_t* name) {
    return IsName(name, u"m_dwSndType") ? kTypeValues : CEditParams::GetEnumValues(name);
}

// The same arrangement for the flag row: count, names and values all answer to "m_dwSndFlags".
int32_t CGSoundCPI::GetFlagCount(const char16_t* name) {
    return IsName(name, u"m_dwSndFlags") ? static_cast<int32_t>(std::size(kFlagValues))
                                         : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGSoundCPI::GetFlagNames(const char16_t* name) {
    return IsName(name, u"m_dwSndFlags") ? kFlagNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGSoundCPI::GetFlagValues(const char16_t* name) {
    return IsName(name, u"m_dwSndFlags") ? kFlagValues : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
