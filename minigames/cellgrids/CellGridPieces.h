#pragma once
// What the cell-grid games share for their pieces and slots: one resource pass over looks, scenery,
// effects and animations (with the slots that run it), the common slots, sounds and record file, a state's scenery.
#include <cstdint>
#include <initializer_list>

#include "foundation/CGRefArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/CRefCounter.h"
#include "foundation/EditArraySlots.h"
#include "minigames/common/LookPasses.h"

namespace KV3 {

class CGERenderer;
class CGEnvGeometry;
class CGFile;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;
class CParticleSystem;

void CellGrid_PiecePass(const CGCountedRef<CGExpSimpleGeometryR>& piece, ELookPass pass, CGERenderer* renderer,
                        int32_t type);
void CellGrid_PiecePass(const CGCountedRef<CParticleSystem>& piece, ELookPass pass, CGERenderer* renderer,
                        int32_t type);
void CellGrid_PiecePass(const CGCountedRef<CGSpriteAnimation>& piece, ELookPass pass, CGERenderer* renderer,
                        int32_t type);
void CellGrid_PiecePass(const CGRefArray<CGEnvGeometry>& scenery, ELookPass pass, CGERenderer* renderer,
                        int32_t type);

// The pass over every piece, in the order given.
template <class... Pieces>
void CellGrid_ResourcePass(ELookPass pass, CGERenderer* renderer, int32_t type, const Pieces&... pieces) {
    (CellGrid_PiecePass(pieces, pass, renderer, type), ...);
}

// The slots every cell-grid game declares: no class id of its own, property
// classes, clean-up and events.
#define KV3_CELL_GRID_GAME_SLOTS                                                                        \
    int32_t GetClassID() override { return 0; }                                                         \
    int32_t GetPropertyClassID(const char16_t* name) override;                                          \
    void CleanUp() override;                                                                            \
    void ExecuteEvent(CGEvent* event) override;

// The effect and reset sounds of a cell-grid game, fetched again from
// m_strSndFilename and m_strSndResetFilename whenever the resource context
// is set.
#define KV3_CELL_GRID_SOUNDS(effectSound)                                                               \
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override {                      \
        CGMiniGameLevelObject::SetResourceContext(renderer, sound);                                     \
        FetchSounds();                                                                                  \
    }                                                                                                   \
    void FetchSounds() {                                                                                \
        LoadSound(effectSound, m_strSndFilename);                                                       \
        LoadSound(m_pResetSound, m_strSndResetFilename);                                                \
    }

// The same for the games that also show the effect and select particle
// systems, with the step of their clean-up that lets the sounds and the
// particle systems go.
#define KV3_CELL_GRID_EFFECTS_AND_SOUNDS(effectSound)                                                   \
    KV3_CELL_GRID_SOUNDS(effectSound)                                                                   \
    void DropEffectsAndSounds() {                                                                       \
        DropSound(effectSound);                                                                         \
        DropSound(m_pResetSound);                                                                       \
        CellGrid_DropEffects(m_pPSEffect, m_pPSSelectEffect);                                           \
    }

// The array slots of the node-graph games: their lists as editor arrays that
// take insertions, read and set as whole elements.
#define KV3_CELL_GRID_NODE_ARRAY_SLOTS                                                                  \
    KV3_EDIT_ARRAY_SLOTS                                                                                \
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;

// The grid's size, margins and cell sizes that a game lays its cells out
// from, under the names its property rows and records use.
#define KV3_CELL_GRID_LAYOUT_FIELDS                                                                     \
    uint32_t m_dwNumColumns = 0;                                                                        \
    uint32_t m_dwNumRows = 0;                                                                           \
    float m_fMarginH = 0.0f;                                                                            \
    float m_fMarginV = 0.0f;                                                                            \
    float m_fCellSizeX = 0.0f;                                                                          \
    float m_fCellSizeY = 0.0f;

// A drawn cell-grid game's frame slots: Render and Update declared, and the
// three resource passes defined over the listed pieces, in order.
#define KV3_CELL_GRID_DRAWING(...)                                                                      \
    bool Render(CGERenderer* renderer) override;                                                        \
    bool Update(int32_t frameId, float seconds) override;                                               \
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override {                            \
        CellGrid_ResourcePass(kLookRemake, renderer, type, __VA_ARGS__);                                \
    }                                                                                                   \
    void OnFreeResources(CGERenderer* renderer, int32_t type) override {                                \
        CellGrid_ResourcePass(kLookFree, renderer, type, __VA_ARGS__);                                  \
    }                                                                                                   \
    void OnLoadResources() override { CellGrid_ResourcePass(kLookBuffers, m_pRenderer, 0, __VA_ARGS__); }

// The play slots of the games that take the mouse while shown: Reset runs
// the game's Init; Skip is each game's own.
#define KV3_CELL_GRID_PLAY_SLOTS                                                                        \
    bool CapturesMouse() override { return true; }                                                      \
    void Reset() override { Init(); }                                                                   \
    void Skip() override;

// The board games drawn and hit at the position's depth (a hit on the game
// rect reports it), and their records.
#define KV3_CELL_GRID_DEPTH                                                                             \
    float GetZ() override { return m_vPos.z; }                                                          \
    float HitDepth() override { return m_vPos.z; }
#define KV3_CELL_GRID_DEPTH_AND_RECORDS                                                                 \
    KV3_CELL_GRID_DEPTH                                                                                 \
    KV3_LEVEL_OBJECT_RECORDS

// The same for the games whose level record, after the base's, is their
// TransferRecord(t, createNow) as kRecordVersion: Save and Load defined
// here, the saved state declared. A game under way (PlayUnderWay()) writes
// kPlayRecordVersion, the record followed by its TransferPlay(t), and such
// a record loads the game as it stood (ResumePlay()); any other record
// restarts the game with Init. A loaded record fetches the sounds again,
// and its solved flag is then trusted as the board read backs it
// (TrustSolvedFlag()).
#define KV3_CELL_GRID_DEPTH_AND_RECORD_FILE                                                             \
    KV3_CELL_GRID_DEPTH                                                                                 \
    bool Save(CGFile* file) override {                                                                  \
        return SaveRecord(file, PlayUnderWay() ? kPlayRecordVersion : kRecordVersion, OwnRecordPart(nullptr)); \
    }                                                                                                   \
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override {  \
        bool played = false;                                                                            \
        if (!LoadRecord(file, renderer, sound, loadResources, OwnRecordPart(&played))) return false;    \
        FetchSounds();                                                                                  \
        if (played) {                                                                                   \
            ResumePlay();                                                                               \
        } else {                                                                                        \
            Init();                                                                                     \
        }                                                                                               \
        TrustSolvedFlag();                                                                              \
        return true;                                                                                    \
    }                                                                                                   \
    RecordPart OwnRecordPart(bool* played) {                                                            \
        return [this, played](CRecordTransfer& t, bool createNow) {                                     \
            if (!TransferRecord(t, createNow)) return false;                                            \
            const bool underWay = t.From(kPlayRecordVersion);                                           \
            if (played) *played = underWay;                                                             \
            return !underWay || TransferPlay(t);                                                        \
        };                                                                                              \
    }                                                                                                   \
    bool SaveState(CGFile* state, CGFile* second) override;                                             \
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,           \
                   bool loadResources) override;

