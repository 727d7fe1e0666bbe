/*
 * Holds what the kinds of particle source have in common: creating one by its kind number, the
 * angle and its records, and the property lookup. To read a source, a static reader takes the kind
 * word, creates an object through the kind table and lets its virtual Load or LoadState read the
 * rest. The saving side therefore writes the kind word, but the loading methods expect it to be
 * consumed already. Property queries combine the base row with the rows a kind supplies through
 * KindRows.
 */
#include "effects/particles/CGParticleSource.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"m_fAngleZ", nEPT_Float, u"AngleZ"},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);

// Puts a text in place of a null name, so the %s in the log line gets a string even for an
// unregistered kind.
const char16_t* KindText(int32_t kind) {
    const char16_t* name = CGParticleSource::GetKindName(kind);
    return name ? name : u"unknown";
}

}  // namespace

int32_t CGParticleSource::KindFromIndex(int32_t index) { return (index >= 0 && index < kKindCount) ? index : -1; }

TKindTable<CGParticleSource>& CGParticleSource::Kinds() {
    // Built on the first call, so code that registers kinds during start-up finds it ready
    // whatever order the files are initialised in.
    static TKindTable<CGParticleSource> table(u"CGParticleSource");
    return table;
}

const char16_t* CGParticleSource::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CGParticleSource* CGParticleSource::CreateByKind(int32_t kind) { return Kinds().Create(kind); }

CGParticleSource* CGParticleSource::ReadFromStream(CGFile* file, CGERenderer* renderer, bool createResources) {
    if (!IsUsable(file)) return nullptr;
    int32_t kind = -1;
    if (!Record_ReadInt32(*file, kind)) {
        GLog_Write(nullptr, u"CGParticleSource::ReadFromStream: the record ends before its kind");
        return nullptr;
    }
    CGParticleSource* source = CreateByKind(kind);
    if (!source) {
        GLog_Write(nullptr, u"CGParticleSource::ReadFromStream: there is no particle source of kind %i", kind);
        return nullptr;
    }
    // On success the caller takes over the reference the source was created with. On failure the
    // Release below drops it, and the half-read object goes with it.
    if (source->Load(file, renderer, createResources)) return source;
    source->Release();
    return nullptr;
}

CGParticleSource* CGParticleSource::ReadStateFromStreams(CGFile* first, CGFile* second, CGERenderer* renderer,
                                                         bool createResources) {
    // Only the first stream carries the kind, so it is required here, while a missing second
    // stream is left to LoadState.
    if (!IsUsable(first)) return nullptr;
    int32_t kind = -1;
    if (!Record_ReadInt32(*first, kind)) {
        GLog_Write(nullptr, u"CGParticleSource::ReadStateFromStreams: the state ends before its kind");
        return nullptr;
    }
    CGParticleSource* source = CreateByKind(kind);
    if (!source) {
        GLog_Write(nullptr, u"CGParticleSource::ReadStateFromStreams: there is no particle source of kind %i", kind);
        return nullptr;
    }
    if (source->LoadState(first, second, renderer, createResources)) return source;
    source->Release();
    return nullptr;
}

void CGParticleSource::CopyAngle(const CGParticleSource* source, CGParticleSource* target) {
    if (source && target) target->m_fAngleZ = source->m_fAngleZ;
}

bool CGParticleSource::IsUsable(CGFile* file) { return file && file->IsOpen(); }

bool CGParticleSource::LoadFailed(const char16_t* operation) const {
    GLog_Write(nullptr, u"CGParticleSource::%s: the record of a %s is cut short or damaged", operation,
               KindText(m_nKind));
    return false;
}

bool CGParticleSource::Save(CGFile* file) {
    if (!IsUsable(file)) return false;
    // The kind goes first because ReadFromStream needs it to choose the class. With the version
    // and the angle this makes three 4-byte fields, the 12 bytes of kMinRecordBytes.
    return Record_WriteInt32(*file, m_nKind) && Record_WriteInt32(*file, kRecordVersion) &&
           Record_WriteFloat(*file, m_fAngleZ);
}

