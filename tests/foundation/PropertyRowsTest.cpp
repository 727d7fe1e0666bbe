/*
 * Checks property tables made of static rows, using a lamp family built for the purpose. Each
 * class returns its own table from GetPropertyRows, and an object answers calls by name or index
 * from its base's rows followed by its own. Rows differ in what a write does: a field row stores
 * the value, the accessor row calls a setter and then a hook, the custom row here is read-only,
 * and a command row runs a method.
 */
#include "foundation/PropertyRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGControlable.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "tests/foundation/EditParamsConformance.h"

namespace KV3 {
namespace {

// A base kind with two rows and a derived kind whose block follows it: the
// chain a real kind family builds.
class CLampBase : public CGControlable {
    KV3_PROPERTY_INTERFACE(CGControlable)
    KV3_CONTROLABLE_ROWS(CGControlable)

public:
    int32_t GetClassID() override { return 90; }
    // Drives parameters of every tag.
    bool AcceptsType(int32_t) override { return true; }

    float m_fBright = 1.0f;
    // An integer shown through a Bool row, so writing false stores 0.
    int32_t m_nOn = 1;
};

class CLamp : public CLampBase {
    // The class named in these macros is the parent whose rows come first: LampBase has index 0
    // and Lamp index 4.
    KV3_PROPERTY_INTERFACE(CLampBase)
    KV3_CONTROLABLE_ROWS(CLampBase)

public:
    // LookRows relies on this type being called SLook and on the member m_Look, and reaches the
    // fields through both.
    struct SLook {
        CGVector2 range{0.0f, 1.0f};
        CGColor tint{1.0f, 1.0f, 1.0f, 1.0f};
    };

    int32_t GetClassID() override { return 91; }
    int32_t GetTiles() const { return m_nTiles; }
    // Below 1 is taken as 1.
    void SetTiles(int32_t tiles) { m_nTiles = tiles < 1 ? 1 : tiles; }
    // Serves as the hook of the m_nTiles row; the count tells one run from none or two.
    void Reset() { ++m_nResets; }
    bool Flash() {
        ++m_nFlashes;
        // SetProperty passes this answer on, so false shows that the result comes from the method
        // and not from the row being found.
        return false;
    }

