// The sound-palette object: named sounds played and stopped by events.
#include "objects/CGSndPaletteLevelObject.h"

#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "objects/SecondStateStream.h"
#include "scene/CGSoundEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {

// Wraps one sound palette as a level object, so that sound events can start and stop its entries
// by name. The constructor makes the palette, SetResourceContext or a load gives it the sound
// manager, and ExecuteEvent then drives it. CleanUp drops the palette, so the event, pause and
// manager calls test the pointer first. Transfer is the single description of the object's own
// record: Save, Load, SaveState and LoadState run it after the base class has handled its part.
CGSndPaletteLevelObject::CGSndPaletteLevelObject() : CGLevelObject(EGLevObjCLSID_SndPalette) {
    m_nFlags = EGLevObjFlags_Enable;
    m_nAvailableFlags = EGLevObjFlags_Enable;
    m_nInventoryCategory = 4;
    m_strID.Assign(u"sndpalette_");
    m_pSndPalette.Adopt(new CGSoundPalette());
}

CGSndPaletteLevelObject::~CGSndPaletteLevelObject() { CGSndPaletteLevelObject::CleanUp(); }

// Kinds other than sound events go to the base class. A sound event that arrives when there is no
// palette returns before SetProcessed and so stays unprocessed.
void CGSndPaletteLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    if (event->GetKind() != EGLEID_SoundEvent) {
        CGLevelObject::ExecuteEvent(event);
        return;
    }
    auto* sound = dynamic_cast<CGSoundEvent*>(event);
    if (!sound || !m_pSndPalette) return;
    // An empty sound ID becomes null. Play then starts nothing, though the event is still marked
    // processed, while Stop is called with the null itself.
    const char16_t* id = sound->m_strSoundID.IsNotEmpty() ? sound->m_strSoundID.GetText() : nullptr;
    if (sound->m_nCmdID == CGSoundEvent::kCmdPlay) {
        if (id && m_blMusicContent) {
            m_pSndPalette->PlayExclusive(id);
        } else if (id) {
            m_pSndPalette->Play(id);
        }
    } else if (sound->m_nCmdID == CGSoundEvent::kCmdStop) {
        m_pSndPalette->Stop(id);
    } else {
        return;
    }
    event->SetProcessed(true);
}

// Clear comes before Release because the palette is counted: another holder could keep it alive
// after this reference is gone.
void CGSndPaletteLevelObject::CleanUp() {
    if (m_pSndPalette) m_pSndPalette->Clear();
    m_pSndPalette.Release();
    CGLevelObject::CleanUp();
}

void CGSndPaletteLevelObject::SetResourceContext(CGERenderer*, CGSndManager* sound) {
    if (m_pSndPalette) m_pSndPalette->SetManager(sound);
}

void CGSndPaletteLevelObject::Pause() {
    if (m_pSndPalette) m_pSndPalette->PauseAll();
}

void CGSndPaletteLevelObject::Resume() {
    if (m_pSndPalette) m_pSndPalette->ResumeAll();
}

// A present palette is cleared (or made) and read with the load's manager;
// in every case the palette then keeps that manager.
bool CGSndPaletteLevelObject::Transfer(CRecordTransfer& t, CGSndManager* sound) {
    t.Version();
    t.String(m_strID);
    t.Bool(m_blMusicContent);
    bool present = static_cast<bool>(m_pSndPalette);
    t.Optional(present, [&] {
        if (t.IsWriting()) return m_pSndPalette->Save(&t.File());
        if (m_pSndPalette) {
            // An existing palette is emptied and reused, so references handed out earlier, for
            // example by Rows::GetPalette, still point at the palette in use.
            m_pSndPalette->Clear();
        } else {
            m_pSndPalette.Adopt(new CGSoundPalette());
        }
        return m_pSndPalette->Load(&t.File(), sound);
    });
    // The results of the single steps are not looked at above; this one test covers them.
    if (!t.Ok()) return false;
    if (!t.IsWriting() && m_pSndPalette) m_pSndPalette->SetManager(sound);
    return true;
}

bool CGSndPaletteLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The manager is used only when reading, so null is enough here and in SaveState.
    return Transfer(t, nullptr);
}

bool CGSndPaletteLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, sound);
}

bool CGSndPaletteLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state, kOwnVersion);
    // The state shares its items with Save, so an item added to Transfer changes both formats.
    if (!Transfer(t, nullptr)) return false;
    return SecondState_Write(second, kOwnVersion);
}

bool CGSndPaletteLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!Transfer(t, sound)) return false;
    return SecondState_Read(second);
}

// There is a getter but no setter, so the row shows the palette object and gives no way to replace
// it.
struct CGSndPaletteLevelObject::Rows {
    static bool GetPalette(CGSndPaletteLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pSndPalette.Peek());
        return true;
    }
};

const CPropertyRowTable& CGSndPaletteLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSndPaletteLevelObject>;
    using O = CGSndPaletteLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SndPalette Level Object"),
        R::Field<nEPT_Bool, &O::m_blMusicContent>(u"m_blMusicContent", u"Music"),
        R::Custom<nEPT_Object, Rows::GetPalette>(u"m_pSndPalette", u"Snd Palette"),
        R::End(u"__SndPalette Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
