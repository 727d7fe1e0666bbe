/*
 * Registers the movie kinds for the test program through Movie_RegisterKinds.
 */
#include "tests/support/TestProgramKinds.h"

#include "movie/MovieKinds.h"

void RegisterTestProgramKinds() { KV3::Movie_RegisterKinds(); }
