#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"

namespace KV3 {

// The base of the puzzles' element classes (palette entries, tiles,
// bottles ...): counted, with a property list of its own and no block
// markers. Engine class id 0; a name without a caption of its own (any
// name the class does not list, too) is its own caption.
class CGPuzzleGameElement : public CEditParams {
public:
    int32_t GetClassID() override { return 0; }
    const char16_t* GetPropertyCaption(const char16_t* name) override { return name; }
};

}  // namespace KV3
