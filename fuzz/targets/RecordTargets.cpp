// The typed record fields every binary loader is made of.
#include "foundation/CGString.h"
#include "foundation/RecordIO.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"

namespace KV3::fuzz {
namespace {

// One record holding each field kind once, in the order the seeds write them.
struct SAllFields {
    int32_t i = 0;
    uint32_t u = 0;
    float f = 0.0f;
    bool b = false;
    CGVector2 v2{};
    CGVector3 v3{};
    CGColor color{};
    CGRect rect{};
    CGMatrix matrix{};
    CGString text;
    CGArray<float> values{4};
    int32_t sublistSum = 0;
};

// The && chain fixes the layout: fields are read in this order and the first failure stops the
// rest. A field added here needs its write at the same place in WriteFields, or the seeds stop
// matching.
bool ReadFields(CGFile& file, SAllFields& r) {
    bool present = false;
    return Record_ReadInt32(file, r.i) && Record_ReadUInt32(file, r.u) && Record_ReadFloat(file, r.f) &&
           Record_ReadBool(file, r.b) && Record_ReadVector2(file, r.v2) && Record_ReadVector3(file, r.v3) &&
           Record_ReadColor(file, r.color) && Record_ReadRect(file, r.rect) && Record_ReadMatrix(file, r.matrix) &&
           Record_ReadString(file, r.text) && Record_ReadValueList(file, r.values) &&
           Record_ReadOptional(file, present, [&r](CGFile& f) { return Record_ReadInt32(f, r.i); }) &&
           Record_ReadList(file, 4, [&r](CGFile& f, int32_t) {
               int32_t item = 0;
               if (!Record_ReadInt32(f, item)) return false;
               // The mask keeps each item's share between 0 and 255, whatever was read: -1 adds
               // 255, and the items 0, 1, 2 of the longer seed add 3.
               r.sublistSum += item & 0xFF;
               return true;
           });
}

bool ReadRecords(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    SAllFields fields;
    return ReadFields(*file.get(), fields);
}

// One count drives both lists: 3 gives the values 0, 0.5, 1 and the items 0, 1, 2, while 0 leaves
// both empty.
void WriteFields(CGFile& file, int32_t listCount, bool optional) {
    CGString text(u"record text");
    CGArray<float> values(4);
    for (int32_t i = 0; i < listCount; ++i) values.AppendValue(0.5f * static_cast<float>(i));
    Record_WriteInt32(file, -7);
    Record_WriteUInt32(file, 0xFFFFFFF0u);
    Record_WriteFloat(file, 1.5f);
    Record_WriteBool(file, true);
    Record_WriteVector2(file, {1.0f, 2.0f});
    Record_WriteVector3(file, {1.0f, 2.0f, 3.0f});
    Record_WriteColor(file, {0.25f, 0.5f, 0.75f, 1.0f});
    Record_WriteRect(file, CGRect{});
    Record_WriteMatrix(file, CGMatrix{});
    Record_WriteString(file, text);
    Record_WriteValueList(file, values);
    // When present, this 42 is read into the same r.i that took the -7 at the start, replacing it.
    int32_t inner = 42;
    Record_WriteOptional(file, optional ? &inner : nullptr,
                         [](int32_t* value, CGFile& f) { return Record_WriteInt32(f, *value); });
    // The last list is written by hand as a count followed by its items, for Record_ReadList to
    // take back.
    Record_WriteInt32(file, listCount);
    for (int32_t i = 0; i < listCount; ++i) Record_WriteInt32(file, i);
}

void WriteRecordSeeds(Seeds& seeds) {
    // The first pair has empty lists and no optional value, the second has three items and the
    // value present, so both branches are seeded.
    AddBothForms(seeds, [](CGFile& file) { WriteFields(file, 0, false); });
    AddBothForms(seeds, [](CGFile& file) { WriteFields(file, 3, true); });
}

}  // namespace

FuzzTarget RecordsTarget() { return {"records", ReadRecords, WriteRecordSeeds}; }

}  // namespace KV3::fuzz
