#pragma once

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGImgFontR;

// What text effects ask of the GUI manager: fonts by file name and
// localised strings. The GUI manager implements it; effects hold it by
// counted reference.
class IGEffectGUIServices : public CRefCounter {
public:
    // The font of that file name (localised first) with its count raised for
    // the caller, or null when it cannot be loaded or the name is null.
    virtual CGImgFontR* GetFont(const char16_t* name) = 0;
    // The text of the key in the current string table, or the key itself
    // when there is no table or the table lacks it.
    virtual const char16_t* Localize(const char16_t* key) = 0;
};

}  // namespace KV3
