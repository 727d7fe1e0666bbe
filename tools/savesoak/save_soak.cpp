// The long kill -9 soak of the saved games, beside the short one the test
// suite runs:
//   save_soak [kills [seed [max delay in microseconds]]]
// Runs in a new folder under the temporary folder, prints the figures and
// every fault; exit code 1 when any fault was found.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "foundation/DataFiles.h"
#include "gamegui/GameGuiKinds.h"
#include "gui/GuiKinds.h"
#include "tools/savesoak/SaveSoak.h"

int main(int argc, char** argv) {
    kv3tools::SaveSoakOptions options;
    options.kills = argc > 1 ? std::atoi(argv[1]) : 300;
    options.seed = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 1;
    if (argc > 3) options.maxDelayMicros = static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10));
    std::string folder = (std::filesystem::temp_directory_path() / "kv3soakXXXXXX").string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "save_soak: no folder under %s\n", folder.c_str());
        return 2;
    }
    options.folder = folder;
    KV3::FileScramble_SetVersion();
    if (!KV3::FileScramble_InitKey() || !KV3::FileScramble_InitSignature()) return 2;
    KV3::Gui_RegisterKinds();
    KV3::GameGui_RegisterKinds();
    const kv3tools::SaveSoakReport report = kv3tools::SaveSoak_Run(options);
    std::printf("kills %d, level generations saved %lld, files removed at start-up %d, faults %zu\n", report.kills,
                static_cast<long long>(report.levelGenerations), report.removedFiles, report.faults.size());
    for (const std::string& fault : report.faults) std::printf("  %s\n", fault.c_str());
    std::filesystem::remove_all(folder);
    return report.faults.empty() ? 0 : 1;
}
