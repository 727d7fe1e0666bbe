#pragma once

// Each engine test program defines this to call the kind registration of the
// libraries it links (for example KV3::Effects_RegisterKinds); the test main
// calls it before any test runs.
void RegisterTestProgramKinds();
