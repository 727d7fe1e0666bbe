// The reflected properties of the path container and of its records.
#include <iterator>

#include "effects/CGEffectContainer.h"
#include "effects/CGPathEffectContainer.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The scalar curve kinds a velocity can be made as.
constexpr int32_t kScalarKindCount = 2;
// The path kinds a path can be made as.
constexpr int32_t kPathKindCount = 2;

// These four tests pick out the properties that the queries below answer here; other names go on
// to CGEffect.
bool IsDeathMethod(const char16_t* name) { return Str_IsName(name, u"m_nDeathMethod"); }
bool IsVelocity(const char16_t* name) { return Str_IsName(name, u"m_pVelocity"); }
bool IsPath(const char16_t* name) { return Str_IsName(name, u"m_pPath"); }
bool IsEffects(const char16_t* name) { return Str_IsName(name, u"m_arrEffects"); }

// A curve row: reads the curve held; a write holds the object given (null
// drops the curve), refusing an object of another class.
template <class Curve, Curve* (CGPathEffectContainer::*Peek)() const, void (CGPathEffectContainer::*Hold)(Curve*)>
struct TCurveRow {
    // Succeeds without a curve too; the value then refers to no object.
    static bool Get(CGPathEffectContainer& c, CEditParamValue& value) {
        value.SetObjectRef((c.*Peek)());
        return true;
    }
    static bool Set(CGPathEffectContainer& c, const CEditParamValue& value) {
        // The cast gives null both for an empty value and for an object of the wrong class. The
        // next test separates them: an empty value goes on to drop the curve, a wrong object is
        // refused and the held curve stays.
        auto* curve = dynamic_cast<Curve*>(value.m_Object.Peek());
        if (value.m_Object && !curve) return false;
        (c.*Hold)(curve);
        return true;
    }
};

// Reporting success is enough to make SetProperty run Init.
bool Accept(CGPathEffectContainer&) { return true; }

}  // namespace

const CPropertyRowTable& CGPathEffectContainer::Record::GetPropertyRows() {
    using R = TPropertyRows<Record>;
    // The rows have static storage because the table, returned by reference, is built on them and
    // outlives the call. The effect row has a getter and no setter, and the elapsed time has no
    // row, so neither can be written through this table.
    static constexpr SPropertyRow kRows[] = {
        // The two group rows of a record report no type.
        R::Plain(u"Controller", nEPT_None, nullptr),
        R::Field<nEPT_Float, &Record::m_fStartLength>(u"m_fStartLength", u"StartLength"),
        R::Field<nEPT_Float, &Record::m_fDelay>(u"m_fDelay", u"Delay"),
        R::Field<nEPT_Float, &Record::m_fTimeFactor>(u"m_fTimeFactor", u"TimeFactor"),
        R::Custom<nEPT_Object, Record::GetEffectRow>(u"m_pEffect", u"Effect"),
        R::Plain(u"__Controller", nEPT_None, nullptr),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// A member of the record rather than a free function, since m_pEffect is private. It succeeds for
// a record without an effect as well.
bool CGPathEffectContainer::Record::GetEffectRow(Record& record, CEditParamValue& value) {
    value.SetObjectRef(record.m_pEffect.Peek());
    return true;
}

const CPropertyRowTable& CGPathEffectContainer::GetPropertyRows() {
    using R = TPropertyRows<CGPathEffectContainer>;
    using Velocity = TCurveRow<IGScalarFunction, &CGPathEffectContainer::PeekVelocity,
                               &CGPathEffectContainer::SetVelocity>;
    using Path = TCurveRow<IGVectorFunction, &CGPathEffectContainer::PeekPath, &CGPathEffectContainer::SetPath>;
    // The order here is the order of the property indexes, since GetPropertyName counts through
    // the rows after the base's. The death method is stored as an integer but listed as an enum,
    // which is why the enum queries below answer for it.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"PathContainer properties"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &CGPathEffectContainer::m_nDeathMethod>(u"m_nDeathMethod",
                                                                                        u"DeathMethod"),
                             nEPT_Enum),
        R::Field<nEPT_Bool, &CGPathEffectContainer::m_blUseDirection>(u"m_blUseDirection", u"Use Direction"),
        R::Field<nEPT_Bool, &CGPathEffectContainer::m_blCorrectVelocityByPath>(u"m_blCorrectVelocityByPath",
                                                                               u"CorrectVelocityByPath"),
        R::Field<nEPT_Float, &CGPathEffectContainer::m_fVelocityFactor>(u"m_fVelocityFactor", u"VelocityFactor"),
        R::Custom<nEPT_Object, Velocity::Get, Velocity::Set>(u"m_pVelocity", u"Velocity"),
        R::Custom<nEPT_Object, Path::Get, Path::Set>(u"m_pPath", u"Path Function"),
        R::Plain(u"m_arrEffects", nEPT_Array, u"Controlled Effects"),
        // The command's work is the Init every accepted write runs.
        R::Command<Accept>(u"cmd_init", u"Init"),
        R::End(u"__PathContainer properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The interface is written out here rather than taken from the row macro:
// every change through it, of the base's rows as well, places the effects
// anew.
int32_t CGPathEffectContainer::GetPropertyCount() {
    // The base's properties come first; GetPropertyName relies on the same split.
    return CGEffect::GetPropertyCount() + GetPropertyRows().GetCount();
}

const char16_t* CGPathEffectContainer::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    if (index < base) return CGEffect::GetPropertyName(index);
    // With 20 base properties, index 20 is row 0 here and index 23 is row 3. An index past the
    // last row gives a null name.
    const SPropertyRow* row = GetPropertyRows().At(index - base);
    return row ? row->name : nullptr;
}

int32_t CGPathEffectContainer::GetPropertyType(const char16_t* name) {
    // A negative type means the name is not among this class's rows, and only then is the base
    // asked.
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CGEffect::GetPropertyType(name) : type;
}

const char16_t* CGPathEffectContainer::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGPathEffectContainer::GetProperty(const char16_t* name, CEditParamValue& value) {
    // The result has three cases: negative for a name not in the table, 0 for a row that refused,
    // anything else for success. Only the first goes to the base, so a refusal here is final.
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CGEffect::GetProperty(name, value) : done != 0;
}

bool CGPathEffectContainer::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    const bool changed = done < 0 ? CGEffect::SetProperty(name, value) : done != 0;
    // The children return to their start lengths after an accepted write, even one that leaves the
    // path alone: setting m_fVelocityFactor to 2 also places them anew. A refused write moves
    // nothing. Elapsed times are kept, so with both curves set a child already under way goes back
    // to its travelled length at its next move.
    if (changed) Init();
    return changed;
}

