// The sound object: one sound file played by events or with the scene.
#include "objects/CGSndLevelObject.h"

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "objects/SecondStateStream.h"
#include "scene/CGSoundEvent.h"
#include "scene/EventEditTables.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// Ties one sound file to the level: a sound is fetched from the manager on demand, then started
// and stopped by events, by pause and resume, by the editor's rows or by a load. Play and stop
// requests meet in Play() and Stop(), and Play() creates the sound when none is held. Save, load
// and both state methods share Transfer(), so a single field order serves reading and writing. The
// manager must be set before a sound can be created, which is why AfterLoad() stores it first.
constexpr const char16_t* kTypeNames[] = {u"SndType_Music", u"SndType_FX", u"SndType_Ambient", u"SndType_Voice"};
constexpr int32_t kTypeValues[] = {1, 2, 3, 4};
constexpr SEditChoices kSndEnums[] = {EditChoices(u"m_dwSndType", kTypeNames, kTypeValues)};
constexpr const char16_t* kFlagNames[] = {u"Static Sound", u"AutoPlay",      u"PlayLooping",
                                          u"OnPlayFadeIn", u"OnStopFadeOut", u"PlayMulti"};
// Pairs with kFlagNames by index, so both arrays must change together. The top bit needs the cast
// because 0x80000000 does not fit a signed int32; SetFlags casts the value back.
constexpr int32_t kFlagValues[] = {0x2, static_cast<int32_t>(0x80000000u), 0x1, 0x40000000, 0x20000000, 0x10000000};
constexpr SEditChoices kFlags[] = {EditChoices(u"m_dwSndFlags", kFlagNames, kFlagValues)};

}  // namespace

CGSndLevelObject::CGSndLevelObject() : CGLevelObject(EGLevObjCLSID_Sound) {
    m_nFlags = EGLevObjFlags_Enable;
    m_nAvailableFlags = EGLevObjFlags_Enable;
    m_nInventoryCategory = 4;
    m_strID.Assign(u"snd_");
}

CGSndLevelObject::~CGSndLevelObject() { CGSndLevelObject::CleanUp(); }

// AutoPlay and PlayMulti are dropped, since this class acts on them itself. Bit 31 changes
// meaning: AutoPlay in the object, looping in the result. For example 0x40000003 gives 1 |
// 0x40000000 | 0x80000000 = 0xC0000001.
uint32_t CGSndLevelObject::GetSoundFlags() const {
    const uint32_t f = m_dwSndFlags;
    return ((f >> 1) & 1u) | (f & 0x60000000u) | (f << 31);
}

void CGSndLevelObject::ReleaseSound() {
    if (m_pSound) m_pSound->Stop();
    m_pSound.Release();
}

void CGSndLevelObject::CreateSound() {
    // The old sound goes first, so with no manager or an empty file name the object ends up
    // holding none.
    ReleaseSound();
    if (!m_pManager || !m_strFilename.IsNotEmpty()) return;
    m_pSound.Adopt(m_pManager->GetSound(m_strFilename.GetText(), GetSoundFlags(), m_dwSndType));
}

void CGSndLevelObject::Play() {
    if (!m_pSound) CreateSound();
    if (!m_pSound) return;
    // This reads the flags of the sound itself, not m_dwSndFlags. A sound that fades out is
    // stopped outright before the playing test below; another sound already playing is left alone
    // unless kPlayMulti is set.
    if (m_pSound->GetSoundFlags() & kSndFlag_FadeOutOnStop) m_pSound->Stop();
    if (m_pSound->IsPlaying() && !(m_dwSndFlags & kPlayMulti)) return;
    m_pSound->Play(false);
}

void CGSndLevelObject::Stop() {
    if (m_pSound) m_pSound->FadeOutAndStop();
}

void CGSndLevelObject::Pause() {
    if (!m_pSound) return;
    // Must be read before the fade-out starts. Resume() relies on it, and so does a save made
    // during the pause.
    m_blWasPlaying = m_pSound->IsPlaying();
    m_pSound->FadeOutAndStop();
}

void CGSndLevelObject::Resume() {
    if (m_blWasPlaying) Play();
}

void CGSndLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) { m_pManager.Assign(sound); }

void CGSndLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_SoundEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* sound = dynamic_cast<CGSoundEvent*>(event);
    if (!sound) return;
    if (sound->m_nCmdID == CGSoundEvent::kCmdPlay) {
        Play();
    } else if (sound->m_nCmdID == CGSoundEvent::kCmdStop) {
        Stop();
    } else {
        // An unknown command leaves the event unprocessed, while play and stop mark it processed
        // even if no sound could be created.
        return;
    }
    event->SetProcessed(true);
}

