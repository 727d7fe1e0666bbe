#pragma once
#include <cstddef>
#include <cstdint>

#include "foundation/PropertyRows.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

// The choices an enumeration or flag property offers: parallel tables of
// names and int values in the order the editor lists them.
struct SEditChoices {
    const char16_t* property;
    int32_t count;
    const char16_t* const* names;
    const int32_t* values;
};

template <size_t N>
constexpr SEditChoices EditChoices(const char16_t* property, const char16_t* const (&names)[N],
                                   const int32_t (&values)[N]) {
    return {property, static_cast<int32_t>(N), names, values};
}

// The choices of the property `name`, or null.
template <size_t N>
const SEditChoices* EditChoices_Find(const SEditChoices (&tables)[N], const char16_t* name) {
    if (!name) return nullptr;
    for (const SEditChoices& table : tables) {
        if (Str_Compare(table.property, name) == 0) return &table;
    }
    return nullptr;
}

// How an editor picks a string property's value ("CGString_ObjectName").
struct SEditorKind {
    const char16_t* property;
    const char16_t* kind;
};

template <size_t N>
const char16_t* EditorKind_Find(const SEditorKind (&rows)[N], const char16_t* name) {
    if (!name) return nullptr;
    for (const SEditorKind& row : rows) {
        if (Str_Compare(row.property, name) == 0) return row.kind;
    }
    return nullptr;
}

// An int row shown as an enumeration or a flag set: the tag the listing
// answers changes, the value is still exchanged as an int.
constexpr SPropertyRow EditRow_ShownAs(SPropertyRow row, int32_t type) {
    row.type = type;
    return row;
}

// A row whose own exchange function checks the value's tag itself.
constexpr SPropertyRow EditRow_AnyTag(SPropertyRow row) {
    row.acceptTag = nEPT_None;
    return row;
}

}  // namespace KV3
