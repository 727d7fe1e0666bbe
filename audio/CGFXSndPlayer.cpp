/*
 * Plays effects by name with no setup by the caller: a name the palette does not hold yet gets an
 * entry on its first request, and later requests reuse it. Immediate, looped and delayed requests
 * all end in PlayEntry. A delayed one first waits in the request list, where Update counts it down
 * by the frame time, so it plays only if the owner keeps calling Update. The saved record holds
 * the active flag but no pending requests.
 */
#include "audio/CGFXSndPlayer.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
CGFXSndPlayer::~CGFXSndPlayer() = default;

void CGFXSndPlayer::Clear() {
    ClearPlayer();
    m_arrRequests.clear();
}

bool CGFXSndPlayer::PlayEntry(const char16_t* name, int32_t group, bool looped, int32_t loopLimit) {
    if (!name) return false;
    CGSoundCPI* entry = m_pPalette->FindByName(name);
    if (!entry) {
        // The name serves as both entry name and file, so the next lookup finds this entry. The
        // group matters just here: a later call with another group plays the existing entry
        // unchanged.
        entry = CGSoundCPI::Create(m_Manager.Peek(), name, name, group, kSndCPI_Static | kSndCPI_PlayMulti);
        if (!entry) return false;
        m_pPalette->Add(entry);
    }
    if (looped) {
        entry->PlayLooped(loopLimit);
    } else {
        entry->Play();
    }
    // FindByName and Create both hand over a reference, which is dropped here; the palette keeps
    // its own.
    entry->Release();
    return true;
}

bool CGFXSndPlayer::PlaySound(const char16_t* name, int32_t group) { return PlayEntry(name, group, false, -1); }

bool CGFXSndPlayer::PlaySoundLooped(const char16_t* name, int32_t loopLimit, int32_t group) {
    return PlayEntry(name, group, true, loopLimit);
}

bool CGFXSndPlayer::PlaySoundDelayed(int32_t group, const char16_t* name, float seconds) {
    if (!name) return false;
    // Written as a negated test so that a NaN delay also plays now.
    if (!(seconds > 0.0f)) return PlaySound(name, group);
    auto request = std::make_unique<CGFXSndRequest>();
    request->m_strName.Assign(name);
    request->m_nGroup = group;
    request->m_fSecondsLeft = seconds;
    m_arrRequests.push_back(std::move(request));
    return true;
}

void CGFXSndPlayer::Update(float dt) {
    // Runs backwards because RemoveRequest shifts the later items down, and those have been
    // visited already. With 0.05 s left, a dt of 0.1 gives -0.05 and the sound plays in this call.
    for (int32_t i = GetRequestCount() - 1; i >= 0; --i) {
        CGFXSndRequest& request = *m_arrRequests[static_cast<size_t>(i)];
        request.m_fSecondsLeft -= dt;
        if (request.m_fSecondsLeft > 0.0f) continue;
        if (request.m_blLooped) {
            PlaySoundLooped(request.m_strName.GetText(), request.m_nLoopLimit, request.m_nGroup);
        } else {
            PlaySound(request.m_strName.GetText(), request.m_nGroup);
        }
        // Comes last because the request owns the name text passed to the play call.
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
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return t.Version() && t.Bool(m_blActive);
}

bool CGFXSndPlayer::Load(CGFile* file, CGSndManager* manager) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.Bool(m_blActive))) return false;
    SndPlayer_SetManager(this, manager);
    return true;
}

bool CGFXSndPlayer::GetPaletteRow(CGFXSndPlayer& player, CEditParamValue& value) {
    value.SetObjectRef(player.m_pPalette);
    return true;
}

// The palette is read only and the markers take no value.
const CPropertyRowTable& CGFXSndPlayer::GetPropertyRows() {
    using R = TPropertyRows<CGFXSndPlayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CGFXSndPlayer"),
        R::Custom<nEPT_Object, GetPaletteRow>(u"m_pSndPalette", u"Snd Palette"),
        R::End(u"__CGFXSndPlayer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGFXSndPlayer::GetPropertyClassID(const char16_t* name) {
    const bool palette = name && Str_Compare(name, u"m_pSndPalette") == 0;
    return palette ? CGSoundPalette::kClassID : CEditParams::GetPropertyClassID(name);
}

}  // namespace KV3
