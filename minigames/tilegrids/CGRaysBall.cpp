// The rays and mirrors puzzle's palette entries and balls.
#include "minigames/tilegrids/CGRaysBall.h"

#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "minigames/common/GeometryGameFields.h"
#include "minigames/common/MiniGameRows.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

using Type = CGRaysBallType;
using Ball = CGRaysBall;

// Indexed by ELook: LookRow<Index> names its row from here while GetLook and SetLook use the same
// Index on m_pGeom, so the order has to follow the enum. Swapping two names would put one look's
// geometry into the other's slot.
constexpr const char16_t* kLookNames[Type::kLooks] = {u"m_pGeomNorm",    u"m_pGeomOver",     u"m_pGeomPress",
                                                      u"m_pGeomLocked",  u"m_pGeomLightmap", u"m_pGeomRaySource"};

// Runs parallel to kTypeValues: the editor's choice i shows name i and stands for value i. The
// order is the listing order, not the numeric one, as "Main source" (64) comes before "XRay Out"
// (16).
constexpr const char16_t* kTypeNames[] = {u"Simple",   u"Stone",     u"Stonable", u"Double touch",
                                          u"Main source", u"XRay Out", u"Mirror"};
constexpr int32_t kTypeValues[] = {Type::kSimple,     Type::kStone,   Type::kStonable, Type::kDoubleTouch,
                                   Type::kMainSource, Type::kXRayOut, Type::kMirror};
// Kept by hand. GetEnumCount reports it while the arrays go out as bare pointers, so a new kind
// needs an entry in both arrays and a higher count here.
constexpr int32_t kTypeCount = 7;

constexpr const char16_t* kSourceNames[] = {u"Angle 0", u"Angle 90", u"Angle 180", u"Angle 270"};
// Each value is 1 << its position, the bit that CGRaysBall::Aims(position) tests. A ball aiming at
// angles 0 and 180 holds 1 + 4 = 5, so Aims(0) and Aims(2) are true.
constexpr int32_t kSourceValues[] = {Ball::kAngle0, Ball::kAngle90, Ball::kAngle180, Ball::kAngle270};

// An int kept in a row listed with another tag (enumeration, flags) but
// exchanged as an int.
template <class Owner, int32_t Owner::*Field>
bool GetInt(Owner& owner, CEditParamValue& value) {
    value.SetInt(owner.*Field);
    return true;
}
template <class Owner, int32_t Owner::*Field>
bool SetInt(Owner& owner, const CEditParamValue& value) {
    // Stored unchecked: a number that is not among the listed choices is kept too.
    owner.*Field = value.m_nValue;
    return true;
}
template <class Owner, int32_t Tag, int32_t Owner::*Field>
constexpr SPropertyRow IntAs(const char16_t* name, const char16_t* caption) {
    return GameFields_Accepting(
        TPropertyRows<Owner>::template Custom<Tag, &GetInt<Owner, Field>, &SetInt<Owner, Field>>(name, caption),
        nEPT_Int);
}

// The slot is a template argument, so each look gets its own accessor function whose address can
// go into a constexpr row.
template <int32_t Index>
bool GetLook(Type& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pGeom[Index].Peek());
    return true;
}
template <int32_t Index>
bool SetLook(Type& o, const CEditParamValue& value) {
    return GameFields_TakeGeometry(value, o.m_pGeom[Index]);
}
template <int32_t Index>
constexpr SPropertyRow LookRow(const char16_t* caption) {
    return TPropertyRows<Type>::Custom<nEPT_Object, &GetLook<Index>, &SetLook<Index>>(kLookNames[Index], caption);
}

}  // namespace

// ---- Ball types ----

