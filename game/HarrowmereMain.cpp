// The executable: the command line into run options, then the game.
#include <iostream>
#include <string>

#include "game/GameMain.h"

int main(int argc, char** argv) {
    RunOptions options;
    std::string error;
    if (!ParseRunOptions(argc, argv, &options, &error)) {
        std::cerr << "harrowmere: " << error << "\n";
        return 2;
    }
    return Harrowmere_Run(options);
}
