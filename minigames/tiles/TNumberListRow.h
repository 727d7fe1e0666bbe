// What the games of this group that keep a list of numbers share (the sound sequence, the lever inputs of the
// lights trigger): the property row that shows the list as text and takes it back from the editor's text.
#pragma once
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/CGArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRowBuilder.h"
#include "minigames/common/MechanismGameFields.h"

namespace KV3 {

template <class Owner, CGArray<int32_t> Owner::*List>
bool NumberListRow_Get(Owner& owner, CEditParamValue& value) {
    CGString text;
    GameText_FormatList(owner.*List, text);
    value.SetString(text.GetText());
    return true;
}

template <class Owner, CGArray<int32_t> Owner::*List>
bool NumberListRow_Set(Owner& owner, const CEditParamValue& value) {
    GameText_ParseList(value.m_strValue.GetText(), owner.*List);
    return true;
}

// A text row over the list: the numbers as GameText_FormatList writes them,
// and a written text parsed into the list.
template <class Owner, CGArray<int32_t> Owner::*List>
constexpr SPropertyRow NumberListRow(const char16_t* name, const char16_t* caption) {
    return TPropertyRows<Owner>::template Custom<nEPT_String, &NumberListRow_Get<Owner, List>,
                                                 &NumberListRow_Set<Owner, List>>(name, caption);
}

}  // namespace KV3
