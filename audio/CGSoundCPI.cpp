#include "audio/CGSoundCPI.h"

#include <iterator>

#include "audio/CGBassSound.h"
#include "audio/CGSndManager.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum ECPIProperty : int32_t {
    nCP_Begin,
    nCP_ID,
    nCP_Duration,
    nCP_FadeInTime,
    nCP_FadeOutTime,
    nCP_LocalVolumeFactor,
    nCP_Filename,
    nCP_SndType,
    nCP_SndFlags,
    nCP_Play,
    nCP_Stop,
    nCP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"CGSoundCPI", nEPT_GroupBegin, nullptr},
    {u"m_strID", nEPT_String, u"ObjectID"},
    {u"m_fDuration", nEPT_Float, u"Duration"},
    {u"m_fFadeInTime", nEPT_Float, u"FadeIn Time"},
    {u"m_fFadeOutTime", nEPT_Float, u"FadeOut Time"},
    {u"m_fLocalVolumeFactor", nEPT_Float, u"Local Volume Factor"},
    {u"m_strFilename", nEPT_FileName, u"Filename"},
    {u"m_dwSndType", nEPT_Enum, u"Sound Type"},
    {u"m_dwSndFlags", nEPT_Flags, u"Sound Flags"},
    {u"m_btnSoundPlay", nEPT_Command, u"Play"},
    {u"m_btnSoundStop", nEPT_Command, u"Stop"},
    {u"__CGSoundCPI", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

constexpr const char16_t* kTypeNames[] = {u"SndType_Music", u"SndType_FX", u"SndType_Ambient", u"SndType_Voice"};
constexpr int32_t kTypeValues[] = {nSndGroup_Music, nSndGroup_FX, nSndGroup_Ambient, nSndGroup_Voice};

constexpr const char16_t* kFlagNames[] = {u"Static Sound",  u"AutoPlay",      u"PlayLooping",
                                          u"OnPlayFadeIn",  u"OnStopFadeOut", u"PlayMulti"};
constexpr int32_t kFlagValues[] = {
    static_cast<int32_t>(kSndCPI_Static),        static_cast<int32_t>(kSndCPI_AutoPlay),
    static_cast<int32_t>(kSndCPI_PlayLooping),   static_cast<int32_t>(kSndCPI_OnPlayFadeIn),
    static_cast<int32_t>(kSndCPI_OnStopFadeOut), static_cast<int32_t>(kSndCPI_PlayMulti)};

bool IsName(const char16_t* name, ECPIProperty property) { return kBlock.Find(name) == property; }

}  // namespace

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
    entry->LoadSound();
    return entry;
}

void CGSoundCPI::ReleaseSound() {
    if (!m_pSound) return;
    CGBassSound* sound = m_pSound;
    m_pSound = nullptr;
    sound->Stop();
    sound->Release();
}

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
    uint32_t flags = entryFlags & kSndFlag_Fades;
    if (entryFlags & kSndCPI_Static) flags |= kSndFlag_Sample;
    if (entryFlags & kSndCPI_PlayLooping) flags |= kSndFlag_Loop;
    return flags;
}

void CGSoundCPI::SetManager(CGSndManager* manager) { m_Manager.Assign(manager); }

bool CGSoundCPI::LoadSound() {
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

bool CGSoundCPI::Start(bool looped, int32_t loopLimit) {
    if (!m_pSound) LoadSound();
    if (!m_pSound) return false;
    if (m_pSound->IsFadingOut()) m_pSound->Stop();
    if (m_pSound->IsPlaying() && !(m_dwSndFlags & kSndCPI_PlayMulti)) return true;
    return looped ? m_pSound->PlayLooped(loopLimit) : m_pSound->Play(false);
}

bool CGSoundCPI::Play() { return Start(false, -1); }

bool CGSoundCPI::PlayLooped(int32_t loopLimit) { return Start(true, loopLimit); }

void CGSoundCPI::FadeOut() {
    if (m_pSound) m_pSound->FadeOutAndStop();
}

bool CGSoundCPI::IsPlaying() const { return m_pSound && m_pSound->IsPlaying(); }

void CGSoundCPI::Pause() {
    // An entry without a sound plays nothing, so it has nothing to resume.
    m_blWasPlaying = IsPlaying() && !m_pSound->IsFadingOut();
    if (m_pSound) m_pSound->Pause();
}

void CGSoundCPI::Resume() {
    if (m_blWasPlaying) Play();
}

void CGSoundCPI::EnableFades() {
    m_dwSndFlags |= kSndCPI_Fades;
    if (m_pSound) m_pSound->EnableFades();
}

void CGSoundCPI::SetOwnVolume(float volume) {
    if (m_pSound) m_pSound->SetOwnVolume(volume);
}

void CGSoundCPI::SetPan(float pan) {
    if (m_pSound) m_pSound->SetPan(pan);
}

void CGSoundCPI::SetFadeTimes(float fadeIn, float fadeOut) {
    if (!m_pSound) return;
    m_pSound->SetFadeInTime(fadeIn);
    m_pSound->SetFadeOutTime(fadeOut);
}

float CGSoundCPI::GetDuration() const { return m_pSound ? m_pSound->GetLength() : 0.0f; }

// Records -----------------------------------------------------------------------

bool CGSoundCPI::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    const bool playing = m_pSound && (m_pSound->IsPlaying() || m_blWasPlaying);
    return Record_WriteInt32(*file, kVersion) && Record_WriteUInt32(*file, m_dwSndFlags) &&
           Record_WriteInt32(*file, m_dwSndType) && Record_WriteString(*file, m_strID) &&
           Record_WriteString(*file, m_strFilename) && Record_WriteBool(*file, playing) &&
           Record_WriteFloat(*file, m_fFadeInTime) && Record_WriteFloat(*file, m_fFadeOutTime) &&
           Record_WriteFloat(*file, m_fLocalVolumeFactor);
}

