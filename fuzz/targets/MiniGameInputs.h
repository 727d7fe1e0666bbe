#pragma once
// What the mini-game fuzz targets share: reading a game from the input in
// one of its forms, saving it again, the seeds of a game and square pictures.
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fuzz/FuzzTarget.h"
#include "fuzz/targets/Targets.h"
#include "render/CGERenderer.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
class CGExpSimpleGeometryR;
class TVFG;
class CGFile;
}  // namespace KV3

namespace KV3::fuzz {

// The forms of a game input, named by its choice byte.
enum : uint8_t { kGameRecord, kGameState, kGameBothStreams, kGameForms };

// The kind id a record or a state begins with; the file is left where it
// was. False when the file is too short to hold one.
bool PeekGameKind(CGFile* file, int32_t& kind);

// A game read through the factory: from a level record, a saved state, or
// a saved state with both streams (a uint32 length of the first stream, the
// first stream, then the second). When `holds` is given, a first stream it
// refuses reads nothing. Null when nothing was made.
CGLevelObject* ReadGameInput(const uint8_t* data, size_t size, uint32_t choice, CGERenderer* renderer,
                             bool (*holds)(CGFile*));

// Saves the game again, as a record and as a state with both streams.
void SaveGameAgain(CGLevelObject& game);

// A game read as ReadGameInput reads it, saved again, played when it is a
// `Game`, then cleaned up and released; whether a game was read.
template <class Game>
bool ReadSaveAndPlay(const uint8_t* data, size_t size, uint32_t choice, CGERenderer* renderer,
                     bool (*holds)(CGFile*), void (*play)(Game&, CGERenderer*)) {
    CGLevelObject* object = ReadGameInput(data, size, choice, renderer, holds);
    if (!object) return false;
    SaveGameAgain(*object);
    if (auto* game = dynamic_cast<Game*>(object)) play(*game, renderer);
    object->CleanUp();
    object->Release();
    return true;
}

// ReadSaveAndPlay on a renderer of its own (without a device), in the form
// the input's choice byte names.
template <class Game>
bool ReadSaveAndPlayOnRenderer(const uint8_t* data, size_t size, bool (*holds)(CGFile*),
                               void (*play)(Game&, CGERenderer*)) {
    const uint32_t choice = TakeChoice(data, size, kGameForms);
    auto* renderer = new CGERenderer();
    const bool read = ReadSaveAndPlay(data, size, choice, renderer, holds, play);
    renderer->Release();
    return read;
}

// The mesh made drawable for the renderer (its resources made on first
// use), taking over the mesh's reference; with a reference.
CGExpSimpleGeometryR* GeometryOfMesh(CGERenderer* renderer, TVFG* mesh);
// A white square of side 2 x `half` about its origin, its texture over the
// whole, made drawable for the renderer; with a reference.
CGExpSimpleGeometryR* NewSquareGeometry(CGERenderer* renderer, float half);
// That square placed at (x, y) by its world matrix.
CGExpSimpleGeometryR* NewPlacedSquareGeometry(CGERenderer* renderer, float half, float x, float y);

// Both streams of a saved state behind the first stream's length.
Bytes BothStreams(CGLevelObject* game);

// The game as a record and as a saved state, plain and scrambled.
void AddRecordAndStateSeeds(Seeds& seeds, CGLevelObject* game);
// Those, then the game as a saved state with both streams; the game is
// cleaned up and released.
void AddGameSeeds(Seeds& seeds, CGLevelObject* game);
// The game after a click at each scene point (the mouse moved there first)
// and `seconds` of update: a game under way, whose record adds its play.
CGLevelObject* PlayedAt(CGLevelObject* game, std::initializer_list<CGVector2> points, float seconds);

}  // namespace KV3::fuzz
