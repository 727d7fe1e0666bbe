/*
 * Calls each library's own registration in turn. A library added to the game needs its include and
 * its call here, or its kinds stay unknown when records are read.
 */
#include "game/GameKinds.h"

#include "gamegui/GameGuiKinds.h"
#include "gui/GuiKinds.h"
#include "minigames/boards/BoardsKinds.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "minigames/placement/PlacementKinds.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "minigames/tiles/TilesKinds.h"
#include "movie/MovieKinds.h"
#include "objects/ObjectsKinds.h"

void Game_RegisterKinds() {
    using namespace KV3;
    Objects_RegisterKinds();
    Movie_RegisterKinds();
    Gui_RegisterKinds();
    Tiles_RegisterKinds();
    Placement_RegisterKinds();
    GameGui_RegisterKinds();
    CellGrids_RegisterKinds();
    TileGrids_RegisterKinds();
    Boards_RegisterKinds();
    FreeForm_RegisterKinds();
}
