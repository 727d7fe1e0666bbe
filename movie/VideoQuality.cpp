/*
 * Keeps one flag for the whole process behind a setter and getter.
 */
#include "movie/VideoQuality.h"

namespace KV3 {
namespace {

bool g_lowQuality = false;

}  // namespace

void Video_SetLowQuality(bool on) { g_lowQuality = on; }

bool Video_IsLowQuality() { return g_lowQuality; }

}  // namespace KV3
