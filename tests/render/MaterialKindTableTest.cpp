/*
 * Holds the record table and the renderer table of materials to the same seven type numbers and
 * names, with one ExpectKindTable call each. Both calls share the list of unknown types, so the
 * two tables must agree on what exists and on what does not.
 */
#include <gtest/gtest.h>

#include "foundation/KindTable.h"
#include "render/CGERMaterial.h"
#include "render/CGExpMaterial.h"
#include "tests/support/KindTableKit.h"

namespace {

using KV3::CGERMaterial;
using KV3::CGExpMaterial;

// Record types outside 1..7 make nothing in either table.
constexpr std::initializer_list<int32_t> kUnknownTypes = {0, 8, -1, CGExpMaterial::kNoType};

TEST(MaterialKindTables, RecordTypesMakeTheirRecordsAndRendererMaterials) {
    // The third column is what the lambda returns: a record made for type 3 must report 3 through
    // GetType.
    ExpectKindTable(CGExpMaterial::Kinds(),
                    {{1, u"GSimpleExpMaterial", 1},
                     {2, u"GParticleExpMaterial", 2},
                     {3, u"GMaskExpMaterial", 3},
                     {4, u"GElectricExpMaterial", 4},
                     {5, u"GSpotLightExpMaterial", 5},
                     {6, u"GWaveExpMaterial", 6},
                     {7, u"GAlphaBlendExpMaterial", 7}},
                    kUnknownTypes, [](CGExpMaterial* record) { return record->GetType(); });
    // Here the third column is the class id, 0x4FF plus the type, so type 4 gives 0x503.
    ExpectKindTable(CGERMaterial::Kinds(),
                    {{1, u"GSimpleExpMaterial", 0x500},
                     {2, u"GParticleExpMaterial", 0x501},
                     {3, u"GMaskExpMaterial", 0x502},
                     {4, u"GElectricExpMaterial", 0x503},
                     {5, u"GSpotLightExpMaterial", 0x504},
                     {6, u"GWaveExpMaterial", 0x505},
                     {7, u"GAlphaBlendExpMaterial", 0x506}},
                    kUnknownTypes, kClassIdOf);
}

}  // namespace
