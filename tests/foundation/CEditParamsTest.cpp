/*
 * Checks the property interface of CEditParams through small sample classes, then checks the
 * conformance helper through a class built to fail it. A property is reached by name: a class
 * looks the name up in its own row table, acts on the row position it gets, and hands an unknown
 * name to its base. Listing by index runs the other way, with inherited rows first. CSampleDerived
 * adds a child object with its own reference count, so the tests that create, read or query
 * objects also balance references. Each broken table near the end is meant to trigger one
 * particular report.
 */
#include "foundation/CEditParams.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "foundation/CEditParamValue.h"
#include "foundation/StrFunctions.h"
#include "tests/foundation/EditParamsConformance.h"

namespace KV3 {
namespace {

// A leaf class with no properties of its own.
class CChild : public CEditParams {
public:
    int32_t GetClassID() override { return 0x7001; }
    // The class-qualified call bypasses virtual dispatch. An unqualified call here, or in the
    // forwarding methods below, would call the same override again without end.
    int32_t GetPropertyCount() override { return CEditParams::GetPropertyCount(); }
    const char16_t* GetPropertyName(int32_t index) override { return CEditParams::GetPropertyName(index); }
    int32_t GetPropertyType(const char16_t* name) override { return CEditParams::GetPropertyType(name); }
    const char16_t* GetPropertyCaption(const char16_t* name) override {
        return CEditParams::GetPropertyCaption(name);
    }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        return CEditParams::SetProperty(name, value);
    }
    bool GetProperty(const char16_t* name, CEditParamValue& value) override {
        return CEditParams::GetProperty(name, value);
    }
};

// A base class: a read-only serial and an angle kept in radians.
class CSampleBase : public CEditParams {
public:
    // Find returns a position in this table, and the switches below use those positions as case
    // labels, so inserting or moving a row means renumbering the cases. The end marker repeats the
    // opening name after two underscores. "[Read Only]" is caption text; the refusal itself comes
    // from SetProperty.
    static constexpr SEditPropertyInfo kRows[] = {
        {u"Sample Base", nEPT_GroupBegin, nullptr},
        {u"m_nSerial", nEPT_Int, u"Serial[Read Only]"},
        {u"m_fAngleZ", nEPT_Float, u"Angle"},
        {u"__Sample Base", nEPT_GroupEnd, nullptr},
    };
    static constexpr CEditPropertyBlock kBlock{kRows};

    int32_t GetClassID() override { return 0x7002; }
    int32_t GetPropertyCount() override { return CEditParams::GetPropertyCount() + kBlock.GetCount(); }
    const char16_t* GetPropertyName(int32_t index) override {
        const int32_t base = CEditParams::GetPropertyCount();
        return index < base ? CEditParams::GetPropertyName(index) : kBlock.GetName(index - base);
    }
    int32_t GetPropertyType(const char16_t* name) override {
        // Zero stands for an unknown name, which is why it sends the question on to the base
        // class. A name found in this table hides the same name further up.
        const int32_t type = kBlock.GetType(name);
        return type ? type : CEditParams::GetPropertyType(name);
    }
    const char16_t* GetPropertyCaption(const char16_t* name) override {
        // Null means the name is not in this table. A row whose caption field is null still
        // answers, with its own name, so the markers do not fall through to the base.
        const char16_t* caption = kBlock.GetCaption(name);
        return caption ? caption : CEditParams::GetPropertyCaption(name);
    }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        // Three outcomes: a writable row is handled here, -1 passes the name up, and the default
        // refuses a row that this class owns but does not let anyone write, here the serial and
        // both markers.
        switch (kBlock.Find(name)) {
            case 2:
                // The type must match exactly. An integer 90 is refused before the stored angle is
                // touched.
                if (value.m_nType != nEPT_Float) return false;
                // Callers deal in degrees: 90 is stored as about 1.5707964, and GetProperty
                // applies the inverse factor.
                m_fAngle = value.m_fValue * kEditRadiansPerDegree;
                return true;
            case -1:
                return CEditParams::SetProperty(name, value);
            default:
                return false;
        }
    }
    bool GetProperty(const char16_t* name, CEditParamValue& value) override {
        // Case 1 exists here but not in SetProperty, which is what makes the serial readable and
        // not writable. Markers carry no value and end in the default.
        switch (kBlock.Find(name)) {
            case 1:
                value.SetInt(m_nSerial);
                return true;
            case 2:
                value.SetFloat(m_fAngle * kEditDegreesPerRadian);
                return true;
            case -1:
                return CEditParams::GetProperty(name, value);
            default:
                return false;
        }
    }

