/*
 * Finds the first object or variable of a list by name and by flags or value. Outside a query pass
 * the list itself is walked; inside one, the caller's name index is synced to the list and
 * supplies candidate positions, so only their flags or value remain to be tested.
 */
#include "scene/NameSearch.h"

#include "foundation/CGString.h"
#include "foundation/StrFunctions.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNameIndex.h"

namespace KV3 {

namespace {

bool HasFlags(const CGLevelObject& object, uint32_t with, uint32_t without) {
    return (object.m_nFlags & with) == with && (object.m_nFlags & without) == 0;
}

// For True and False the inner comparison gives the bool the value must equal; Any succeeds
// without reading the value.
bool Holds(CGBasicLogicVariable& variable, EGVarWant want) {
    return want == EGVarWant::Any || variable.GetValue() == (want == EGVarWant::True);
}

}  // namespace

bool NameSearch_ElementMatches(const CGString& own, const char16_t* name) {
    return own.GetLength() == 0 || Str_Compare(own.GetText(), name) == 0;
}

bool LevelObject_HasName(CGLevelObject* object, const char16_t* name) {
    const char16_t* own = object->GetName();
    // The own name is tested first, so a nameless object is refused even for a null `name`, which
    // would compare equal.
    return own && *own && Str_Compare(own, name) == 0;
}

CGLevelObject* NameSearch_FindObject(const CGLevelObjectList& objects, CGNameIndex& index, const char16_t* name,
                                     uint32_t with, uint32_t without) {
    // A null name stands for every name, so it has no single index entry and takes the walk.
    if (!name || !CGNameIndex::InPass()) {
        for (const CGCountedRef<CGLevelObject>& object : objects) {
            if (HasFlags(*object.Peek(), with, without) && LevelObject_HasName(object.Peek(), name))
                return object.Get();
        }
        return nullptr;
    }
    // Sync must precede Named, since the positions it returns subscript `objects` directly.
    index.Sync(static_cast<int32_t>(objects.size()), [&objects](int32_t i) { return objects[i]->GetName(); });
    for (const int32_t i : index.Named(name)) {
        if (HasFlags(*objects[i].Peek(), with, without)) return objects[i].Get();
    }
    return nullptr;
}

CGBasicLogicVariable* NameSearch_FindVariable(const std::vector<CGCountedRef<CGBasicLogicVariable>>& variables,
                                              CGNameIndex& index, const char16_t* name, EGVarWant want) {
    if (!name || !CGNameIndex::InPass()) {
        for (const CGCountedRef<CGBasicLogicVariable>& variable : variables) {
            if (NameSearch_ElementMatches(variable->m_strName, name) && Holds(*variable.Peek(), want))
                return variable.Get();
        }
        return nullptr;
    }
    index.Sync(static_cast<int32_t>(variables.size()),
               [&variables](int32_t i) { return variables[i]->m_strName.GetText(); });
    // The named and the nameless positions merged in list order.
    const std::span<const int32_t> named = index.Named(name);
    const std::span<const int32_t> nameless = index.Nameless();
    size_t a = 0;
    size_t b = 0;
    while (a < named.size() || b < nameless.size()) {
        // Relies on both spans ascending: named {2, 5} and nameless {3} are visited as 2, 3, 5.
        // Once one span is used up, the other supplies the rest.
        const bool takeNamed = b == nameless.size() || (a < named.size() && named[a] < nameless[b]);
        const int32_t i = takeNamed ? named[a++] : nameless[b++];
        if (Holds(*variables[i].Peek(), want)) return variables[i].Get();
    }
    return nullptr;
}

}  // namespace KV3
