/*
 * Moves a kind's optional material through a record in either direction. Writing saves the Exp
 * material taken from the renderer material; reading goes through ReadMaterial, which rebuilds the
 * renderer material from it.
 */
#include "effects/particles/ParticleRecordFields.h"

#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

namespace {

bool ReadMaterial(CGFile& file, CGERenderer* renderer, bool createResources, CGCountedRef<CGERMaterial>& material,
                  bool& damaged, const char16_t* owner) {
    CGExpMaterial* record = CGExpMaterial::Read(&file);
    if (!record) {
        GLog_Write(nullptr, u"%s::Load: the material record cannot be read", owner);
        damaged = true;
        return false;
    }
    CGERMaterial* made = CGERMaterial::CreateFromExpMaterial(createResources, record, renderer);
    record->Release();
    // Not a failure: the record itself was read, so the transfer goes on to the fields after it.
    if (!made) return true;
    material.Adopt(made);
    return true;
}

}  // namespace

bool ParticleRecord_TransferMaterial(CRecordTransfer& t, CGERenderer* renderer, bool createResources,
                                     CGCountedRef<CGERMaterial>& material, bool& damaged, const char16_t* owner) {
    if (t.IsWriting()) {
        CGExpMaterial* record = material ? material->GetExpMaterial() : nullptr;
        bool present = record != nullptr;
        // The lambda uses record unchecked and so relies on Optional calling it only when present
        // is true.
        const bool ok = t.Optional(present, [&] { return record->Save(&t.File()); });
        // GetExpMaterial's reference is given back here whether or not the save succeeded.
        if (record) record->Release();
        return ok;
    }
    bool present = false;
    return t.Optional(present,
                      [&] { return ReadMaterial(t.File(), renderer, createResources, material, damaged, owner); });
}

}  // namespace KV3
