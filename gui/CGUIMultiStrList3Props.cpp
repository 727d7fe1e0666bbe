// The multi-string list's reflected properties.
#include "gui/CGUIMultiStrList3.h"
#include "gui/GUIListRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kOptionNames[] = {u"Show Str Numbers"};
constexpr int32_t kOptionValues[] = {0x1};

// Each entry is tied to its property by the name string, so the names here must match those of the
// rows.
constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
    EditChoices(u"m_nFlags", kOptionNames, kOptionValues),
};

}  // namespace

const CPropertyRowTable& CGUIMultiStrList3::GetPropertyRows() {
    using L = TGUIListRows<CGUIMultiStrList3>;
    // The order of the joined parts is the order of the rows; kRows is static because the
    // constexpr table below is built on it.
    static constexpr auto kRows = PropertyRows_Join(L::Head(), L::Counts(), L::Tail());
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIMultiStrList3, CGUIControl3, kFlagChoices)

}  // namespace KV3
