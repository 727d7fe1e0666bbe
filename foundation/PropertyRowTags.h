#pragma once
#include <cstdint>

#include "foundation/PropertyRows.h"

namespace KV3 {

// Row adjustments for values listed under one tag and written under another.

// A row over an int32 listed under another tag (an enumeration, a flag
// set) that the editor still reads and writes as an int.
constexpr SPropertyRow PropertyRow_ListedAs(SPropertyRow row, int32_t type) {
    row.type = type;
    return row;
}

// A row whose own set function checks the tag of what it is written.
constexpr SPropertyRow PropertyRow_AnyTag(SPropertyRow row) {
    row.acceptTag = nEPT_None;
    return row;
}

}  // namespace KV3
