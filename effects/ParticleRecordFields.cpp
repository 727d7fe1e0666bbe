/*
 * Moves the compound fields of a particle record between memory and a file, one float per call,
 * and carries an optional material behind a present flag. Each writer has a reader that visits the
 * components in the same order, so the two must change together. The && chains stop at the first
 * failed call, and nothing after it is written or read. Materials pass through an intermediate
 * record object, which both directions release once they are done with it.
 */
#include "effects/ParticleRecordFields.h"

#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

bool ParticleRecord_WriteRange(CGFile& file, const CGVector2& range) {
    return Record_WriteFloat(file, range.x) && Record_WriteFloat(file, range.y);
}

bool ParticleRecord_ReadRange(CGFile& file, CGVector2& range) {
    return Record_ReadFloat(file, range.x) && Record_ReadFloat(file, range.y);
}

bool ParticleRecord_WriteColor(CGFile& file, const CGColor& c) {
    return Record_WriteFloat(file, c.r) && Record_WriteFloat(file, c.g) && Record_WriteFloat(file, c.b) &&
           Record_WriteFloat(file, c.a);
}

bool ParticleRecord_ReadColor(CGFile& file, CGColor& c) {
    return Record_ReadFloat(file, c.r) && Record_ReadFloat(file, c.g) && Record_ReadFloat(file, c.b) &&
           Record_ReadFloat(file, c.a);
}

bool ParticleRecord_WriteVector(CGFile& file, const CGVector3& v) {
    return Record_WriteFloat(file, v.x) && Record_WriteFloat(file, v.y) && Record_WriteFloat(file, v.z);
}

bool ParticleRecord_ReadVector(CGFile& file, CGVector3& v) {
    return Record_ReadFloat(file, v.x) && Record_ReadFloat(file, v.y) && Record_ReadFloat(file, v.z);
}

bool ParticleRecord_WriteRect(CGFile& file, const CGRect& r) {
    return Record_WriteFloat(file, r.left) && Record_WriteFloat(file, r.top) && Record_WriteFloat(file, r.right) &&
           Record_WriteFloat(file, r.bottom) && Record_WriteFloat(file, r.z);
}

bool ParticleRecord_ReadRect(CGFile& file, CGRect& r) {
    return Record_ReadFloat(file, r.left) && Record_ReadFloat(file, r.top) && Record_ReadFloat(file, r.right) &&
           Record_ReadFloat(file, r.bottom) && Record_ReadFloat(file, r.z);
}

bool ParticleRecord_WriteTexRect(CGFile& file, float uLeft, float vTop, float uRight, float vBottom) {
    return Record_WriteFloat(file, uLeft) && Record_WriteFloat(file, vTop) && Record_WriteFloat(file, uRight) &&
           Record_WriteFloat(file, vBottom);
}

bool ParticleRecord_ReadTexRect(CGFile& file, float& uLeft, float& vTop, float& uRight, float& vBottom) {
    return Record_ReadFloat(file, uLeft) && Record_ReadFloat(file, vTop) && Record_ReadFloat(file, uRight) &&
           Record_ReadFloat(file, vBottom);
}

bool ParticleRecord_WriteMaterial(CGFile& file, CGERMaterial* material) {
    CGExpMaterial* record = material ? material->GetExpMaterial() : nullptr;
    // A null material, or one that yields no record, is written as a cleared flag with nothing
    // after it and still counts as success. The flag goes first because the reader decides by it
    // whether a record follows.
    const bool ok = Record_WritePresentFlag(file, record != nullptr) && (!record || record->Save(&file));
    // The record is given back whether or not the save went through, which is why the answer is
    // kept in ok until here.
    if (record) record->Release();
    return ok;
}

bool ParticleRecord_ReadMaterial(CGFile& file, CGERenderer* renderer, bool createResources,
                                 CGCountedRef<CGERMaterial>& material, bool& damaged, const char16_t* owner) {
    bool present = false;
    if (!Record_ReadPresentFlag(file, present)) return false;
    // A cleared flag is a valid record: material keeps what it held and damaged is not touched.
    if (!present) return true;
    CGExpMaterial* record = CGExpMaterial::Read(&file);
    if (!record) {
        GLog_Write(nullptr, u"%s::Load: the material record cannot be read", owner);
        damaged = true;
        return false;
    }
    CGERMaterial* made = CGERMaterial::CreateFromExpMaterial(createResources, record, renderer);
    record->Release();
    // The record has already been taken from the file by now, so the caller can go on with the
    // next field even though no material was made.
    if (!made) return true;
    material.Assign(made);
    // Assign has to come first: dropping the creation reference before the counted ref has hold of
    // the object could destroy it.
    made->Release();
    return true;
}

}  // namespace KV3