// The object's name and file name survive; the other own fields return to their defaults.
void CGSndLevelObject::CleanUp() {
    ReleaseSound();
    m_pManager.Release();
    m_vPos = {};
    m_dwSndFlags = 0;
    m_blWasPlaying = false;
    m_dwSndType = kTypeFX;
    m_nFlags = EGLevObjFlags_Enable;
    CGLevelObject::CleanUp();
}

// The playing word is written for music that plays or was playing when
// paused; any nonzero value reads as playing.
bool CGSndLevelObject::Transfer(CRecordTransfer& t, bool state) {
    t.Version();
    t.Vector3(m_vPos);
    t.UInt32(m_dwSndFlags);
    t.Int32(m_dwSndType);
    t.String(m_strID);
    t.String(m_strFilename);
    if (!t.Ok()) return false;
    // A version 1 own record ends after the file name, so m_blWasPlaying keeps what the caller
    // set. The saved state is itself version 1 yet has the playing word, hence the separate test
    // on `state`.
    if (!state && !t.From(2)) return true;
    const bool playing = m_pSound && m_pSound->IsPlaying();
    // When reading, this value is only a placeholder that the next call overwrites.
    uint32_t mark = m_dwSndType == kTypeMusic && (playing || m_blWasPlaying) ? kPlayingMark : 0;
    if (!t.UInt32(mark)) return false;
    if (!t.IsWriting()) m_blWasPlaying = mark != 0;
    return true;
}

void CGSndLevelObject::AfterLoad(CGSndManager* sound, bool playing) {
    m_pManager.Assign(sound);
    if ((m_dwSndFlags & kAutoPlay) || playing) Play();
}

bool CGSndLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, false);
}

bool CGSndLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Cleared beforehand because a version 1 record does not set it, and a stale true would start
    // the sound.
    m_blWasPlaying = false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, false)) return false;
    AfterLoad(sound, m_blWasPlaying);
    return true;
}

bool CGSndLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kStateVersion);
    if (!Transfer(t, true)) return false;
    return SecondState_Write(second, kStateVersion);
}

bool CGSndLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                 bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_blWasPlaying = false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!Transfer(t, true)) return false;
    // Checked before AfterLoad() so that a failed load does not start playback.
    if (!SecondState_Read(second)) return false;
    AfterLoad(sound, m_blWasPlaying);
    return true;
}

const SEditChoices* CGSndLevelObject::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kSndEnums, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

const SEditChoices* CGSndLevelObject::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kFlags, name);
    return own ? own : CGLevelObject::FindFlags(name);
}

struct CGSndLevelObject::Rows {
    using O = CGSndLevelObject;
    static bool GetFile(O& o, CEditParamValue& value) {
        value.SetString(o.m_strFilename.GetText());
        return true;
    }
    static bool SetFile(O& o, const CEditParamValue& value) {
        o.m_strFilename.Assign(value.m_strValue.GetText());
        // File, type and flags reach the manager only in GetSound(), so each of these setters
        // rebuilds the sound. A playing one is stopped and not restarted.
        o.CreateSound();
        return true;
    }
    static bool GetType(O& o, CEditParamValue& value) {
        value.SetInt(o.m_dwSndType);
        return true;
    }
    static bool SetType(O& o, const CEditParamValue& value) {
        o.m_dwSndType = value.m_nValue;
        o.CreateSound();
        return true;
    }
    static bool GetFlags(O& o, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(o.m_dwSndFlags));
        return true;
    }
    static bool SetFlags(O& o, const CEditParamValue& value) {
        o.m_dwSndFlags = static_cast<uint32_t>(value.m_nValue);
        o.CreateSound();
        return true;
    }
    static bool DoPlay(O& o) {
        o.Play();
        return true;
    }
    static bool DoStop(O& o) {
        o.Stop();
        return true;
    }
};

const CPropertyRowTable& CGSndLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSndLevelObject>;
    using O = CGSndLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SndLevelObject"),
        R::Custom<nEPT_String, Rows::GetFile, Rows::SetFile>(u"m_strFilename", u"Filename"),
        R::Custom<nEPT_Enum, Rows::GetType, Rows::SetType>(u"m_dwSndType", u"Sound Type"),
        R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_dwSndFlags", u"Sound Flags"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Command<Rows::DoPlay>(u"m_btnSoundPlay", u"Play"),
        R::Command<Rows::DoStop>(u"m_btnSoundStop", u"Stop"),
        R::End(u"__SndLevelObject"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
