// The multi-string list's reflected properties.
#include "gui/CGUIMultiStrList3.h"
#include "gui/GUIListRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kOptionNames[] = {u"Show Str Numbers"};
constexpr int32_t kOptionValues[] = {0x1};

constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
    EditChoices(u"m_nFlags", kOptionNames, kOptionValues),
};

}  // namespace

const CPropertyRowTable& CGUIMultiStrList3::GetPropertyRows() {
    using L = TGUIListRows<CGUIMultiStrList3>;
    static constexpr auto kRows = PropertyRows_Join(L::Head(), L::Counts(), L::Tail());
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIMultiStrList3::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->count : CGUIControl3::GetFlagCount(name);
}

const char16_t* const* CGUIMultiStrList3::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->names : CGUIControl3::GetFlagNames(name);
}

const int32_t* CGUIMultiStrList3::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->values : CGUIControl3::GetFlagValues(name);
}

}  // namespace KV3
