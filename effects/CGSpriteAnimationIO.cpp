// The animation's file record (versions 1 to 7) and its state records.
#include "audio/CGSndManager.h"
#include "audio/CGSoundPalette.h"
#include "effects/CGSpriteAnimFrame.h"
#include "effects/CGSpriteAnimation.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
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

// The id is whatever the animation holds at that moment, so after a failed header read it may not
// be the name stored in the file.
void LogLoadFailure(const char16_t* what, const CGString& id) {
    GLog_Write(nullptr, u"CGSpriteAnimation::Load() ->> damaged %s in \"%s\"", what, id.GetText());
}

}  // namespace

// On success the caller owns the reference from new. Load can fail with the animation half filled,
// so that object is released rather than returned. No sound manager is passed on this path.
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

bool CGSpriteAnimation::ReadGeometries(CGFile* file, CGERenderer* renderer, bool createNow) {
    return Record_ReadList(*file, kMinGeometryBytes, [&](CGFile& f, int32_t) {
        // Only the simple kind makes a geometry; any other kind is skipped
        // (its kind word alone is consumed), while a damaged simple record
        // fails the whole animation.
        int32_t kind = 0;
        // Peeks at the kind and steps back, because CGExpGeometry::Read needs to start at the kind
        // word: for a record at offset 100 the read moves to 104 and the seek returns to 100. A
        // result of 0xFFFFFFFF means the seek failed.
        if (!Record_ReadInt32(f, kind) || f.Seek(-4, FILE_CURRENT) == 0xFFFFFFFFu) return false;
        CGExpGeometry* record = CGExpGeometry::Read(&f);
        // A null record alone does not tell an unsupported kind from a damaged one, which is why
        // the kind was read beforehand.
        if (!record) return kind != CGExpGeometry::kKindSimple;
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, createNow);
        record->Release();
        // A record that was read but gave no geometry is dropped without failing the load.
        if (!geometry) return true;
        InsertGeometry(geometry);
        geometry->Release();
        return true;
    });
}

// Passes this animation down so that layers can look up their geometries by name, which means
// ReadGeometries must have run first. A frame that fails to load or to be added is destroyed by
// the Release, and false goes back to the list reader.
bool CGSpriteAnimation::ReadFrames(CGFile* file, bool state, int32_t version) {
    const uint32_t minBytes = state ? CGSpriteAnimFrame::kMinStateBytes : CGSpriteAnimFrame::kMinFileBytes;
    return Record_ReadList(*file, minBytes, [&](CGFile& f, int32_t) {
        auto* frame = new CGSpriteAnimFrame();
        const bool read = state ? CGSpriteAnimFrame::LoadState(&f, frame, this) : frame->Load(&f, version, this);
        const bool kept = read && AddFrame(frame);
        frame->Release();
        return kept;
    });
}

bool CGSpriteAnimation::ReadSoundPalette(CGFile* file, CGSndManager* manager) {
    bool present = false;
    return Record_ReadOptional(*file, present, [&](CGFile& f) {
        // Checked before a palette is created, so a record cut short, say with 7 bytes left, fails
        // without giving the animation a new one.
        if (Record_BytesLeft(f) < kMinPaletteBytes) return false;
        if (!m_pArrSndPalette) {
            auto* palette = new CGSoundPalette();
            SetSoundPalette(palette);
            palette->Release();
        }
        return m_pArrSndPalette->Load(&f, manager);
    });
}

// Reads version, ID, geometries, flags, frames and palette in that order. Flags exist from version
// 3 and the palette from version 6, so a version 4 file has flags but ends after its frames. A
// false return leaves the parts already read in the animation, and the caller still owns it.
bool CGSpriteAnimation::Load(CGFile* file, CGSpriteAnimation* animation, CGERenderer* renderer,
                             CGSndManager* manager, bool createNow) {
    if (!file || !file->IsOpen() || !animation) return false;
    animation->SetSoundManager(manager);
    animation->m_blReady = 1;
    int32_t version = 0;
    if (!Record_ReadInt32(*file, version) || !Record_ReadString(*file, animation->m_strID)) {
        LogLoadFailure(u"header", animation->m_strID);
        return false;
    }
    if (!animation->ReadGeometries(file, renderer, createNow)) {
        LogLoadFailure(u"geometries", animation->m_strID);
        return false;
    }
    if (version > 2 && !Record_ReadInt32(*file, animation->m_nFlags)) {
        LogLoadFailure(u"flags", animation->m_strID);
        return false;
    }
    if (!animation->ReadFrames(file, false, version)) {
        LogLoadFailure(u"frames", animation->m_strID);
        return false;
    }
    if (version > 5 && !animation->ReadSoundPalette(file, manager)) {
        LogLoadFailure(u"sound palette", animation->m_strID);
        return false;
    }
    // Comes last, once the geometries and frames are all in place.
    animation->UpdateBoundCache();
    return true;
}

