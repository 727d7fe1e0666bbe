// The material factory: the renderer material of a material record's type.
#include "foundation/KindTable.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

TKindTable<CGERMaterial>& CGERMaterial::Kinds() {
    // The table is built on the first call, so code that runs during static initialization can
    // already use it.
    static TKindTable<CGERMaterial> table(u"CGERMaterial");
    return table;
}

CGERMaterial* CGERMaterial::CreateFromExpMaterial(bool createNow, CGExpMaterial* material, CGERenderer* renderer) {
    if (!material || !renderer) return nullptr;
    CGERMaterial* made = Kinds().Create(material->GetType());
    if (!made) return nullptr;
    // A failed Init drops the new material's reference, so the caller gets either an initialized
    // material or null.
    if (!made->Init(renderer, material, kPoolManaged, createNow)) {
        made->Release();
        return nullptr;
    }
    return made;
}

}  // namespace KV3