    int32_t m_nSerial = 42;
    float m_fAngle = 0.0f;
};

// A derived class: an optional child shown as a "bool_" pair and a command.
class CSampleDerived : public CSampleBase {
public:
    // Rows 1 and 2 describe one member: the bool says whether the child exists and creates or
    // destroys it when written, while the object row gives access to the child itself.
    static constexpr SEditPropertyInfo kRows[] = {
        {u"Sample Derived", nEPT_GroupBegin, nullptr},
        {u"bool_m_pChild", nEPT_Bool, u"Has child"},
        {u"m_pChild", nEPT_Object, u"Child"},
        {u"cmd_reset", nEPT_Command, u"Reset"},
        {u"__Sample Derived", nEPT_GroupEnd, nullptr},
    };
    static constexpr CEditPropertyBlock kBlock{kRows};

    // Gives back the reference held since the child was created. A holder of another counted
    // reference can still keep the child alive.
    ~CSampleDerived() override {
        if (m_pChild) m_pChild->Release();
    }
    int32_t GetClassID() override { return 0x7003; }
    int32_t GetPropertyCount() override { return CSampleBase::GetPropertyCount() + kBlock.GetCount(); }
    const char16_t* GetPropertyName(int32_t index) override {
        // The base contributes 4 rows, so index 2 goes to the base, index 5 becomes row 1 here
        // ("bool_m_pChild"), and index 9 becomes row 5, past the end, which gives null.
        const int32_t base = CSampleBase::GetPropertyCount();
        return index < base ? CSampleBase::GetPropertyName(index) : kBlock.GetName(index - base);
    }
    int32_t GetPropertyType(const char16_t* name) override {
        const int32_t type = kBlock.GetType(name);
        return type ? type : CSampleBase::GetPropertyType(name);
    }
    const char16_t* GetPropertyCaption(const char16_t* name) override {
        const char16_t* caption = kBlock.GetCaption(name);
        return caption ? caption : CSampleBase::GetPropertyCaption(name);
    }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        switch (kBlock.Find(name)) {
            case 1:
                if (value.m_nType != nEPT_Bool) return false;
                // Writing false succeeds even when there is no child. The pointer is cleared after
                // the release so that neither the destructor nor a later create sees the old
                // object.
                if (!value.m_blValue) {
                    if (m_pChild) m_pChild->Release();
                    m_pChild = nullptr;
                    return true;
                }
                // An existing child is refused, not replaced; overwriting the pointer would lose
                // the reference it holds.
                if (m_pChild) return false;
                m_pChild = new CChild();
                return true;
            // No type or value check: the write itself is the trigger, so false or an integer runs
            // the command too.
            case 3:
                ++m_nResets;
                return true;
            case -1:
                return CSampleBase::SetProperty(name, value);
            // Catches the markers and "m_pChild". The object row cannot be assigned, so the child
            // changes through the bool row alone.
            default:
                return false;
        }
    }
    bool GetProperty(const char16_t* name, CEditParamValue& value) override {
        switch (kBlock.Find(name)) {
            case 1:
                value.SetBool(m_pChild != nullptr);
                return true;
            case 2:
                // A missing child is still a successful read, with a null object as its value.
                value.SetObjectRef(m_pChild);
                return true;
            case 3:
                value.SetBool(true);
                // Must follow SetBool, which marks the value as a bool; in the opposite order the
                // command type would be lost.
                value.m_nType = nEPT_Command;
                return true;
            case -1:
                return CSampleBase::GetProperty(name, value);
            default:
                return false;
        }
    }
    // With 9 as this class's own id, the ids 0 and 9 return the object with one more reference,
    // while 1 and 3 return null.
    CEditParams* QueryInterface(int32_t id) override { return AnswerInterface(id, 9); }

    // Owns one reference while not null.
    CChild* m_pChild = nullptr;
    // Counts command writes, so a test can tell whether something ran the command.
    int32_t m_nResets = 0;
};

struct NameCase {
    int32_t index;
    const char16_t* name;
    int32_t type;
    const char16_t* caption;
};