// The count goes first because ReadGeometries takes a counted list; a failure midway leaves fewer
// records than the count says.
bool CGSpriteAnimation::WriteGeometries(CGFile* file) {
    if (!Record_WriteInt32(*file, m_arrGeometry.GetCount())) return false;
    for (CGExpSimpleGeometryR* geometry : m_arrGeometry) {
        if (!geometry->SaveAsExpGeometry(file)) return false;
    }
    return true;
}

bool CGSpriteAnimation::WriteSoundPalette(CGFile* file) {
    return Record_WriteOptional(*file, m_pArrSndPalette,
                                [](CGSoundPalette* palette, CGFile& f) { return palette->Save(&f); });
}

// Writes every field without gates, so kFileVersion must be high enough for Load to read them all:
// flags, palette and the frames' later fields.
bool CGSpriteAnimation::Save(CGFile* file, CGSpriteAnimation* animation) {
    if (!file || !file->IsOpen() || !animation) return false;
    if (!Record_WriteInt32(*file, kFileVersion) || !Record_WriteString(*file, animation->m_strID) ||
        !animation->WriteGeometries(file) || !Record_WriteInt32(*file, animation->m_nFlags) ||
        !Record_WriteInt32(*file, animation->GetFrameCount())) {
        return false;
    }
    for (CGSpriteAnimFrame* frame : animation->m_arrFrames) {
        if (!frame->Save(file)) return false;
    }
    return animation->WriteSoundPalette(file);
}

// Splits the animation over two files: version, ID and flags go to the header, and geometries,
// frames and palette to the data file. Mind the argument order: data comes before header here, but
// LoadState takes the header first, and both are CGFile pointers, so the compiler won't catch a
// swap.
bool CGSpriteAnimation::SaveState(CGFile* data, CGFile* header, CGSpriteAnimation* animation) {
    if (!data || !header || !data->IsOpen() || !header->IsOpen() || !animation) return false;
    if (!Record_WriteInt32(*header, kStateVersion) || !Record_WriteString(*header, animation->m_strID) ||
        !Record_WriteInt32(*header, animation->m_nFlags)) {
        return false;
    }
    if (!animation->WriteGeometries(data) || !Record_WriteInt32(*data, animation->GetFrameCount())) return false;
    for (CGSpriteAnimFrame* frame : animation->m_arrFrames) {
        if (!CGSpriteAnimFrame::SaveState(data, frame, animation)) return false;
    }
    return animation->WriteSoundPalette(data);
}

bool CGSpriteAnimation::LoadState(CGFile* header, CGSpriteAnimation* animation, CGFile* data,
                                  CGERenderer* renderer, CGSndManager* manager, bool createNow) {
    if (!header || !data || !header->IsOpen() || !data->IsOpen() || !animation) return false;
    animation->m_blReady = 1;
    int32_t version = 0;
    if (!Record_ReadInt32(*header, version) || !Record_ReadString(*header, animation->m_strID) ||
        !Record_ReadInt32(*header, animation->m_nFlags)) {
        LogLoadFailure(u"state header", animation->m_strID);
        return false;
    }
    // The short-circuit order matches SaveState and loads geometries before the frames that name
    // them. The palette has no version gate here, since SaveState always writes its optional
    // record.
    if (!animation->ReadGeometries(data, renderer, createNow) || !animation->ReadFrames(data, true, version) ||
        !animation->ReadSoundPalette(data, manager)) {
        LogLoadFailure(u"state", animation->m_strID);
        return false;
    }
    animation->UpdateBoundCache();
    return true;
}

}  // namespace KV3
