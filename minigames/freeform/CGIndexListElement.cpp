// The editor's int array of an element's piece indexes.
#include "minigames/freeform/CGIndexListElement.h"

#include <utility>

#include "foundation/StrFunctions.h"

namespace KV3 {

// Serves a list of ints by name and index, and hands calls for other names to CGPuzzleGameElement.
// Reading and writing an entry need only the matching name, while adding, removing, clearing and
// swapping also need the growable flag. A null name matches nothing and so goes to the base. The
// list is held by reference, so it must outlive its use here.
bool CGIndexListElement::Names(const char16_t* name) const { return name && Str_Compare(name, m_pListName) == 0; }

int32_t CGIndexListElement::GetArrayElementType(const char16_t* name) {
    return Names(name) ? nEPT_Int : CGPuzzleGameElement::GetArrayElementType(name);
}

int32_t CGIndexListElement::GetArraySize(const char16_t* name) {
    return Names(name) ? static_cast<int32_t>(m_rList.size()) : CGPuzzleGameElement::GetArraySize(name);
}

bool CGIndexListElement::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!Names(name)) return CGPuzzleGameElement::GetArrayElement(name, index, value);
    if (!Holds(index)) return false;
    value.SetInt(m_rList[index]);
    return true;
}

bool CGIndexListElement::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!Names(name)) return CGPuzzleGameElement::SetArrayElement(name, index, value);
    if (!Holds(index)) return false;
    m_rList[index] = value.m_nValue;
    return true;
}

int32_t CGIndexListElement::AddNewArrayElement(const char16_t* name) {
    if (!Grows(name)) return CGPuzzleGameElement::AddNewArrayElement(name);
    // A return of -1 means the list is full. The -1 pushed below is the new entry's value; a list
    // of three then returns index 3.
    if (m_rList.size() >= static_cast<size_t>(IElementArray::kMaxElements)) return -1;
    m_rList.push_back(-1);
    return static_cast<int32_t>(m_rList.size()) - 1;
}

bool CGIndexListElement::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!Grows(name)) return CGPuzzleGameElement::RemoveArrayElement(name, index);
    if (!Holds(index)) return false;
    // Later entries move down by one, so indexes a caller kept past this one no longer fit.
    m_rList.erase(m_rList.begin() + index);
    return true;
}

bool CGIndexListElement::ClearArray(const char16_t* name) {
    if (!Grows(name)) return CGPuzzleGameElement::ClearArray(name);
    m_rList.clear();
    return true;
}

bool CGIndexListElement::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!Grows(name)) return CGPuzzleGameElement::SwapArrayElements(name, i, j);
    // Both indexes are checked before anything moves, so a bad one leaves the list as it was.
    const bool both = Holds(i) && Holds(j);
    if (both) std::swap(m_rList[i], m_rList[j]);
    return both;
}

}  // namespace KV3
