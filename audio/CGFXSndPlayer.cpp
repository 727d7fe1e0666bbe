#include "audio/CGFXSndPlayer.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum EFXProperty : int32_t { nFX_Begin, nFX_Palette, nFX_End };

constexpr SEditPropertyInfo kRows[] = {
    {u"CGFXSndPlayer", nEPT_GroupBegin, nullptr},
    {u"m_pSndPalette", nEPT_Object, u"Snd Palette"},
    {u"__CGFXSndPlayer", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

}  // namespace

CGFXSndPlayer::~CGFXSndPlayer() = default;

void CGFXSndPlayer::Clear() {
    ClearPlayer();
    m_arrRequests.clear();
}

bool CGFXSndPlayer::PlayEntry(const char16_t* name, int32_t group, bool looped, int32_t loopLimit) {
    if (!name) return false;
    CGSoundCPI* entry = m_pPalette->FindByName(name);
    if (!entry) {
        entry = CGSoundCPI::Create(m_Manager.Peek(), name, name, group, kSndCPI_Static | kSndCPI_PlayMulti);
        if (!entry) return false;
        m_pPalette->Add(entry);
    }
    if (looped) {
        entry->PlayLooped(loopLimit);
    } else {
        entry->Play();
    }
    entry->Release();
    return true;
}

bool CGFXSndPlayer::PlaySound(const char16_t* name, int32_t group) { return PlayEntry(name, group, false, -1); }

bool CGFXSndPlayer::PlaySoundLooped(const char16_t* name, int32_t loopLimit, int32_t group) {
    return PlayEntry(name, group, true, loopLimit);
}

bool CGFXSndPlayer::PlaySoundDelayed(int32_t group, const char16_t* name, float seconds) {
    if (!name) return false;
    if (!(seconds > 0.0f)) return PlaySound(name, group);
    auto request = std::make_unique<CGFXSndRequest>();
    request->m_strName.Assign(name);
    request->m_nGroup = group;
    request->m_fSecondsLeft = seconds;
    m_arrRequests.push_back(std::move(request));
    return true;
}

void CGFXSndPlayer::Update(float dt) {
    for (int32_t i = GetRequestCount() - 1; i >= 0; --i) {
        CGFXSndRequest& request = *m_arrRequests[static_cast<size_t>(i)];
        request.m_fSecondsLeft -= dt;
        if (request.m_fSecondsLeft > 0.0f) continue;
        if (request.m_blLooped) {
            PlaySoundLooped(request.m_strName.GetText(), request.m_nLoopLimit, request.m_nGroup);
        } else {
            PlaySound(request.m_strName.GetText(), request.m_nGroup);
        }
        RemoveRequest(i);
    }
}

void CGFXSndPlayer::RemoveRequest(int32_t index) {
    if (index < 0 || index >= GetRequestCount()) return;
    m_arrRequests.erase(m_arrRequests.begin() + index);
}

bool CGFXSndPlayer::StopSound(const char16_t* name) { return m_pPalette->Stop(name); }

bool CGFXSndPlayer::IsPlaying(const char16_t* name) const { return m_blActive && m_pPalette->IsPlaying(name); }

bool CGFXSndPlayer::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return Record_WriteInt32(*file, kVersion) && Record_WriteBool(*file, m_blActive);
}

bool CGFXSndPlayer::Load(CGFile* file, CGSndManager* manager) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    bool active = true;
    if (!Record_ReadInt32(*file, version) || !Record_ReadBool(*file, active)) return false;
    m_blActive = active;
    SndPlayer_SetManager(this, manager);
    return true;
}

int32_t CGFXSndPlayer::GetPropertyCount() { return kBlock.GetCount(); }

const char16_t* CGFXSndPlayer::GetPropertyName(int32_t index) { return kBlock.GetName(index); }

int32_t CGFXSndPlayer::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }

const char16_t* CGFXSndPlayer::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

int32_t CGFXSndPlayer::GetPropertyClassID(const char16_t* name) {
    return kBlock.Find(name) == nFX_Palette ? CGSoundPalette::kClassID : CEditParams::GetPropertyClassID(name);
}

bool CGFXSndPlayer::SetProperty(const char16_t*, const CEditParamValue&) {
    // The palette is read only and the markers take no value.
    return false;
}

bool CGFXSndPlayer::GetProperty(const char16_t* name, CEditParamValue& value) {
    if (kBlock.Find(name) != nFX_Palette) return false;
    value.SetObjectRef(m_pPalette);
    return true;
}

}  // namespace KV3
