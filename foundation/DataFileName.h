#pragma once

namespace KV3 {

// Names read from data files (record fields, table values, XML attributes,
// properties set from loaded data) stay inside the folder tree they are
// resolved against: no absolute name (leading slash or backslash, drive
// letter) and no ".." component. Every loader that takes such a name checks
// it here before it opens anything; the engine's own paths (settings, log,
// per-user folder, search folders) do not come through here.
//
// True for a confined name. Any other non-empty name is refused with the log
// line "<loader> ->> refused file name \"<name>\": absolute or leaving its
// folder". Null and empty names name no file: false, without a line.
bool DataFileName_IsConfined(const char16_t* name, const char16_t* loader);

}  // namespace KV3
