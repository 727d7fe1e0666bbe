#pragma once

namespace KV3 {

// The process-wide low-quality video switch, off at start. While it is on,
// clips try the name followed by "_low.ogv" first. The application decides
// when to turn it on (a decoding-speed test at start-up).
void Video_SetLowQuality(bool on);
bool Video_IsLowQuality();

}  // namespace KV3