const CPropertyRowTable& CGRaysBallType::GetPropertyRows() {
    using O = CGRaysBallType;
    using R = TMiniGameRows<O>;
    // Radius and Mirror Width are two rows over the one field m_fR: setting the width to 50 makes
    // the radius 50 as well, and TransferFields stores the number once.
    static constexpr SPropertyRow kRows[] = {
        IntAs<O, nEPT_Enum, &O::m_nType>(u"m_nType", u"Type"),
        R::Field<nEPT_Float, &O::m_fR>(u"m_fR", u"Radius"),
        R::Field<nEPT_Float, &O::m_fR>(u"m_fMirrorW", u"Mirror Width"),
        R::Field<nEPT_Float, &O::m_fMirrorH>(u"m_fMirrorH", u"Mirror Height"),
        LookRow<kNorm>(u"Geom Norm"),
        LookRow<kOver>(u"Geom Over"),
        LookRow<kPress>(u"Geom Press"),
        LookRow<kLocked>(u"Geom Locked"),
        LookRow<kLightmap>(u"Geom Lightmap"),
        LookRow<kRaySource>(u"Geom RaySource"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CGRaysBallType::CGRaysBallType() = default;
CGRaysBallType::~CGRaysBallType() = default;

// The caller takes over the new object; TileGrid_ReadLookSet hands it to a counted reference with
// Adopt.
CGRaysBallType* CGRaysBallType::Make() { return new CGRaysBallType(); }

int32_t CGRaysBallType::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* look : kLookNames) {
        if (Str_IsName(name, look)) return CGExpSimpleGeometryR::kClassID;
    }
    return 0;
}

int32_t CGRaysBallType::GetEnumCount(const char16_t* name) {
    return Str_IsName(name, u"m_nType") ? kTypeCount : CGPuzzleGameElement::GetEnumCount(name);
}

// Has to agree with the m_nType row, which IntAs makes exchange its value as an int.
int32_t CGRaysBallType::GetEnumValueType(const char16_t* name) {
    return Str_IsName(name, u"m_nType") ? nEPT_Int : CGPuzzleGameElement::GetEnumValueType(name);
}

const char16_t* const* CGRaysBallType::GetEnumNames(const char16_t* name) {
    return Str_IsName(name, u"m_nType") ? kTypeNames : CGPuzzleGameElement::GetEnumNames(name);
}

const int32_t* CGRaysBallType::GetEnumValues(const char16_t* name) {
    return Str_IsName(name, u"m_nType") ? kTypeValues : CGPuzzleGameElement::GetEnumValues(name);
}

// One field order serves both directions. A writer puts out kVersion; a reader overwrites the
// local copy and compares it with nothing. Four words of 4 bytes make kStateBytes (16), and six
// absent looks add 24 for kRecordBytes (40). Only the last call's result is returned, so this
// relies on t carrying an earlier failure forward.
bool CGRaysBallType::TransferFields(CRecordTransfer& t) {
    int32_t version = kVersion;
    t.Int32(version);
    t.Int32(m_nType);
    t.Float(m_fR);
    return t.Float(m_fMirrorH);
}

// ---- Balls ----

const CPropertyRowTable& CGRaysBall::GetPropertyRows() {
    using O = CGRaysBall;
    using R = TMiniGameRows<O>;
    // Hit Count is written straight to the field, and IsLit compares for equality: 100 shows the
    // ball as lit, 99 or 101 does not.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Vector2, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Int, &O::m_nBallType>(u"m_nBallType", u"Ball Type"),
        R::Field<nEPT_Float, &O::m_fAngle>(u"m_fAngle", u"Angle"),
        IntAs<O, nEPT_Flags, &O::m_nSources>(u"m_nSources", u"Sources"),
        R::Field<nEPT_Int, &O::m_nHitCount>(u"m_nHitCount", u"Hit Count"),
        R::Field<nEPT_Bool, &O::m_blLocked>(u"m_blLocked", u"Locked"),
        R::Field<nEPT_Int, &O::m_nState>(u"m_nState", u"State"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGRaysBall::GetFlagCount(const char16_t* name) {
    // The count, names and values must answer for the same name and stay equally long: kSources is
    // 4, as are both arrays.
    return Str_IsName(name, u"m_nSources") ? kSources : CGPuzzleGameElement::GetFlagCount(name);
}

const char16_t* const* CGRaysBall::GetFlagNames(const char16_t* name) {
    return Str_IsName(name, u"m_nSources") ? kSourceNames : CGPuzzleGameElement::GetFlagNames(name);
}

const int32_t* CGRaysBall::GetFlagValues(const char16_t* name) {
    return Str_IsName(name, u"m_nSources") ? kSourceValues : CGPuzzleGameElement::GetFlagValues(name);
}

// The bytes add up to kRecordBytes: version 4, centre 8, type index, angle, aim flags and hit
// count 16, locked 1, state 4, in all 33. Adding or reordering a field changes the layout for
// records already written, as the version read is not used to choose one. Reading leaves
// m_nTypeBeforeStone as it was.
bool CGRaysBall::Transfer(CRecordTransfer& t) {
    int32_t version = 1;
    t.Int32(version);
    t.Vector2(m_vPos);
    t.Int32(m_nBallType);
    t.Float(m_fAngle);
    t.Int32(m_nSources);
    t.Int32(m_nHitCount);
    t.Bool(m_blLocked);
    return t.Int32(m_nState);
}

}  // namespace KV3