// The frame slots of the node and loop games, which draw and pass their
// resources in their own code: Render, the position's depth, the shape, the
// resource passes and the records.
#define KV3_CELL_GRID_OWN_DRAWING_SLOTS                                                                 \
    bool Render(CGERenderer* renderer) override;                                                        \
    float GetZ() override { return m_vPos.z; }                                                          \
    KV3_LEVEL_OBJECT_SHAPE                                                                              \
    KV3_LEVEL_OBJECT_RESOURCES                                                                          \
    void OnLoadResources() override;                                                                    \
    KV3_LEVEL_OBJECT_RECORDS

// Lets both particle systems go.
void CellGrid_DropEffects(CGCountedRef<CParticleSystem>& effect, CGCountedRef<CParticleSystem>& selectEffect);

// Whether a property name is one of `names` (never for a null name).
bool CellGrid_NameIs(const char16_t* name, std::initializer_list<const char16_t*> names);
// Whether a property names one of the two particle effects ("m_pPSEffect",
// "m_pPSSelectEffect").
bool CellGrid_IsEffectName(const char16_t* name);

// The scenery's positions in list order (a state's first stream).
void CellGrid_WritePositions(CRecordTransfer& t, const CGRefArray<CGEnvGeometry>& scenery);
// Replaces the scenery with `count` new entries read one position each;
// false when one did not read or could not be added.
bool CellGrid_ReadPositions(CRecordTransfer& t, CGRefArray<CGEnvGeometry>& scenery, int32_t count);
// A state's resource stream, when `second` is open: its version word
// (`version` when written), the two effects, then each scenery entry's
// geometry. True when the stream is not open.
bool CellGrid_WriteSceneryLooks(CGFile* second, int32_t version, CGCountedRef<CParticleSystem>& effect,
                                CGCountedRef<CParticleSystem>& selectEffect, CGRefArray<CGEnvGeometry>& scenery);
bool CellGrid_ReadSceneryLooks(CGFile* second, CGCountedRef<CParticleSystem>& effect,
                               CGCountedRef<CParticleSystem>& selectEffect, CGRefArray<CGEnvGeometry>& scenery,
                               CGERenderer* renderer, bool createNow);

}  // namespace KV3
