// make_game_data EXE_FOLDER TTF_FOLDER
// Writes the sample game's data (tables, fonts, pictures, sounds, the intro
// clip) into the folder of the game's executable; TTF_FOLDER holds the
// DejaVu TrueType files the bitmap fonts are rendered from.
#include <cstdio>
#include <string>

#include "tools/gamedata/GameData.h"
#include "tools/sampleextras/SampleExtras.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplescreens/SampleScreens.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s EXE_FOLDER TTF_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    std::string error;
    const bool written = kv3tools::GameData_WriteTables(folder, error) &&
                         kv3tools::GameData_WritePictures(folder, argv[2], error) &&
                         kv3tools::GameData_WriteSounds(folder, error) &&
                         kv3tools::GameData_WriteIntroClip(folder, error) &&
                         kv3tools::GameData_WriteFonts(folder, argv[2], error) &&
                         kv3tools::SampleScreens_WriteData(folder, error) &&
                         kv3tools::SampleHud_WriteData(folder, error) &&
                         kv3tools::SampleExtras_WriteData(folder, error);
    if (!written) std::fprintf(stderr, "make_game_data: %s\n", error.c_str());
    return written ? 0 : 1;
}