TEST(CEditParams, DerivedClassListsItsBaseFirstAndAnswersForItsAncestry) {
    CSampleDerived* object = new CSampleDerived();
    // Four rows from the base plus five from the derived class.
    ASSERT_EQ(object->GetPropertyCount(), 9);
    const NameCase cases[] = {
        {0, u"Sample Base", nEPT_GroupBegin, u"Sample Base"},
        {1, u"m_nSerial", nEPT_Int, u"Serial[Read Only]"},
        {2, u"m_fAngleZ", nEPT_Float, u"Angle"},
        {3, u"__Sample Base", nEPT_GroupEnd, u"__Sample Base"},
        {4, u"Sample Derived", nEPT_GroupBegin, u"Sample Derived"},
        {5, u"bool_m_pChild", nEPT_Bool, u"Has child"},
        {6, u"m_pChild", nEPT_Object, u"Child"},
        {7, u"cmd_reset", nEPT_Command, u"Reset"},
        {8, u"__Sample Derived", nEPT_GroupEnd, u"__Sample Derived"},
    };
    for (const NameCase& c : cases) {
        const char16_t* name = object->GetPropertyName(c.index);
        // Stops the test on null before the name is passed to Str_Compare.
        ASSERT_NE(name, nullptr) << c.index;
        EXPECT_EQ(Str_Compare(name, c.name), 0) << c.index;
        EXPECT_EQ(object->GetPropertyType(c.name), c.type) << c.index;
        EXPECT_EQ(Str_Compare(object->GetPropertyCaption(c.name), c.caption), 0) << c.index;
    }
    EXPECT_EQ(object->GetPropertyName(9), nullptr);
    EXPECT_EQ(object->Release(), 0);
}

TEST(CEditParams, ReadOnlyPropertyRefusesEveryWrite) {
    CSampleDerived object;
    CEditParamValue value;
    // An integer is the right type for this property, so the refusal must come from the property
    // and not from a type mismatch. The later read replaces the 7 with the stored 42.
    value.SetInt(7);
    EXPECT_FALSE(object.SetProperty(u"m_nSerial", value));
    ASSERT_TRUE(object.GetProperty(u"m_nSerial", value));
    EXPECT_EQ(value.m_nValue, 42);
}

