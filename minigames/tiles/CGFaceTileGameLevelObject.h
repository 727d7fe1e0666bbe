#pragma once
// What the pairs memory and similar-tiles games share as scene objects: the close, open and select sounds with
// their rows, the sound-only context, the geometry renderer, the rect over the tiles' bounds and their slots.
#include <array>

#include "foundation/CEditParamValue.h"
#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRows.h"
#include "minigames/common/CGMiniGameLevelObject.h"

// The slots each face-tile game defines in its .cpp: the skip, Render and
// Update, the three resource passes, the hit test and rect, and the records.
#define KV3_FACE_TILE_GAME_SLOTS                                                                        \
    void Skip() override;                                                                               \
    KV3_LEVEL_OBJECT_DRAWING                                                                            \
    void OnLoadResources() override;                                                                    \
    KV3_LEVEL_OBJECT_SHAPE                                                                              \
    KV3_LEVEL_OBJECT_RECORDS

namespace KV3 {

class CGBassSound;

// The frame of a game played on tiles with geometry faces. Its geometries
// are built for the renderer the last Load or LoadState was given, so the
// object keeps only the sound context; its three sounds play when tiles
// close, open and are selected.
class CGFaceTileGameLevelObject : public CGMiniGameLevelObject {
public:
    ~CGFaceTileGameLevelObject() override;

    // Keeps the sound context only.
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    float GetZ() override { return m_vPos.z; }
    // Takes the three sounds; true when each one loaded.
    bool LoadSounds();

    CGString m_strSndCloseTilesFilename;
    CGString m_strSndOpenTilesFilename;
    CGString m_strSndSelectTileFilename;

protected:
    using CGMiniGameLevelObject::CGMiniGameLevelObject;

    // The sound name rows of a game's table (open, close, select, the last
    // captioned `selectCaption`); a write stores the name and reloads.
    template <class Game>
    static constexpr std::array<SPropertyRow, 3> SoundRows(const char16_t* selectCaption) {
        using B = CGFaceTileGameLevelObject;
        return {SoundRow<Game, &B::m_strSndOpenTilesFilename>(u"m_strSndOpenTilesFilename",
                                                              u"Sound Open Tiles Filename"),
                SoundRow<Game, &B::m_strSndCloseTilesFilename>(u"m_strSndCloseTilesFilename",
                                                               u"Sound Close Tiles Filename"),
                SoundRow<Game, &B::m_strSndSelectTileFilename>(u"m_strSndSelectTileFilename", selectCaption)};
    }
    // Stops and drops the three sounds.
    void DropTileSounds();
    // When the record's fields before this point were `read`: keeps the
    // sound context and takes the sounds.
    void TakeSounds(bool read, CGSndManager* sound);
    // `bounds` moved by the position, or by the world position.
    void MoveBounds(CGRect& out, const CGRect& bounds, bool world);

private:
    // A sound name row over a name this class keeps, for the table of
    // `Game`: the row tools take member pointers of the game itself.
    template <class Game, CGString CGFaceTileGameLevelObject::*Name>
    static constexpr SPropertyRow SoundRow(const char16_t* name, const char16_t* caption) {
        constexpr auto get = [](Game& game, CEditParamValue& value) {
            value.SetFileName((game.*Name).GetText(), kSoundFilter, sizeof(kSoundFilter));
            return true;
        };
        constexpr auto set = [](Game& game, const CEditParamValue& value) {
            (game.*Name).Assign(value.m_strValue);
            game.LoadSounds();
            return true;
        };
        return TPropertyRows<Game>::template Custom<nEPT_FileName, get, set>(name, caption);
    }

protected:
    CGCountedRef<CGBassSound> m_pSndClose;
    CGCountedRef<CGBassSound> m_pSndOpen;
    CGCountedRef<CGBassSound> m_pSndSelect;
    // The renderer the last Load or LoadState was given, for geometries.
    CGERenderer* m_pGeometryRenderer = nullptr;
};

}  // namespace KV3