const char16_t* CGPathEffectContainer::GetEditorKind(const char16_t* name) {
    if (IsVelocity(name)) return u"CEditParams_ScalarFunction";
    if (IsPath(name)) return u"CEditParams_TimeFunction";
    return CGEffect::GetEditorKind(name);
}

int32_t CGPathEffectContainer::GetEnumCount(const char16_t* name) {
    // The count is taken from the values array, and the names are read by the same index, so the
    // two arrays of CGEffectContainer must stay equally long. Sharing them also requires that the
    // death method numbers mean the same in both containers.
    return IsDeathMethod(name) ? static_cast<int32_t>(std::size(CGEffectContainer::kDeathMethodValues))
                                  : CGEffect::GetEnumCount(name);
}

int32_t CGPathEffectContainer::GetEnumValueType(const char16_t* name) {
    return IsDeathMethod(name) ? nEPT_Int : CGEffect::GetEnumValueType(name);
}

const char16_t* const* CGPathEffectContainer::GetEnumNames(const char16_t* name) {
    return IsDeathMethod(name) ? CGEffectContainer::kDeathMethodNames : CGEffect::GetEnumNames(name);
}

const int32_t* CGPathEffectContainer::GetEnumValues(const char16_t* name) {
    return IsDeathMethod(name) ? CGEffectContainer::kDeathMethodValues : CGEffect::GetEnumValues(name);
}

int32_t CGPathEffectContainer::GetObjectKindCount(const char16_t* name) {
    // The count bounds the indexes that GetObjectKindByIndex turns into kinds; those kinds are in
    // turn what GetObjectKindName and CreatePropertyObject take.
    if (IsVelocity(name)) return kScalarKindCount;
    if (IsPath(name)) return kPathKindCount;
    return CGEffect::GetObjectKindCount(name);
}

int32_t CGPathEffectContainer::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    // Both curve families offer their two kinds in order and, for any other
    // index, a kind that no factory makes.
    if (IsVelocity(name) || IsPath(name)) return CGBaseVectorFunction::KindFromIndex(index);
    return CGEffect::GetObjectKindByIndex(name, index);
}

const char16_t* CGPathEffectContainer::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (IsVelocity(name)) return CGBaseScalarFunction::GetKindName(kind);
    if (IsPath(name)) return CGBaseVectorFunction::GetKindName(kind);
    return CGEffect::GetObjectKindName(name, kind);
}

bool CGPathEffectContainer::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (IsVelocity(name)) {
        CGBaseScalarFunction* velocity = CGBaseScalarFunction::CreateByKind(kind);
        // A kind that cannot be made leaves the held curve in place.
        if (!velocity) return false;
        SetVelocity(velocity);
        // The container holds its own reference after SetVelocity, so the creation reference is
        // dropped; without this the curve would never be freed.
        velocity->Release();
        // This way in bypasses SetProperty, so the placing has to be started here.
        Init();
        return true;
    }
    if (IsPath(name)) {
        CGBaseVectorFunction* path = CGBaseVectorFunction::CreateByKind(kind);
        if (!path) return false;
        // Replaces the held path, and the Init below moves the children onto the new one at once.
        SetPath(path);
        path->Release();
        Init();
        return true;
    }
    return CGEffect::CreatePropertyObject(name, kind);
}

int32_t CGPathEffectContainer::GetArrayElementType(const char16_t* name) {
    // The elements are the records, offered as objects with properties of their own.
    return IsEffects(name) ? nEPT_Object : CGEffect::GetArrayElementType(name);
}

int32_t CGPathEffectContainer::GetArraySize(const char16_t* name) {
    return IsEffects(name) ? m_arrEffects.GetCount() : CGEffect::GetArraySize(name);
}

bool CGPathEffectContainer::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsEffects(name)) return CGEffect::GetArrayElement(name, index, value);
    // The index counts records, including those without an effect. A caller gets the record and
    // reaches the effect through its m_pEffect property.
    Record* record = PeekRecord(index);
    if (!record) return false;
    value.SetObjectRef(record);
    return true;
}

}  // namespace KV3