TEST(CEditParams, AngleIsShownInDegreesAndStoredInRadians) {
    CSampleDerived object;
    CEditParamValue value;
    value.SetFloat(90.0f);
    ASSERT_TRUE(object.SetProperty(u"m_fAngleZ", value));
    EXPECT_FLOAT_EQ(object.m_fAngle, 1.5707964f);
    // Clears the 90 left from the write, so the read below has to deliver it. The comparison is
    // approximate because the angle has been converted twice in float.
    value.SetFloat(0.0f);
    ASSERT_TRUE(object.GetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(value.m_fValue, 90.0f, 1e-4f);
    value.SetInt(90);
    EXPECT_FALSE(object.SetProperty(u"m_fAngleZ", value)) << "an integer is no float";
}

TEST(CEditParams, PresencePairCreatesOnceAndDestroys) {
    CSampleDerived object;
    CEditParamValue value;
    value.SetBool(true);
    EXPECT_TRUE(object.SetProperty(u"bool_m_pChild", value));
    EXPECT_FALSE(object.SetProperty(u"bool_m_pChild", value)) << "a second create fails";
    ASSERT_TRUE(object.GetProperty(u"m_pChild", value));
    CEditParams* child = value.GetObjectRef();
    EXPECT_EQ(child, object.m_pChild);
    ASSERT_NE(child, nullptr);
    // Gives back the reference that came with the read. The one in m_pChild is separate and ends
    // with the false write below.
    child->Release();
    value.SetBool(false);
    EXPECT_TRUE(object.SetProperty(u"bool_m_pChild", value));
    ASSERT_TRUE(object.GetProperty(u"m_pChild", value));
    EXPECT_EQ(value.GetObjectRef(), nullptr);
}

TEST(CEditParams, CommandReadsTrueAndRunsOnEveryWrite) {
    CSampleDerived object;
    CEditParamValue value;
    ASSERT_TRUE(object.GetProperty(u"cmd_reset", value));
    EXPECT_EQ(value.m_nType, nEPT_Command);
    EXPECT_TRUE(value.m_blValue);
    // Two writes of different types, neither of them a command value, must both count. The read
    // above must not, so the total is 2.
    value.SetBool(false);
    EXPECT_TRUE(object.SetProperty(u"cmd_reset", value));
    value.SetInt(3);
    EXPECT_TRUE(object.SetProperty(u"cmd_reset", value));
    EXPECT_EQ(object.m_nResets, 2);
}

TEST(CEditParams, RootGivesTheFailureAnswers) {
    CChild object;
    CEditParamValue value;
    EXPECT_EQ(object.GetEditParams(), &object);
    EXPECT_EQ(object.GetDisplaySuffix(), nullptr);
    EXPECT_EQ(object.Clone(), nullptr);
    EXPECT_EQ(object.GetObjectKindByIndex(u"x", 0), 0);
    EXPECT_EQ(object.GetArrayElementKindByIndex(u"x", 0), 0);
    // Even the interface's own id gets null here, unlike in CSampleDerived, which overrides the
    // query.
    EXPECT_EQ(object.QueryInterface(nEPIID_EditParams), nullptr) << "the root answers no interface";
    EXPECT_EQ(object.GetRefCount(), 1);
    object.OnPropertyEdited(u"x");
    object.OnPropertiesChanged();
    ExpectEditParamsConformance(object);
}

TEST(CEditParams, QueryInterfaceAnswersZeroAndTheOwnIdWithACountedReference) {
    CSampleDerived* object = new CSampleDerived();
    // Each successful query raises the count from 1 to 2, and the release in the loop restores it
    // for the next id. The final release reaching 0 shows that the refused queries added nothing.
    for (const int32_t id : {0, 9}) {
        CEditParams* answer = object->QueryInterface(id);
        EXPECT_EQ(answer, object) << id;
        EXPECT_EQ(object->GetRefCount(), 2) << id;
        if (answer) answer->Release();
    }
    EXPECT_EQ(object->QueryInterface(1), nullptr);
    EXPECT_EQ(object->QueryInterface(3), nullptr);
    EXPECT_EQ(object->Release(), 0);
}

// AddArrayElementOfKind of a class that does not override it succeeds exactly
// when AddNewArrayElement gives an index.
class CArrayOwner : public CChild {
public:
    int32_t AddNewArrayElement(const char16_t* name) override {
        // Null is tested first so that it never reaches Str_Compare. Other names get the inherited
        // answer, which the test below expects to count as failure.
        if (name && Str_Compare(name, u"m_arrItems") == 0) return m_nNext;
        return CChild::AddNewArrayElement(name);
    }
    int32_t m_nNext = 0;
};

TEST(CEditParams, AddArrayElementOfKindFollowsAddNewArrayElement) {
    CArrayOwner object;
    // The index returned here is 0, so success has to mean "not negative" rather than "not zero".
    EXPECT_TRUE(object.AddArrayElementOfKind(u"m_arrItems", 5));
    object.m_nNext = -1;
    EXPECT_FALSE(object.AddArrayElementOfKind(u"m_arrItems", 5));
    // A valid index again, so the two refusals below can come only from the name.
    object.m_nNext = 3;
    EXPECT_FALSE(object.AddArrayElementOfKind(u"m_arrOther", 0));
    EXPECT_FALSE(object.AddArrayElementOfKind(nullptr, 0));
}

TEST(CEditParams, SampleClassesConform) {
    CSampleDerived object;
    ExpectEditParamsConformance(object);
    CEditParamValue value;
    // The second walk covers the object row with a real child; in the first it read as null.
    value.SetBool(true);
    ASSERT_TRUE(object.SetProperty(u"bool_m_pChild", value));
    ExpectEditParamsConformance(object);
    EXPECT_EQ(object.m_nResets, 0) << "the conformance walk must not run commands";
}

TEST(CEditPropertyBlock, FindsNamesOrdinallyAndCaseSensitively) {
    static constexpr SEditPropertyInfo rows[] = {
        {u"Group", nEPT_GroupBegin, nullptr},
        {u"m_fX", nEPT_Float, u"X"},
        {u"__Group", nEPT_GroupEnd, nullptr},
    };
    constexpr CEditPropertyBlock block(rows);
    EXPECT_EQ(block.GetCount(), 3);
    EXPECT_EQ(block.Find(u"m_fX"), 1);
    // Neither a change of case nor a trailing space matches: names are compared whole and
    // untrimmed.
    EXPECT_EQ(block.Find(u"m_fx"), -1);
    EXPECT_EQ(block.Find(u"m_fX "), -1);
    EXPECT_EQ(block.Find(nullptr), -1);
    EXPECT_EQ(block.GetName(3), nullptr);
    EXPECT_EQ(block.GetName(-1), nullptr);
    EXPECT_EQ(Str_Compare(block.GetCaption(u"__Group"), u"__Group"), 0);
    EXPECT_EQ(block.GetCaption(u"nothing"), nullptr);
    EXPECT_EQ(block.GetType(u"m_fX"), nEPT_Float);
}

// The conformance helper itself must catch broken classes.
class CBroken : public CChild {
public:
    // Keeps the pointer without copying the rows, so the table must outlive the object and hold at
    // least count entries.
    explicit CBroken(const SEditPropertyInfo* rows, int32_t count) : m_pRows(rows), m_nCount(count) {}
    int32_t GetPropertyCount() override { return m_nCount; }
    const char16_t* GetPropertyName(int32_t index) override {
        return index >= 0 && index < m_nCount ? m_pRows[index].name : nullptr;
    }
    int32_t GetPropertyType(const char16_t* name) override {
        // A null name ends the loop at once and yields 0. With duplicate names the first row wins.
        for (int32_t i = 0; name && i < m_nCount; ++i) {
            if (Str_Compare(name, m_pRows[i].name) == 0) return m_pRows[i].type;
        }
        return 0;
    }
    const char16_t* GetPropertyCaption(const char16_t* name) override {
        return GetPropertyType(name) ? name : nullptr;
    }
    bool GetProperty(const char16_t* name, CEditParamValue& value) override {
        // Integer rows are the only ones with a value; floats and markers refuse to be read.
        if (GetPropertyType(name) != nEPT_Int) return false;
        value.SetInt(m_nValue);
        return true;
    }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        if (GetPropertyType(name) != nEPT_Int || value.m_nType != nEPT_Int) return false;
        // Starting from 0, writing back the value just read leaves 1, so the next read differs.
        m_nValue = value.m_nValue + 1;  // a faulty store
        return true;
    }

private:
    const SEditPropertyInfo* m_pRows;
    int32_t m_nCount;
    int32_t m_nValue = 0;
};

