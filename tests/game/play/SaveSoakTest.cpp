// A short kill -9 soak of the saved games (save_soak runs the long one):
// children saving with a repeating generator, killed at random moments.
#include <gtest/gtest.h>

#include "tests/game/profiles/ProfileTestSupport.h"
#include "tools/savesoak/SaveSoak.h"

namespace {

class SaveSoak : public gametest::ProfileFolder {};

TEST_F(SaveSoak, SavesSurviveKillsAtRandomMoments) {
    kv3tools::SaveSoakOptions options;
    options.folder = folder.Path();
    options.kills = 24;
    options.maxDelayMicros = 300000;
    options.seed = 5;
    const kv3tools::SaveSoakReport report = kv3tools::SaveSoak_Run(options);
    EXPECT_EQ(report.kills, options.kills);
    for (const std::string& fault : report.faults) ADD_FAILURE() << fault;
}

}  // namespace
