/*
 * Gathers the kind registrations of the level object, movie, window and minigame modules behind
 * one function, so a test program makes a single call instead of naming each module.
 */
#include "tests/support/TestProgramKinds.h"

#include "gamegui/GameGuiKinds.h"
#include "gui/GuiKinds.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "minigames/placement/PlacementKinds.h"
#include "minigames/tiles/TilesKinds.h"
#include "movie/MovieKinds.h"
#include "objects/ObjectsKinds.h"

void RegisterTestProgramKinds() {
    KV3::Objects_RegisterKinds();
    KV3::Movie_RegisterKinds();
    KV3::Gui_RegisterKinds();
    KV3::Tiles_RegisterKinds();
    KV3::GameGui_RegisterKinds();
    KV3::Placement_RegisterKinds();
    KV3::GameGui_RegisterKinds();
    KV3::CellGrids_RegisterKinds();
}
