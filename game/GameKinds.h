#pragma once

// Registers the kinds of every library the game is built from (scene
// objects, controls, movie layers and controllers, every mini-game family),
// so that any record the game's data holds can be read. Call once before
// anything loads; a second call changes nothing.
void Game_RegisterKinds();
