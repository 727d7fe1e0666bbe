// Geometry records (meshes with their materials) and material records, as
// records and as drawable geometry on a renderer.
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"

namespace KV3::fuzz {
namespace {

// The fuzz input is split into a choice and a record: the choice picks one of three readers, and
// the record reaches that reader as a file. Seeds are made the other way round, by saving live
// objects and tagging the bytes with the same choice values. The enum is the link between the two
// sides, so a new kind needs a case in the reader and a seed, and kGeometryKinds must stay last
// because it is passed as the number of choices.
enum : uint8_t { kGeometryRecord, kMaterialRecord, kDrawableGeometry, kGeometryKinds };

bool ReadGeometryRecord(CGFile* file) {
    CGExpGeometry* geometry = CGExpGeometry::Read(file);
    if (!geometry) return false;
    // The result is dropped; the call only puts the loaded geometry to use before it is released.
    geometry->GetMinDepth();
    geometry->Release();
    return true;
}

bool ReadMaterialRecord(CGFile* file) {
    CGExpMaterial* material = CGExpMaterial::Read(file);
    if (!material) return false;
    material->Release();
    return true;
}

// The drawable geometry on a renderer without a device: its material is
// made from the record, no resource is created.
bool ReadDrawableGeometry(CGFile* file) {
    auto* renderer = new CGERenderer();
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::ReadFromStream(file, renderer, false);
    // The geometry is released before the renderer it was read with. A failed read skips only the
    // geometry's release, so the renderer is released on both paths.
    if (geometry) geometry->Release();
    renderer->Release();
    return geometry != nullptr;
}

bool ReadGeometry(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGeometryKinds);
    FuzzInputFile file(data, size);
    switch (choice) {
        case kGeometryRecord: return ReadGeometryRecord(file.get());
        case kMaterialRecord: return ReadMaterialRecord(file.get());
        default: return ReadDrawableGeometry(file.get());
    }
}

// A quad of two faces with a material of the type given.
CGExpSimpleGeometry* NewQuadGeometry(int32_t materialType) {
    auto* mesh = new TVFG();
    // An 8 by 8 square at depth 0.5, opaque white, with texture coordinates running from 0 to 1
    // across it.
    const CVertexCT1 a{0, 0, 0.5f, 0xFFFFFFFFu, 0, 0}, b{8, 0, 0.5f, 0xFFFFFFFFu, 1, 0},
        c{8, 8, 0.5f, 0xFFFFFFFFu, 1, 1}, d{0, 8, 0.5f, 0xFFFFFFFFu, 0, 1};
    // Both faces share the diagonal from a to c, so together they cover the square without
    // overlap.
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, c}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, c, d}});
    // A type for which Create gives null leaves the mesh without a material; the quad is still
    // built.
    if (CGExpMaterial* material = CGExpMaterial::Create(materialType)) {
        mesh->SetMaterial(material);
        material->Release();
    }
    auto* geometry = new CGExpSimpleGeometry();
    geometry->SetMesh(mesh);
    mesh->Release();
    return geometry;
}

void WriteGeometrySeeds(Seeds& seeds) {
    for (int32_t index = 0; index < CGExpMaterial::GetTypeCount(); ++index) {
        CGExpMaterial* material = CGExpMaterial::Create(CGExpMaterial::TypeFromIndex(index));
        if (!material) continue;
        seeds.push_back(
            WithChoice(kMaterialRecord, WrittenBytes([material](CGFile& file) { material->Save(&file); })));
        material->Release();
    }
    auto* empty = new CGExpSimpleGeometry();
    seeds.push_back(WithChoice(kGeometryRecord, WrittenBytes([empty](CGFile& file) { empty->Save(&file); })));
    empty->Release();
    for (int32_t type : {CGExpMaterial::kTypeSimple, CGExpMaterial::kTypeWave}) {
        CGExpSimpleGeometry* quad = NewQuadGeometry(type);
        // Saved once and seeded twice, because the plain and the drawable reader are both fed this
        // same record form.
        const Bytes record = WrittenBytes([quad](CGFile& file) { quad->Save(&file); });
        seeds.push_back(WithChoice(kGeometryRecord, record));
        seeds.push_back(WithChoice(kDrawableGeometry, record));
        quad->Release();
    }
}

}  // namespace

FuzzTarget GeometryTarget() { return {"geometry", ReadGeometry, WriteGeometrySeeds}; }

}  // namespace KV3::fuzz