    SLook m_Look;
    CGString m_strLabel;
    int32_t m_nTiles = 1;
    int32_t m_nResets = 0;
    int32_t m_nFlashes = 0;
};

const CPropertyRowTable& CLampBase::GetPropertyRows() {
    using R = TPropertyRows<CLampBase>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"LampBase"),
        R::Field<nEPT_Float, &CLampBase::m_fBright>(u"m_fBright", u"Brightness"),
        R::Field<nEPT_Bool, &CLampBase::m_nOn>(u"m_nOn", nullptr),
        R::End(u"__LampBase"),
    };
    // Static because the caller receives a reference that has to outlive the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The casts are unchecked: target has to be a CLamp and value has to point to a CGVector2.
void SetRangeDirect(CEditParams* target, const void* value) {
    static_cast<CLamp*>(target)->m_Look.range = *static_cast<const CGVector2*>(value);
}

// The row gets this getter and no setter, which is what makes nLabelLength refuse writes.
bool GetLabelLength(CLamp& lamp, CEditParamValue& value) {
    value.SetInt(lamp.m_strLabel.GetLength());
    return true;
}

// Rows a family of kinds shares, made for each kind that keeps an SLook.
template <class Kind>
constexpr std::array<SPropertyRow, 2> LookRows() {
    using R = TPropertyRows<Kind>;
    using Look = typename Kind::SLook;
    // R depends on Kind, so the template keyword is needed before Field. Only the range row is
    // given a direct setter; the tint row answers null when asked for one.
    return {
        R::template Field<nEPT_Range, &Kind::m_Look, &Look::range>(u"m_vRange", u"Range").Driven(SetRangeDirect),
        R::template Field<nEPT_Color, &Kind::m_Look, &Look::tint>(u"m_vTint", u"Tint"),
    };
}

const CPropertyRowTable& CLamp::GetPropertyRows() {
    using R = TPropertyRows<CLamp>;
    static constexpr SPropertyRow kHead[] = {R::Group(u"Lamp")};
    static constexpr SPropertyRow kTail[] = {
        R::Field<nEPT_String, &CLamp::m_strLabel>(u"m_strLabel", u"Label"),
        R::Access<nEPT_Int, &CLamp::GetTiles, &CLamp::SetTiles>(u"m_nTiles", u"Tiles").Then(R::Run<&CLamp::Reset>),
        R::Custom<nEPT_Int, GetLabelLength>(u"nLabelLength", u"Label length"),
        R::Command<&CLamp::Flash>(u"btnFlash", u"Flash"),
        R::Plain(u"m_arrBulbs", nEPT_Array, u"Bulbs"),
        R::End(u"__Lamp"),
    };
    // The joining order is the listing order. The block has 1 + 2 + 6 = 9 rows, which after the
    // base's 4 makes the 13 names the first test expects.
    static constexpr auto kRows = PropertyRows_Join(kHead, LookRows<CLamp>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Goes by index, so the result shows the order and the count as well as the names.
std::vector<std::u16string> Names(CEditParams& object) {
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < object.GetPropertyCount(); ++i) names.emplace_back(object.GetPropertyName(i));
    return names;
}

TEST(PropertyRows, BlocksChainAfterTheirBase) {
    CLamp lamp;
    CLampBase base;
    const std::vector<std::u16string> expected = {
        u"LampBase", u"m_fBright", u"m_nOn", u"__LampBase", u"Lamp", u"m_vRange", u"m_vTint",
        u"m_strLabel", u"m_nTiles", u"nLabelLength", u"btnFlash", u"m_arrBulbs", u"__Lamp",
    };
    EXPECT_EQ(Names(lamp), expected);
    // The derived block must not show up in an object of the base kind.
    EXPECT_EQ(base.GetPropertyCount(), 4);
    EXPECT_EQ(lamp.GetPropertyType(u"m_fBright"), nEPT_Float);
    EXPECT_EQ(lamp.GetPropertyType(u"m_nTiles"), nEPT_Int);
    EXPECT_EQ(Str_Compare(lamp.GetPropertyCaption(u"m_nOn"), u"m_nOn"), 0);  // no caption: the name
    EXPECT_EQ(Str_Compare(lamp.GetPropertyCaption(u"m_vTint"), u"Tint"), 0);
    testing_support::ExpectEditParamsConformance(lamp);
    testing_support::ExpectEditParamsConformance(base);
}

// A block may keep its closing marker out of the listed names: the count
// and the indices stop before it, lookups by name still find it.
TEST(PropertyRows, UnlistedRowsAreAnsweredByNameOnly) {
    using R = TPropertyRows<CLampBase>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Block"),
        R::Field<nEPT_Float, &CLampBase::m_fBright>(u"m_fBright", nullptr),
        R::End(u"__Block").Unlisted(),
    };
    constexpr CPropertyRowTable table(kRows);
    // Of three rows one is unlisted, so the count is 2 and index 2 is already past the end.
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.At(2), nullptr);
    EXPECT_EQ(table.GetType(u"__Block"), nEPT_GroupEnd);
    EXPECT_EQ(table.GetType(u"m_nNone"), -1);
}

TEST(PropertyRows, WritesReachTheirFieldThroughTheRow) {
    CLamp lamp;
    CEditParamValue value;
    value.SetRange(2.0f, 5.0f);
    ASSERT_TRUE(lamp.SetProperty(u"m_vRange", value));
    EXPECT_EQ(lamp.m_Look.range.x, 2.0f);
    EXPECT_EQ(lamp.m_Look.range.y, 5.0f);
    // The same value object is reused: each Set call changes its type tag along with its content.
    value.SetBool(false);
    ASSERT_TRUE(lamp.SetProperty(u"m_nOn", value));
    EXPECT_EQ(lamp.m_nOn, 0);
    value.SetString(u"porch");
    ASSERT_TRUE(lamp.SetProperty(u"m_strLabel", value));
    CEditParamValue read;
    ASSERT_TRUE(lamp.GetProperty(u"nLabelLength", read));
    // "porch" has five characters, so this also confirms that the label was really stored.
    EXPECT_EQ(read.m_nValue, 5);
    ASSERT_TRUE(lamp.GetProperty(u"m_fBright", read));
    EXPECT_EQ(read.m_nType, nEPT_Float);
    EXPECT_EQ(read.m_fValue, 1.0f);
}

