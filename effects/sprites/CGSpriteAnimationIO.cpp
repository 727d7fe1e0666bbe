// The animation's file record (versions 1 to 7) and its state records.
#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// A geometry record is at least its kind word.
constexpr uint32_t kMinGeometryBytes = 4;
// A palette record: version and entry count.
constexpr uint32_t kMinPaletteBytes = 8;

void LogLoadFailure(const char16_t* what, const CGString& id) {
    GLog_Write(nullptr, u"CGSpriteAnimation::Load() ->> damaged %s in \"%s\"", what, id.GetText());
}

}  // namespace

CGSpriteAnimation* CGSpriteAnimation::LoadFromFile(const char16_t* fileName, CGERenderer* renderer) {
    if (!renderer || !fileName) return nullptr;
    CGDiskFile file;
    if (!DataFile_Open(file, u"CGSpriteAnimation::LoadFromFile()", fileName)) return nullptr;
    auto* animation = new CGSpriteAnimation();
    if (Load(&file, animation, renderer, nullptr, true)) return animation;
    GLog_Write(nullptr, u"CGSpriteAnimation::LoadFromFile() ->> can't load \"%s\"", fileName);
    animation->Release();
    return nullptr;
}

// Only the simple kind makes a geometry; any other kind is skipped (its
// kind word alone is consumed), while a damaged simple record fails the
// whole animation.
bool CGSpriteAnimation::TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow) {
    int32_t count = m_arrGeometry.GetCount();
    return t.List(count, kMinGeometryBytes, [&](int32_t i) {
        CGFile& f = t.File();
        if (t.IsWriting()) return m_arrGeometry.GetItems()[i]->SaveAsExpGeometry(&f);
        int32_t kind = 0;
        if (!Record_ReadInt32(f, kind) || f.Seek(-4, FILE_CURRENT) == 0xFFFFFFFFu) return false;
        CGExpGeometry* record = CGExpGeometry::Read(&f);
        if (!record) return kind != CGExpGeometry::kKindSimple;
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow);
        record->Release();
        if (!geometry) return true;
        InsertGeometry(geometry);
        geometry->Release();
        return true;
    });
}

// A reader appends the frames; their file layout follows the version `t`
// carries.
bool CGSpriteAnimation::TransferFrames(CRecordTransfer& t, bool state) {
    int32_t count = GetFrameCount();
    const uint32_t minBytes = state ? CGSpriteAnimFrame::kMinStateBytes : CGSpriteAnimFrame::kMinFileBytes;
    return t.List(count, minBytes, [&](int32_t i) {
        CGFile* file = &t.File();
        if (t.IsWriting()) {
            CGSpriteAnimFrame* frame = m_arrFrames.GetItems()[i];
            return state ? CGSpriteAnimFrame::SaveState(file, frame, this) : frame->Save(file);
        }
        auto* frame = new CGSpriteAnimFrame();
        const bool read =
            state ? CGSpriteAnimFrame::LoadState(file, frame, this) : frame->Load(file, t.GetVersion(), this);
        const bool kept = read && AddFrame(frame);
        frame->Release();
        return kept;
    });
}

// A reader makes the palette when the record has one and there is none
// yet; a palette record shorter than its version and count fails first.
bool CGSpriteAnimation::TransferSoundPalette(CRecordTransfer& t, CGSndManager* manager) {
    bool present = m_pArrSndPalette != nullptr;
    return t.Optional(present, [&] {
        CGFile& f = t.File();
        if (t.IsWriting()) return m_pArrSndPalette->Save(&f);
        if (Record_BytesLeft(f) < kMinPaletteBytes) return false;
        if (!m_pArrSndPalette) {
            auto* palette = new CGSoundPalette();
            SetSoundPalette(palette);
            palette->Release();
        }
        return m_pArrSndPalette->Load(&f, manager);
    });
}

// The file record (flags from version 3, the sound palette from 6); the
// part that failed, or null.
const char16_t* CGSpriteAnimation::TransferFile(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* manager,
                                                bool createNow) {
    if (!(t.Version() && t.String(m_strID))) return u"header";
    if (!TransferGeometries(t, renderer, createNow)) return u"geometries";
    if (t.From(3) && !t.Int32(m_nFlags)) return u"flags";
    if (!TransferFrames(t, false)) return u"frames";
    if (t.From(6) && !TransferSoundPalette(t, manager)) return u"sound palette";
    return nullptr;
}

// The state record: its header in one file, the geometries, frames and
// palette in the other; the part that failed, or null.
const char16_t* CGSpriteAnimation::TransferState(CRecordTransfer& header, CRecordTransfer& data,
                                                 CGERenderer* renderer, CGSndManager* manager, bool createNow) {
    if (!(header.Version() && header.String(m_strID) && header.Int32(m_nFlags))) return u"state header";
    if (!(TransferGeometries(data, renderer, createNow) && TransferFrames(data, true) &&
          TransferSoundPalette(data, manager))) {
        return u"state";
    }
    return nullptr;
}

bool CGSpriteAnimation::Load(CGFile* file, CGSpriteAnimation* animation, CGERenderer* renderer,
                             CGSndManager* manager, bool createNow) {
    if (!file || !file->IsOpen() || !animation) return false;
    animation->SetSoundManager(manager);
    animation->m_blReady = 1;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (const char16_t* damaged = animation->TransferFile(t, renderer, manager, createNow)) {
        LogLoadFailure(damaged, animation->m_strID);
        return false;
    }
    animation->UpdateBoundCache();
    return true;
}

bool CGSpriteAnimation::Save(CGFile* file, CGSpriteAnimation* animation) {
    if (!file || !file->IsOpen() || !animation) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kFileVersion);
    return animation->TransferFile(t, nullptr, nullptr, false) == nullptr;
}

bool CGSpriteAnimation::SaveState(CGFile* data, CGFile* header, CGSpriteAnimation* animation) {
    if (!data || !header || !data->IsOpen() || !header->IsOpen() || !animation) return false;
    CRecordTransfer head = CRecordTransfer::Writer(*header, kStateVersion);
    CRecordTransfer body = CRecordTransfer::Writer(*data, kStateVersion);
    return animation->TransferState(head, body, nullptr, nullptr, false) == nullptr;
}

bool CGSpriteAnimation::LoadState(CGFile* header, CGSpriteAnimation* animation, CGFile* data,
                                  CGERenderer* renderer, CGSndManager* manager, bool createNow) {
    if (!header || !data || !header->IsOpen() || !data->IsOpen() || !animation) return false;
    animation->m_blReady = 1;
    CRecordTransfer head = CRecordTransfer::Reader(*header);
    CRecordTransfer body = CRecordTransfer::Reader(*data);
    if (const char16_t* damaged = animation->TransferState(head, body, renderer, manager, createNow)) {
        LogLoadFailure(damaged, animation->m_strID);
        return false;
    }
    animation->UpdateBoundCache();
    return true;
}

}  // namespace KV3
