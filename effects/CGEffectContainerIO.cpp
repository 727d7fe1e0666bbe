// The container's own record.
#include "audio/CGSoundPalette.h"
#include "effects/CGEffectContainer.h"
#include "effects/EffectChildQueries.h"
#include "effects/EffectRecordParts.h"
#include "foundation/GLog.h"

namespace KV3 {
namespace {

// The kind word and version of the smallest effect record.
constexpr uint32_t kMinChildBytes = 8;

}  // namespace

// A reader appends the children, nested no deeper than the load bound.
bool CGEffectContainer::TransferChildren(CRecordTransfer& t, bool drawFiltered) {
    auto readChild = [&](CGFile& f) {
        CGEffect* child = CGEffect::ReadFromStream(&f, PeekRenderer(), PeekSoundManager(), PeekGUIManager(),
                                                   drawFiltered);
        if (!child) return false;
        const bool added = AddChild(child);
        // The list holds its own count after AddChild. If adding failed, this drops the count that
        // came from the read, so the child isn't leaked.
        child->Release();
        return added;
    };
    // Writing leaves before the nesting guard, which bounds loads alone.
    if (t.IsWriting()) return Transfer_RecordList(t, m_arrChildren, kMinChildBytes, readChild);
    // Must stay in scope until the list is read: a nested container's Load comes back into this
    // method while the guard of the outer one still stands.
    const EffectChildren_LoadNesting nesting;
    if (!nesting.Allowed(m_strID.GetText())) return t.Check(false);
    return Transfer_RecordList(t, m_arrChildren, kMinChildBytes, readChild);
}

// A reader makes the palette when the record has one and there is none yet.
bool CGEffectContainer::TransferPalette(CRecordTransfer& t) {
    // A writer stores this value; a reader has it replaced by what the record says.
    bool present = m_pArrSndPalette.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pArrSndPalette->Save(&t.File());
        if (!m_pArrSndPalette) {
            auto* palette = new CGSoundPalette();
            SetSoundPalette(palette);
            // The container holds its own count now, so the creator's is given back.
            palette->Release();
        }
        return m_pArrSndPalette->Load(&t.File(), PeekSoundManager());
    });
}

bool CGEffectContainer::Transfer(CRecordTransfer& t, bool drawFiltered) {
    // The order of the terms is the order in the record, and the first failure stops the rest. A
    // version 1 record ends after the children, so death method, alive flag and palette keep their
    // present values; version 2 adds the first two.
    return t.Version() && TransferChildren(t, drawFiltered) &&
           (!t.From(2) || (t.Int32(m_nDeathMethod) && t.Bool(m_blAlive))) && (!t.From(3) || TransferPalette(t));
}

bool CGEffectContainer::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, false);
}

bool CGEffectContainer::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                             IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Children appended before a failure are not taken out again here.
    if (Transfer(t, drawFiltered)) return true;
    GLog_Write(nullptr, u"CGEffectContainer::Load() ->> damaged record of \"%s\"", m_strID.GetText());
    return false;
}

}  // namespace KV3
