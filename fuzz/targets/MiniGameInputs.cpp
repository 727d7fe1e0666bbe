// Reading, saving and seeding mini-games for their fuzz targets.
#include "fuzz/targets/MiniGameInputs.h"

#include <algorithm>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/ObjectInputs.h"
#include "fuzz/targets/Targets.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "scene/CGLevelObject.h"

namespace KV3::fuzz {

// The kind may be partly filled after a short read, so callers use it only when this returns true.
bool PeekGameKind(CGFile* file, int32_t& kind) {
    const uint32_t at = file->Tell();
    const bool read = file->Read(&kind, sizeof(kind)) == sizeof(kind);
    // Seeks back after a short read as well, so the factory starts at the same byte.
    file->Seek(static_cast<int32_t>(at), FILE_BEGIN);
    return read;
}

CGLevelObject* ReadGameInput(const uint8_t* data, size_t size, uint32_t choice, CGERenderer* renderer,
                             bool (*holds)(CGFile*)) {
    // A record or a single-stream state takes the whole input, which leaves the second file empty.
    size_t firstSize = size;
    if (choice == kGameBothStreams) {
        if (size < 4) return nullptr;
        // Little-endian: bytes 05 01 00 00 give 261. The top byte is widened to unsigned before
        // its shift, so it never reaches the sign bit of an int.
        const uint32_t stated = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
        data += 4;
        size -= 4;
        // A length beyond the input is cut down: 300 stated with 10 bytes left gives a first
        // stream of 10 and a second of 0.
        firstSize = stated < size ? stated : size;
    }
    FuzzInputFile file(data, firstSize);
    FuzzInputFile second(data + firstSize, size - firstSize);
    // The check sees the first stream only and must restore its position, because the factory
    // reads on from there.
    if (holds && !holds(file.get())) return nullptr;
    if (choice == kGameRecord) return CGLevelObject::CreateFromFile(file.get(), renderer, nullptr, false);
    return CGLevelObject::CreateFromStateFile(file.get(), choice == kGameBothStreams ? second.get() : nullptr,
                                              renderer, nullptr, false);
}

void SaveGameAgain(CGLevelObject& game) {
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    game.Save(&out);
    // Both streams may share one file here because the bytes are not read back.
    game.SaveState(&out, &out);
}

Bytes BothStreams(CGLevelObject* game) {
    CGMemFile first(256, GENERIC_READ | GENERIC_WRITE);
    CGMemFile second(256, GENERIC_READ | GENERIC_WRITE);
    game->SaveState(&first, &second);
    const uint32_t size = first.GetSize(false);
    const uint32_t secondSize = second.GetSize(false);
    // Widened to size_t so the sum is not done in 32 bits. Streams of 300 and 20 bytes give 324,
    // opening with 2C 01 00 00.
    Bytes out(4 + size_t{size} + secondSize);
    for (size_t i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(size >> (8 * i));
    std::copy_n(first.GetData(), size, out.begin() + 4);
    std::copy_n(second.GetData(), secondSize, out.begin() + 4 + size);
    return out;
}

// The game forms number the record and the state as the object forms do.
static_assert(static_cast<int>(kGameRecord) == static_cast<int>(kObjectRecord) &&
              static_cast<int>(kGameState) == static_cast<int>(kObjectState));

// These seeds carry the object forms' choice numbers, which the assertion above keeps equal to the
// game forms'.
void AddRecordAndStateSeeds(Seeds& seeds, CGLevelObject* game) { AddObjectSeeds(seeds, game); }

void AddGameSeeds(Seeds& seeds, CGLevelObject* game) {
    AddRecordAndStateSeeds(seeds, game);
    seeds.push_back(WithChoice(kGameBothStreams, BothStreams(game)));
    // Comes last, as both seed steps still save from the game. The caller's reference is used up
    // here.
    game->CleanUp();
    game->Release();
}

// Returns the same pointer without a new reference, so the result can go straight to AddGameSeeds.
// The single update follows all the clicks.
CGLevelObject* PlayedAt(CGLevelObject* game, std::initializer_list<CGVector2> points, float seconds) {
    for (const CGVector2& at : points) {
        game->OnMouseMove(at.x, at.y, 0);
        game->OnMouseLBtnDown(at.x, at.y, 1);
        game->OnMouseLBtnUp(at.x, at.y, 0);
    }
    game->Update(1, seconds);
    return game;
}

CGExpSimpleGeometryR* GeometryOfMesh(CGERenderer* renderer, TVFG* mesh) {
    auto* record = new CGExpSimpleGeometry();
    record->SetMesh(mesh);
    CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
    record->Release();
    // The caller's mesh reference ends here, after the geometry is made, so callers must not
    // release the mesh themselves.
    mesh->Release();
    return geometry;
}

CGExpSimpleGeometryR* NewSquareGeometry(CGERenderer* renderer, float half) {
    auto* mesh = new TVFG();
    const CVertexCT1 a{-half, -half, 0, 0xFFFFFFFFu, 0, 0}, b{half, -half, 0, 0xFFFFFFFFu, 1, 0},
        c{half, half, 0, 0xFFFFFFFFu, 1, 1}, d{-half, half, 0, 0xFFFFFFFFu, 0, 1};
    // Two triangles share the diagonal from b to d and wind the same way. With half 15 the corners
    // run from (-15, -15) to (15, 15).
    mesh->GetFaces().AppendValue(CTVFGFace_{{a, b, d}});
    mesh->GetFaces().AppendValue(CTVFGFace_{{b, c, d}});
    return GeometryOfMesh(renderer, mesh);
}

CGExpSimpleGeometryR* NewPlacedSquareGeometry(CGERenderer* renderer, float half, float x, float y) {
    CGExpSimpleGeometryR* geometry = NewSquareGeometry(renderer, half);
    // Only the matrix moves; the vertices stay centred on the origin.
    geometry->m_mtrxWorld.SetTranslation(x, y, 0.0f);
    return geometry;
}

}  // namespace KV3::fuzz