TEST(EditParamsConformance, ReportsUnbalancedMarkers) {
    static constexpr SEditPropertyInfo rows[] = {
        {u"Group", nEPT_GroupBegin, nullptr},
        {u"__Other", nEPT_GroupEnd, nullptr},
    };
    // EXPECT_NONFATAL_FAILURE passes when the block yields exactly one non-fatal failure
    // containing the text. A table with a second defect would therefore break the test even if the
    // expected message appeared.
    EXPECT_NONFATAL_FAILURE(
        {
            CBroken object(rows, 2);
            ExpectEditParamsConformance(object);
        },
        "does not close the open group");
}

TEST(EditParamsConformance, ReportsAGroupLeftOpen) {
    static constexpr SEditPropertyInfo rows[] = {{u"Group", nEPT_GroupBegin, nullptr}};
    EXPECT_NONFATAL_FAILURE(
        {
            CBroken object(rows, 1);
            ExpectEditParamsConformance(object);
        },
        "is never closed");
}

TEST(EditParamsConformance, ReportsDuplicateNames) {
    // Float rows have no readable value in CBroken, which leaves the repeated name as the defect
    // to report.
    static constexpr SEditPropertyInfo rows[] = {
        {u"m_fA", nEPT_Float, nullptr},
        {u"m_fA", nEPT_Float, nullptr},
    };
    EXPECT_NONFATAL_FAILURE(
        {
            CBroken object(rows, 2);
            ExpectEditParamsConformance(object);
        },
        "duplicate name");
}

TEST(EditParamsConformance, ReportsAValueThatDoesNotSurviveARoundTrip) {
    static constexpr SEditPropertyInfo rows[] = {{u"m_nA", nEPT_Int, nullptr}};
    EXPECT_NONFATAL_FAILURE(
        {
            CBroken object(rows, 1);
            ExpectEditParamsConformance(object);
        },
        "changed when its own value was written back");
}

}  // namespace
}  // namespace KV3
