// Shared by the polygon levers and polygon twister elements: the editor's
// view of an element's list of piece indexes, one int array under one name.
#pragma once
#include <cstdint>
#include <vector>

#include "minigames/common/CGPuzzleGameElement.h"
#include "minigames/common/TElementArray.h"

namespace KV3 {

// An element whose one int array is the list a derived class hands in. Its
// entries are read and written in place; a growable list also takes new
// entries (-1, at most 65,536), removals, clearing and swaps, which a fixed
// one leaves to the base.
class CGIndexListElement : public CGPuzzleGameElement {
public:
    KV3_ARRAY_SLOT_DECLARATIONS

protected:
    CGIndexListElement(const char16_t* listName, std::vector<int32_t>& list, bool growable)
        : m_pListName(listName), m_rList(list), m_blGrowable(growable) {}

private:
    bool Names(const char16_t* name) const;
    bool Grows(const char16_t* name) const { return m_blGrowable && Names(name); }
    bool Holds(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(m_rList.size()); }

    const char16_t* m_pListName;
    std::vector<int32_t>& m_rList;
    bool m_blGrowable;
};

}  // namespace KV3
