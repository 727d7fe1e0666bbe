// The container's own record.
#include "audio/CGSoundPalette.h"
#include "effects/CGEffectContainer.h"
#include "effects/EffectChildQueries.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

// The kind word and version of the smallest effect record.
constexpr uint32_t kMinChildBytes = 8;

}  // namespace

bool CGEffectContainer::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, kOwnVersion) || !Record_WriteInt32(f, m_arrChildren.GetCount())) return false;
    for (CGEffect* child : m_arrChildren) {
        if (!child->Save(file)) return false;
    }
    if (!Record_WriteInt32(f, m_nDeathMethod) || !Record_WriteBool(f, m_blAlive != 0)) return false;
    return Record_WriteOptional(f, m_pArrSndPalette.Peek(),
                                [file](CGSoundPalette* palette, CGFile&) { return palette->Save(file); });
}

bool CGEffectContainer::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                             IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    bool ok = Record_ReadInt32(f, version) && LoadChildren(f, drawFiltered);
    if (ok && version >= 2) {
        bool alive = true;
        ok = Record_ReadInt32(f, m_nDeathMethod) && Record_ReadBool(f, alive);
        m_blAlive = alive ? 1 : 0;
    }
    if (ok && version >= 3) ok = LoadPalette(f);
    if (!ok) GLog_Write(nullptr, u"CGEffectContainer::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return ok;
}

bool CGEffectContainer::LoadChildren(CGFile& file, bool drawFiltered) {
    const EffectChildren_LoadNesting nesting;
    if (!nesting.Allowed(m_strID.GetText())) return false;
    return Record_ReadList(file, kMinChildBytes, [&](CGFile& f, int32_t) {
        CGEffect* child = CGEffect::ReadFromStream(&f, PeekRenderer(), PeekSoundManager(), PeekGUIManager(),
                                                   drawFiltered);
        if (!child) return false;
        const bool added = AddChild(child);
        child->Release();
        return added;
    });
}

bool CGEffectContainer::LoadPalette(CGFile& file) {
    bool present = false;
    return Record_ReadOptional(file, present, [this](CGFile& f) {
        if (!m_pArrSndPalette) {
            auto* palette = new CGSoundPalette();
            SetSoundPalette(palette);
            palette->Release();
        }
        return m_pArrSndPalette->Load(&f, PeekSoundManager());
    });
}

}  // namespace KV3
