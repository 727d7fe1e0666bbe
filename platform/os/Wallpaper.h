#pragma once
#include <string>

namespace plat {

// The folder pictures are kept in: $XDG_PICTURES_DIR, else $HOME/Pictures.
std::string PicturesFolder();

// Copies the picture (a native path) into the pictures folder under its own
// file name, creating the folder when missing: written whole to a temporary
// name, synced, then renamed over any older copy. False when the source
// cannot be read, the folder cannot be made or a write fails (no copy is
// left half written). Nothing else of the desktop is changed.
bool CopyToPicturesFolder(const std::string& source);

}  // namespace plat
