#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CRefCounter.h"
#include "scene/IGLetterScope.h"
#include "scene/LevelObjectList.h"

namespace KV3 {

class CGBasicLogicVariable;
class CGNameIndex;
class CGString;

// Whether a list element (variable, production, namespace, frame) of that
// name answers a search for `name`: an element without a name matches any
// name, a null `name` every element.
bool NameSearch_ElementMatches(const CGString& own, const char16_t* name);

// Whether the object has a name and it compares equal to `name`; a null
// `name` equals every name, a nameless object is never found.
bool LevelObject_HasName(CGLevelObject* object, const char16_t* name);

// The first object of the list (in list order) named `name` whose flags hold
// every bit of `with` and none of `without`, with a reference; null when
// none. Inside a query pass the index serves the search.
CGLevelObject* NameSearch_FindObject(const CGLevelObjectList& objects, CGNameIndex& index, const char16_t* name,
                                     uint32_t with, uint32_t without);

// The first variable of the list (in list order) whose name equals `name`
// (a nameless variable matches any name, a null `name` every variable) and
// whose value is what `want` asks, with a reference; null when none.
CGBasicLogicVariable* NameSearch_FindVariable(const std::vector<CGCountedRef<CGBasicLogicVariable>>& variables,
                                              CGNameIndex& index, const char16_t* name, EGVarWant want);

}  // namespace KV3