// The setter of an accessor row keeps its own rules and the row's hook runs
// once per accepted write; refused writes change nothing and run nothing.
TEST(PropertyRows, AccessorsHooksAndRefusals) {
    // The fields tiles and resets hold what is expected after the write, starting from a new lamp
    // with one tile and no resets.
    struct Case {
        const char* what;
        const char16_t* name;
        CEditParamValue value;
        bool accepted;
        int32_t tiles;
        int32_t resets;
    };
    CEditParamValue tiles3;
    tiles3.SetInt(3);
    // Zero is accepted, not refused: SetTiles turns it into 1 and the hook still runs. The tile
    // count alone would look like a refusal, so the reset count tells them apart.
    CEditParamValue tiles0;
    tiles0.SetInt(0);
    // A float is not converted for an Int row, even when its value is a whole number.
    CEditParamValue wrongTag;
    wrongTag.SetFloat(3.0f);
    CEditParamValue length;
    length.SetInt(9);
    const Case cases[] = {
        {"accepted", u"m_nTiles", tiles3, true, 3, 1},
        {"clamped by the setter", u"m_nTiles", tiles0, true, 1, 1},
        {"wrong tag", u"m_nTiles", wrongTag, false, 1, 0},
        {"read-only row", u"nLabelLength", length, false, 1, 0},
        {"group marker", u"Lamp", tiles3, false, 1, 0},
        {"name-only row", u"m_arrBulbs", tiles3, false, 1, 0},
        {"unknown name", u"m_nNone", tiles3, false, 1, 0},
        {"null name", nullptr, tiles3, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new lamp for each case keeps the counts from adding up.
        CLamp lamp;
        EXPECT_EQ(lamp.SetProperty(c.name, c.value), c.accepted);
        EXPECT_EQ(lamp.m_nTiles, c.tiles);
        EXPECT_EQ(lamp.m_nResets, c.resets);
    }
}

TEST(PropertyRows, CommandsRunOnAnyWriteAndReadAsTrue) {
    CLamp lamp;
    CEditParamValue read;
    ASSERT_TRUE(lamp.GetProperty(u"btnFlash", read));
    EXPECT_EQ(read.m_nType, nEPT_Bool);
    EXPECT_TRUE(read.m_blValue);
    CEditParamValue anything;
    // A command takes a float here although it reads as Bool; the value is only a trigger.
    anything.SetFloat(1.0f);
    EXPECT_FALSE(lamp.SetProperty(u"btnFlash", anything));  // Flash answers false
    // One run comes from the write and none from the read before it, so reading a command does not
    // carry it out.
    EXPECT_EQ(lamp.m_nFlashes, 1);
    EXPECT_FALSE(lamp.GetProperty(u"Lamp", read));  // markers cannot be read
}

// Controller links cache the member's address and the row's setter.
TEST(PropertyRows, RowsGiveControllerLinksTheirFieldAndSetter) {
    CLamp lamp;
    EXPECT_EQ(lamp.GetParamAddress(u"m_fBright"), &lamp.m_fBright);
    // The address is that of the field inside m_Look, not of m_Look as a whole.
    EXPECT_EQ(lamp.GetParamAddress(u"m_vTint"), &lamp.m_Look.tint);
    EXPECT_EQ(lamp.GetParamAddress(u"m_nTiles"), nullptr);  // accessor rows have no storage
    EXPECT_EQ(lamp.GetParamAddress(u"m_nNone"), nullptr);
    // This has to be the very function given to Driven, as links call it with untyped pointers.
    EXPECT_EQ(lamp.GetParamSetter(u"m_vRange"), &SetRangeDirect);
    EXPECT_EQ(lamp.GetParamSetter(u"m_vTint"), nullptr);

    CLampBase controller;
    ASSERT_TRUE(controller.Link(&lamp, u"m_fBright"));
    CGControlable::CLink* link = controller.GetLinkRecord(0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->m_pParamAddress, &lamp.m_fBright);
    // The link holds an address inside lamp, so it is taken off while both objects still exist.
    controller.UnlinkAll(&lamp);
}

}  // namespace
}  // namespace KV3