bool CGParticleSource::Load(CGFile* file, CGERenderer*, bool) {
    if (!IsUsable(file)) return false;
    int32_t version = 0;
    // The version is read to reach the angle behind it and is not compared with anything.
    if (!Record_ReadInt32(*file, version) || !Record_ReadFloat(*file, m_fAngleZ)) return LoadFailed(u"Load");
    return true;
}

bool CGParticleSource::SaveState(CGFile* first, CGFile* second) {
    bool used = false;
    if (IsUsable(first)) {
        Record_WriteInt32(*first, m_nKind);
        Record_WriteInt32(*first, kStateVersion);
        Record_WriteFloat(*first, m_fAngleZ);
        used = true;
    }
    if (IsUsable(second)) {
        // No kind and no angle here: the second stream's base part is a single version word.
        Record_WriteInt32(*second, kStateVersion);
        used = true;
    }
    return used;
}

bool CGParticleSource::LoadState(CGFile* first, CGFile* second, CGERenderer*, bool) {
    int32_t version = 0;
    if (IsUsable(first) && !(Record_ReadInt32(*first, version) && Record_ReadFloat(*first, m_fAngleZ))) {
        return LoadFailed(u"LoadState");
    }
    if (IsUsable(second) && !Record_ReadInt32(*second, version)) return LoadFailed(u"LoadState");
    // With neither stream open nothing was read, and false here makes the kinds' own LoadState
    // give up before reading their parts.
    return IsUsable(first) || IsUsable(second);
}

int32_t CGParticleSource::GetPropertyCount() {
    const CEditPropertyBlock* rows = KindRows();
    // A nested-system source, for example, has 1 base row and 4 of its own, group marks included,
    // so it counts 5.
    return kBaseBlock.GetCount() + (rows ? rows->GetCount() : 0);
}

const char16_t* CGParticleSource::GetPropertyName(int32_t index) {
    if (index < kBaseBlock.GetCount()) return kBaseBlock.GetName(index);
    const CEditPropertyBlock* rows = KindRows();
    // Kind rows are numbered on from the base rows: with one base row, index 3 is the kind's row
    // 2.
    return rows ? rows->GetName(index - kBaseBlock.GetCount()) : nullptr;
}

int32_t CGParticleSource::GetPropertyType(const char16_t* name) {
    const CEditPropertyBlock* rows = KindRows();
    const int32_t type = rows ? rows->GetType(name) : nEPT_None;
    // The kind's rows are asked first, so they would win over a base row of the same name;
    // nEPT_None stands for a name they lack.
    return type != nEPT_None ? type : kBaseBlock.GetType(name);
}

const char16_t* CGParticleSource::GetPropertyCaption(const char16_t* name) {
    const CEditPropertyBlock* rows = KindRows();
    const char16_t* caption = rows ? rows->GetCaption(name) : nullptr;
    // Group rows have a null caption, so for them the base rows are asked too.
    return caption ? caption : kBaseBlock.GetCaption(name);
}

bool CGParticleSource::SetProperty(const char16_t* name, const CEditParamValue& value) {
    // The last stop for names the kinds pass up, so an unknown name ends here as false.
    if (kBaseBlock.Find(name) < 0 || value.m_nType != nEPT_Float) return false;
    // Edited in degrees and stored in radians: 90 is kept as about 1.571, and GetProperty turns it
    // back.
    m_fAngleZ = value.m_fValue * kEditRadiansPerDegree;
    return true;
}

bool CGParticleSource::GetProperty(const char16_t* name, CEditParamValue& value) {
    if (kBaseBlock.Find(name) < 0) return false;
    value.SetFloat(m_fAngleZ * kEditDegreesPerRadian);
    return true;
}

}  // namespace KV3