bool CGSoundCPI::Load(CGFile* file, CGSndManager* manager) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    uint32_t flags = 0;
    int32_t group = nSndGroup_FX;
    CGString id;
    CGString name;
    if (!Record_ReadInt32(*file, version) || !Record_ReadUInt32(*file, flags) || !Record_ReadInt32(*file, group) ||
        !Record_ReadString(*file, id) || !Record_ReadString(*file, name)) {
        return false;
    }
    bool playing = false;
    if (version > 1 && !Record_ReadBool(*file, playing)) return false;
    float fades[3] = {m_fFadeInTime, m_fFadeOutTime, m_fLocalVolumeFactor};
    if (version > 2) {
        for (float& value : fades) {
            if (!Record_ReadFloat(*file, value)) return false;
        }
    }
    ReleaseSound();
    m_dwSndFlags = flags;
    m_dwSndType = group;
    m_strID = std::move(id);
    m_strFilename = std::move(name);
    m_fFadeInTime = fades[0];
    m_fFadeOutTime = fades[1];
    m_fLocalVolumeFactor = fades[2];
    m_Manager.Assign(manager);
    if (playing || (m_dwSndFlags & kSndCPI_AutoPlay)) Play();
    return true;
}

// Properties ----------------------------------------------------------------------

int32_t CGSoundCPI::GetPropertyCount() { return kBlock.GetCount(); }

const char16_t* CGSoundCPI::GetPropertyName(int32_t index) { return kBlock.GetName(index); }

int32_t CGSoundCPI::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }

const char16_t* CGSoundCPI::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

bool CGSoundCPI::StoreProperty(int32_t index, const CEditParamValue& value) {
    const int32_t tag = value.m_nType;
    switch (index) {
        case nCP_FadeInTime:
            if (tag != nEPT_Float) return false;
            m_fFadeInTime = value.m_fValue;
            return true;
        case nCP_FadeOutTime:
            if (tag != nEPT_Float) return false;
            m_fFadeOutTime = value.m_fValue;
            return true;
        case nCP_LocalVolumeFactor:
            if (tag != nEPT_Float) return false;
            m_fLocalVolumeFactor = value.m_fValue;
            return true;
        case nCP_Filename:
            if (tag != nEPT_String && tag != nEPT_FileName) return false;
            m_strFilename.Assign(value.m_strValue);
            return true;
        case nCP_SndType:
            if (tag != nEPT_Int) return false;
            m_dwSndType = value.m_nValue;
            return true;
        case nCP_SndFlags:
            if (tag != nEPT_Int && tag != nEPT_Flags) return false;
            m_dwSndFlags = static_cast<uint32_t>(value.m_nValue);
            return true;
        default:
            return false;
    }
}

bool CGSoundCPI::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t index = kBlock.Find(name);
    switch (index) {
        case nCP_ID:
            if (value.m_nType != nEPT_String) return false;
            m_strID.Assign(value.m_strValue);
            return true;
        case nCP_Play:
            Play();
            return true;
        case nCP_Stop:
            FadeOut();
            return true;
        case nCP_FadeInTime:
        case nCP_FadeOutTime:
        case nCP_LocalVolumeFactor:
        case nCP_Filename:
        case nCP_SndType:
        case nCP_SndFlags:
            if (!StoreProperty(index, value)) return false;
            LoadSound();
            return true;
        default:  // markers and the read-only duration
            return false;
    }
}

bool CGSoundCPI::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nCP_ID:
            value.SetString(m_strID.GetText());
            return true;
        case nCP_Duration:
            value.SetFloat(GetDuration());
            return true;
        case nCP_FadeInTime:
            value.SetFloat(m_fFadeInTime);
            return true;
        case nCP_FadeOutTime:
            value.SetFloat(m_fFadeOutTime);
            return true;
        case nCP_LocalVolumeFactor:
            value.SetFloat(m_fLocalVolumeFactor);
            return true;
        case nCP_Filename:
            value.SetFileName(m_strFilename.GetText(), nullptr, 0);
            return true;
        case nCP_SndType:
            value.SetInt(m_dwSndType);
            return true;
        case nCP_SndFlags:
            value.SetInt(static_cast<int32_t>(m_dwSndFlags));
            return true;
        case nCP_Play:
        case nCP_Stop:
            value.SetBool(true);
            return true;
        default:
            return false;
    }
}

int32_t CGSoundCPI::GetEnumCount(const char16_t* name) {
    return IsName(name, nCP_SndType) ? static_cast<int32_t>(std::size(kTypeValues)) : CEditParams::GetEnumCount(name);
}

int32_t CGSoundCPI::GetEnumValueType(const char16_t* name) {
    return IsName(name, nCP_SndType) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGSoundCPI::GetEnumNames(const char16_t* name) {
    return IsName(name, nCP_SndType) ? kTypeNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGSoundCPI::GetEnumValues(const char16_t* name) {
    return IsName(name, nCP_SndType) ? kTypeValues : CEditParams::GetEnumValues(name);
}

int32_t CGSoundCPI::GetFlagCount(const char16_t* name) {
    return IsName(name, nCP_SndFlags) ? static_cast<int32_t>(std::size(kFlagValues)) : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGSoundCPI::GetFlagNames(const char16_t* name) {
    return IsName(name, nCP_SndFlags) ? kFlagNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGSoundCPI::GetFlagValues(const char16_t* name) {
    return IsName(name, nCP_SndFlags) ? kFlagValues : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
