#pragma once
// The choices the inventory bars share in their property rows: the item
// category a bar holds and where its tooltip shows.
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "scene/EventEditTables.h"

namespace KV3 {

inline constexpr const char16_t* kInventory3CategoryNames[] = {
    u"Default",          u"Text Items",          u"Inventory Items",   u"Silhouette Items",
    u"No Arrangeable Items", u"Initial Place Items", u"Character Items", u"Placeable Inventory Items",
};
inline constexpr int32_t kInventory3CategoryValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
inline constexpr const char16_t* kInventory3PlacementNames[] = {u"Top", u"Bottom"};
inline constexpr int32_t kInventory3PlacementValues[] = {1, 2};

inline constexpr SEditChoices kInventory3Enums[] = {
    EditChoices(u"m_nInventoryCategory", kInventory3CategoryNames, kInventory3CategoryValues),
    EditChoices(u"m_nToolTipPlacement", kInventory3PlacementNames, kInventory3PlacementValues),
};

}  // namespace KV3
