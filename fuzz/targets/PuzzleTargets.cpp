// The puzzles read through the factory from a level record, a saved state
// or a saved state with both streams, then saved again and played a little
// (moves with and without the button, presses, releases, updates, edit
// clicks, a new game, the skip and a drawing); and the direction button
// from its record and from its two state parts.
#include <cstdint>
#include <cstring>

#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/MiniGameInputs.h"
#include "fuzz/targets/Targets.h"
#include "minigames/boards/CGButton.h"
#include "minigames/common/CGPuzzleGameLevelObject.h"
#include "minigames/tilegrids/CGGameRottaBallsLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3::fuzz {
namespace {

// After the game forms: a button record, a button's two state parts.
enum : uint8_t { kButtonRecord = kGameForms, kButtonState, kPuzzleForms };

// Both ends belong to the range, so HoldsPuzzle lets through 42 ids, 10000 to 10041.
constexpr int32_t kFirstPuzzle = 10000;
constexpr int32_t kLastPuzzle = 10041;

// Each pass is one drag: for 36 the pointer comes to (36, 18), presses, moves held to (108, 18)
// and releases there. The update sits between the held move and the release, so time also passes
// while the button is down.
void PuzzlePlay(CGPuzzleGameLevelObject& puzzle, CGERenderer* renderer) {
    for (float at : {-100.0f, -36.0f, 0.0f, 36.0f, 72.0f}) {
        puzzle.OnMouseMove(at, at / 2.0f, 0);
        puzzle.OnMouseLBtnDown(at, at / 2.0f, 1);
        puzzle.OnMouseMove(at + 72.0f, at / 2.0f, 1);
        puzzle.Update(1, 0.25f);
        puzzle.OnMouseLBtnUp(at + 72.0f, at / 2.0f, 0);
    }
    puzzle.OnMouseLeave(0.0f, 0.0f, 0);
    puzzle.Update(2, 10.0f);
    puzzle.Render(renderer);
    // Edit mode covers a single click at the origin. It is cleared before Reset, so the new game,
    // the skip and the second drawing run in play mode.
    puzzle.m_blEditMode = true;
    puzzle.OnMouseMove(0.0f, 0.0f, 0);
    puzzle.OnMouseLBtnDown(0.0f, 0.0f, 0);
    puzzle.OnMouseLBtnUp(0.0f, 0.0f, 0);
    puzzle.m_blEditMode = false;
    puzzle.Reset();
    puzzle.Skip();
    puzzle.Render(renderer);
}

bool HoldsPuzzle(CGFile* file) {
    int32_t kind = 0;
    return PeekGameKind(file, kind) && kind >= kFirstPuzzle && kind <= kLastPuzzle;
}

// The button is made before the form is known and released on both paths, whether or not loading
// succeeds.
bool ReadButton(const uint8_t* data, size_t size, uint32_t choice, CGERenderer* renderer) {
    auto* button = new CGButton();
    bool read = false;
    if (choice == kButtonRecord) {
        FuzzInputFile file(data, size);
        read = button->Load(file.get(), renderer, nullptr, false);
    } else {
        // The state form is a 4-byte length, the state part, then the resources. With 20 bytes and
        // a length of 6, the state gets 6 bytes and the resources 10. A length above the 16 that
        // remain, such as 17, counts as 0 and leaves all 16 to the resources. Under 4 bytes, both
        // parts are empty. The size check comes first because size - 4 would wrap; stateSize
        // therefore never exceeds restSize, and the subtraction below cannot wrap either.
        uint32_t first = 0;
        if (size >= 4) std::memcpy(&first, data, 4);
        const size_t stateSize = size >= 4 && first <= size - 4 ? first : 0;
        const uint8_t* rest = size >= 4 ? data + 4 : data;
        const size_t restSize = size >= 4 ? size - 4 : 0;
        FuzzInputFile state(rest, stateSize);
        FuzzInputFile resources(rest + stateSize, restSize - stateSize);
        read = button->LoadState(state.get(), resources.get(), renderer, nullptr, false);
    }
    // A button that failed to load is not used. The bytes from the closing Save are dropped; the
    // call is there to walk the loaded fields.
    if (read) {
        button->OnMouseMove(0.0f, 0.0f, 1);
        button->OnMouseUp(0.0f, 0.0f, 0);
        button->Render(renderer, 1.0f);
        CGRect bounds;
        button->GetBoundRect(&bounds);
        WrittenBytes([&](CGFile& file) { button->Save(&file); });
    }
    button->Release();
    return read;
}

// Kinds are registered before the factory is asked for a puzzle by id. Choices below kButtonRecord
// are game forms and go through ReadGameInput; the two above go to ReadButton.
bool ReadPuzzles(const uint8_t* data, size_t size) {
    TileGrids_RegisterKinds();
    const uint32_t choice = TakeChoice(data, size, kPuzzleForms);
    auto* renderer = new CGERenderer();
    bool read = false;
    if (choice >= kButtonRecord) {
        read = ReadButton(data, size, choice, renderer);
    } else if (CGLevelObject* object = ReadGameInput(data, size, choice, renderer, HoldsPuzzle)) {
        read = true;
        SaveGameAgain(*object);
        // An object that is not a CGPuzzleGameLevelObject has still been saved again, but is not
        // played.
        if (auto* puzzle = dynamic_cast<CGPuzzleGameLevelObject*>(object)) PuzzlePlay(*puzzle, renderer);
        object->CleanUp();
        object->Release();
    }
    renderer->Release();
    return read;
}

// A hexagon-free square of side 30 about its origin.
// The ball puzzle of N = 5 with a hole and two colours, one turn away from solved.
CGLevelObject* Balls(CGERenderer* renderer) {
    auto* balls = static_cast<CGGameRottaBallsLevelObject*>(
        CGLevelObject::CreateByClassID(CGGameRottaBallsLevelObject::kKind));
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    balls->m_pHoleGeometry.Assign(square);
    // Palette entry c gets its square at geometry index c alone: entry 0 at 0, entry 1 at 1. The
    // local reference to the shared square is kept until the last Assign.
    for (int32_t c = 0; c < 2; ++c) {
        balls->AddNewArrayElement(u"m_arrBallPalette");
        balls->m_arrBallPalette.GetItems()[c]->m_Geometry[c].Assign(square);
    }
    square->Release();
    balls->Init();
    // Slots alternate 0, 1, 0, 1 by index, so each value names one of the two palette entries
    // added above.
    for (size_t i = 0; i < balls->m_arrSlots.size(); ++i) balls->m_arrSlots[i].m_nCurrent = static_cast<int32_t>(i % 2);
    // The order makes the puzzle: the solved layout is saved before the turn and the initial one
    // after it, so the two differ by that Rotate.
    balls->SaveSolved();
    balls->Rotate(2, 2);
    balls->SaveInitial();
    return balls;
}

void WritePuzzleSeeds(Seeds& seeds) {
    TileGrids_RegisterKinds();
    auto* renderer = new CGERenderer();
    AddGameSeeds(seeds, Balls(renderer));
    auto* button = new CGButton();
    button->m_vPos = {10.0f, 20.0f, 0.5f};
    CGExpSimpleGeometryR* square = NewSquareGeometry(renderer, 15.0f);
    button->SetStateGeometry(CGButton::kNormal, square);
    button->SetStateGeometry(CGButton::kDisable, square);
    square->Release();
    seeds.push_back(WithChoice(kButtonRecord, WrittenBytes([&](CGFile& file) { button->Save(&file); })));
    // Each call passes null for the other stream, which yields the two parts as separate byte
    // runs.
    const Bytes state = WrittenBytes([&](CGFile& file) { button->SaveState(&file, nullptr); });
    const Bytes resources = WrittenBytes([&](CGFile& file) { button->SaveState(nullptr, &file); });
    // The prefix counts the state bytes only, in the layout ReadButton splits. A state of 12 bytes
    // puts the resources at offset 16.
    Bytes both(4);
    const auto length = static_cast<uint32_t>(state.size());
    std::memcpy(both.data(), &length, 4);
    both.insert(both.end(), state.begin(), state.end());
    both.insert(both.end(), resources.begin(), resources.end());
    seeds.push_back(WithChoice(kButtonState, both));
    button->Release();
    renderer->Release();
}

}  // namespace

FuzzTarget PuzzlesTarget() { return {"puzzles", ReadPuzzles, WritePuzzleSeeds}; }

}  // namespace KV3::fuzz
