// The main of the engine's test programs: the log goes into a temporary
// folder that is removed when the tests end, and the kinds of the libraries
// the program links are registered first.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/support/TempFolder.h"
#include "tests/support/TestLogFolder.h"
#include "tests/support/TestProgramKinds.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const kv3test::TempFolder folder("kv3testlog");
    if (!folder.Valid()) return 1;
    setenv("KV3_TEST_LOG_FOLDER", folder.Path().c_str(), 1);
    RestoreTestLogFolder();
    RegisterTestProgramKinds();
    const int result = RUN_ALL_TESTS();
    KV3::GLog_Shutdown();
    return result;
}
