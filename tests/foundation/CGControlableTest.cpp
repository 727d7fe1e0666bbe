/*
 * Exercises the link graph between controllers and the objects whose parameters they drive. Link
 * makes two records, one in the controller and one in the target, and each holds a reference, so
 * linked objects keep each other alive until the records are removed. State passes and
 * notifications run from a target to its dependents, while values run the other way through
 * Deliver. Pass stamps and a re-entry check end the walk on cycles. Saved links carry names and
 * types only, so links read from a file have no target.
 */
#include "foundation/CGControlable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/StrFunctions.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/foundation/LogCapture.h"

namespace KV3 {
namespace {

// A node of a controller graph: it has three parameters ("m_fAlpha" with a
// direct address, "m_vPos" with a setter, "m_nMode" only through
// SetProperty), drives the value tags it is told to accept, and logs its
// passes after passing them on.
class CNode : public CGControlable {
public:
    // The row order is part of the code below: Find gives a row's position, with the opening group
    // row at 0, so cases 1, 2 and 3 mean m_fAlpha, m_vPos and m_nMode. Inserting or moving a row
    // means renumbering each switch and comparison.
    static constexpr SEditPropertyInfo kRows[] = {
        {u"Node", nEPT_GroupBegin, nullptr},
        {u"m_fAlpha", nEPT_Float, u"Alpha"},
        {u"m_vPos", nEPT_Vector3, u"Position"},
        {u"m_nMode", nEPT_Int, u"Mode"},
        {u"__Node", nEPT_GroupEnd, nullptr},
    };
    static constexpr CEditPropertyBlock kBlock{kRows};

    // The log is borrowed and may be null. When given, it must outlive the node.
    CNode(const char16_t* name, std::vector<std::u16string>* log) : m_strName(name), m_pLog(log) {}

    int32_t GetClassID() override { return 0x7100; }
    int32_t GetPropertyCount() override { return kBlock.GetCount(); }
    const char16_t* GetPropertyName(int32_t index) override { return kBlock.GetName(index); }
    int32_t GetPropertyType(const char16_t* name) override { return kBlock.GetType(name); }
    const char16_t* GetPropertyCaption(const char16_t* name) override { return kBlock.GetCaption(name); }
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override {
        // The tag is checked before the matching field is read, and a mismatch leaves the node
        // unchanged. This false is also what a delivery through SetProperty passes back to its
        // caller.
        switch (kBlock.Find(name)) {
            case 1:
                if (value.m_nType != nEPT_Float) return false;
                m_fAlpha = value.m_fValue;
                return true;
            case 2:
                if (value.m_nType != nEPT_Vector3) return false;
                m_vPos = value.m_vVector3;
                return true;
            case 3:
                if (value.m_nType != nEPT_Int) return false;
                m_nMode = value.m_nValue;
                return true;
            default:
                return false;
        }
    }
    bool GetProperty(const char16_t* name, CEditParamValue& value) override {
        switch (kBlock.Find(name)) {
            case 1:
                value.SetFloat(m_fAlpha);
                return true;
            case 2:
                value.SetVector3(m_vPos);
                return true;
            case 3:
                value.SetInt(m_nMode);
                return true;
            default:
                return false;
        }
    }

    const char16_t* GetName() override { return m_strName.c_str(); }
    bool IsControllableParam(const char16_t* name) override { return kBlock.Find(name) > 0; }
    // The value -1 also admits type 0, which a link with an empty parameter name carries.
    bool AcceptsType(int32_t type) override { return type == m_nAccepts || m_nAccepts == -1; }
    // A null answer here and in GetParamSetter sends a delivery on to its next way. Only m_fAlpha
    // has an address, only m_vPos has a setter, and m_nMode has neither, so the three parameters
    // cover all three ways.
    void* GetParamAddress(const char16_t* name) override {
        return kBlock.Find(name) == 1 ? &m_fAlpha : nullptr;
    }
    ParamSetter GetParamSetter(const char16_t* name) override {
        if (kBlock.Find(name) != 2) return nullptr;
        // The lambda captures nothing, so it converts to a plain function pointer. It casts
        // without checking: the target must be a CNode and the value must point to a CGVector3.
        return [](CEditParams* target, const void* value) {
            static_cast<CNode*>(target)->m_vPos = *static_cast<const CGVector3*>(value);
        };
    }
    bool SetState(int32_t stamp, float dt) override {
        // The base pass visits the dependents before it returns, so logging after it puts drivers
        // ahead of what they drive. A stamp already seen returns false here and adds no second
        // entry.
        if (!CGControlable::SetState(stamp, dt)) return false;
        if (m_pLog) m_pLog->push_back(m_strName);
        return true;
    }
    void NotifyDependents() override {
        // Counting before the base call means that an entry which the base then cuts short is
        // counted too. The cycle test relies on this.
        ++m_nNotified;
        CGControlable::NotifyDependents();
    }

    std::u16string m_strName;
    std::vector<std::u16string>* m_pLog;
    int32_t m_nAccepts = -1;  // -1: every tag
    float m_fAlpha = 0.0f;
    CGVector3 m_vPos;
    int32_t m_nMode = 0;
    int32_t m_nNotified = 0;
};

// Two nodes that release themselves, links broken first.
struct Pair {
    CNode* controller = new CNode(u"controller", nullptr);
    CNode* target = new CNode(u"target", nullptr);
    ~Pair() {
        // Both sides must be cleared before either release, because each record holds a reference
        // to the other node. After that only the reference from creation is left, so Release must
        // return 0. These checks also catch a leaked reference in every test that uses a Pair.
        controller->Clear();
        target->Clear();
        EXPECT_EQ(controller->Release(), 0);
        EXPECT_EQ(target->Release(), 0);
    }
};

TEST(CGControlable, FreshObjectHasNoLinksAndStampMinusOne) {
    CNode node(u"n", nullptr);
    EXPECT_EQ(node.GetLinkCount(), 0);
    EXPECT_EQ(node.GetDependentCount(), 0);
    EXPECT_EQ(node.GetPassStamp(), -1);
    // A pass is refused when its stamp equals the last one. The starting stamp is -1, so -1 cannot
    // serve for a first pass, while 0 can.
    EXPECT_FALSE(node.SetState(-1, 0.5f));
    EXPECT_TRUE(node.SetState(0, 0.5f));
}

TEST(CGControlable, LinkCachesAddressSetterTypeAndNames) {
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_vPos"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_nMode"));
    EXPECT_EQ(p.controller->GetLinkCount(), 3);
    EXPECT_EQ(p.target->GetDependentCount(), 3);
    // One reference from creation plus one for each of the three records gives 4, on both sides.
    EXPECT_EQ(p.target->GetRefCount(), 4);
    EXPECT_EQ(p.controller->GetRefCount(), 4);

    const CGControlable::CLink* alpha = p.controller->GetLinkRecord(0);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->m_Target.Peek(), p.target);
    EXPECT_EQ(alpha->m_strTargetName.CompareText(u"target"), 0);
    EXPECT_EQ(alpha->m_strParamName.CompareText(u"m_fAlpha"), 0);
    // Type, address and setter are looked up when the link is made and kept in the record. The
    // address points into the target, and the record's reference to the target keeps it valid.
    EXPECT_EQ(alpha->m_nParamType, nEPT_Float);
    EXPECT_EQ(alpha->m_pParamAddress, &p.target->m_fAlpha);
    EXPECT_EQ(alpha->m_pParamSetter, nullptr);
    const CGControlable::CLink* pos = p.controller->GetLinkRecord(1);
    EXPECT_EQ(pos->m_pParamAddress, nullptr);
    EXPECT_NE(pos->m_pParamSetter, nullptr);

    CGString name;
    // GetLink and GetDependent return an added reference that the caller must release.
    // GetLinkRecord gives access to the record and adds none.
    CGControlable* linked = p.controller->GetLink(1, &name);
    EXPECT_EQ(linked, p.target);
    EXPECT_EQ(name.CompareText(u"m_vPos"), 0);
    linked->Release();
    CGControlable* dependent = p.target->GetDependent(2, &name);
    EXPECT_EQ(dependent, p.controller);
    EXPECT_EQ(name.CompareText(u"m_nMode"), 0);
    dependent->Release();

    // An index out of range returns null and leaves the name as it was, so callers must test the
    // pointer and not the name. The name argument itself may be null.
    name.Assign(u"untouched");
    EXPECT_EQ(p.controller->GetLink(3, &name), nullptr);
    EXPECT_EQ(p.target->GetDependent(3, &name), nullptr);
    EXPECT_EQ(name.CompareText(u"untouched"), 0);
    EXPECT_EQ(p.controller->GetLink(-1, nullptr), nullptr);
}

TEST(CGControlable, LinkRefusesNullsAndTypesTheControllerDoesNotDrive) {
    Pair p;
    EXPECT_FALSE(p.controller->Link(nullptr, u"m_fAlpha"));
    EXPECT_FALSE(p.controller->Link(p.target, nullptr));
    // The parameter's type is tested before anything is recorded. A refusal leaves neither half of
    // the link behind, and the target keeps its single reference.
    p.controller->m_nAccepts = nEPT_Vector3;
    EXPECT_FALSE(p.controller->Link(p.target, u"m_fAlpha"));
    EXPECT_EQ(p.controller->GetLinkCount(), 0);
    EXPECT_EQ(p.target->GetDependentCount(), 0);
    EXPECT_EQ(p.target->GetRefCount(), 1);
    EXPECT_TRUE(p.controller->Link(p.target, u"m_vPos"));
}

TEST(CGControlable, DeliveryUsesAddressThenSetterThenSetProperty) {
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_vPos"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_nMode"));
    CEditParamValue value;
    const float alpha = 0.75f;
    value.SetFloat(-1.0f);  // the address path does not look at the record
    // The raw bytes say 0.75 and the record says -1; 0.75 arrives, so the address way copies the
    // bytes. The setter way below also uses the bytes, as the record still holds a float while a
    // vector is delivered.
    EXPECT_TRUE(p.controller->GetLinkRecord(0)->Deliver(&alpha, sizeof alpha, value));
    EXPECT_EQ(p.target->m_fAlpha, 0.75f);
    const CGVector3 pos{1, 2, 3};
    EXPECT_TRUE(p.controller->GetLinkRecord(1)->Deliver(&pos, sizeof pos, value));
    EXPECT_EQ(p.target->m_vPos, pos);
    const int32_t mode = 4;
    value.SetInt(mode);
    EXPECT_TRUE(p.controller->GetLinkRecord(2)->Deliver(&mode, sizeof mode, value));
    EXPECT_EQ(p.target->m_nMode, 4);
    // The last way depends on the record instead. The raw integer is still 4, but the float tag
    // makes SetProperty refuse it.
    value.SetFloat(4.0f);
    EXPECT_FALSE(p.controller->GetLinkRecord(2)->Deliver(&mode, sizeof mode, value)) << "the target refuses the tag";
}

TEST(CGControlable, DuplicateLinksAreRemovedTogether) {
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    // Linking the same parameter again is accepted and adds a second record on both sides;
    // duplicates are not merged.
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_vPos"));
    EXPECT_EQ(p.controller->GetLinkCount(), 3);
    EXPECT_EQ(p.target->GetDependentCount(), 3);
    EXPECT_TRUE(p.controller->IsLinked(p.target, u"m_fAlpha"));
    EXPECT_FALSE(p.controller->IsLinked(p.target, u"m_nMode"));
    EXPECT_FALSE(p.controller->IsLinked(p.controller, u"m_fAlpha"));
    EXPECT_FALSE(p.controller->IsLinked(nullptr, u"m_fAlpha"));
    EXPECT_FALSE(p.controller->IsLinked(p.target, nullptr));

    // One Unlink takes out both duplicates, so the count falls from 3 to 1 on either side. Each
    // node then has its creation reference plus one for the m_vPos link, which makes 2.
    EXPECT_TRUE(p.controller->Unlink(p.target, u"m_fAlpha"));
    EXPECT_EQ(p.controller->GetLinkCount(), 1);
    EXPECT_EQ(p.target->GetDependentCount(), 1);
    EXPECT_FALSE(p.controller->IsLinked(p.target, u"m_fAlpha"));
    EXPECT_TRUE(p.controller->IsLinked(p.target, u"m_vPos"));
    EXPECT_EQ(p.target->GetRefCount(), 2);
    EXPECT_EQ(p.controller->GetRefCount(), 2);
    EXPECT_FALSE(p.controller->Unlink(nullptr, u"m_vPos"));
    EXPECT_FALSE(p.controller->Unlink(p.target, nullptr));
}

TEST(CGControlable, NamelessLinkMatchesEveryParameter) {
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u""));  // type 0, accepted by this controller
    ASSERT_TRUE(p.controller->Link(p.target, u"m_vPos"));
    EXPECT_TRUE(p.controller->IsLinked(p.target, u"m_fAlpha"));
    // No row has this name. The match comes from the empty name in the record alone, and the
    // parameter table plays no part in it.
    EXPECT_TRUE(p.controller->IsLinked(p.target, u"anything"));
    EXPECT_TRUE(p.controller->Unlink(p.target, u"m_fAlpha"));
    EXPECT_EQ(p.controller->GetLinkCount(), 1) << "the nameless link went with it";
    EXPECT_TRUE(p.controller->IsLinked(p.target, u"m_vPos"));
    // The target's nameless dependent record matched the name too.
    EXPECT_EQ(p.target->GetDependentCount(), 1);
}

TEST(CGControlable, UnlinkAllRemovesEveryLinkToTheTarget) {
    Pair p;
    CNode* other = new CNode(u"other", nullptr);
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(p.controller->Link(other, u"m_fAlpha"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_nMode"));
    // Both links to this target go, whatever their parameter, and the link to the other node
    // stays. The target's dependent records are removed in the same call.
    EXPECT_TRUE(p.controller->UnlinkAll(p.target));
    EXPECT_EQ(p.controller->GetLinkCount(), 1);
    EXPECT_EQ(p.target->GetDependentCount(), 0);
    EXPECT_EQ(other->GetDependentCount(), 1);
    EXPECT_FALSE(p.controller->UnlinkAll(nullptr));
    // The extra node is outside the Pair, so its link must be broken by hand. Otherwise the
    // controller's record would still hold it and Release could not return 0.
    EXPECT_TRUE(p.controller->UnlinkAll(other));
    EXPECT_EQ(other->Release(), 0);
}

TEST(CGControlable, DependentRecordsAddAndRemove) {
    Pair p;
    EXPECT_FALSE(p.target->AddDependent(nullptr, u"x"));
    EXPECT_FALSE(p.target->AddDependent(p.controller, nullptr));
    // These calls fill in the dependent side only; the controller gets no matching link. Clearing
    // the target at the end gives the references back.
    EXPECT_TRUE(p.target->AddDependent(p.controller, u"a"));
    EXPECT_TRUE(p.target->AddDependent(p.controller, u"a"));
    EXPECT_TRUE(p.target->AddDependent(p.controller, u""));
    EXPECT_TRUE(p.target->AddDependent(p.controller, u"b"));
    EXPECT_EQ(p.target->GetDependentCount(), 4);
    // Of the four records a, a, empty and b, this removes three: both a's and the empty name,
    // which matches any name.
    EXPECT_TRUE(p.target->RemoveDependent(p.controller, u"a"));
    EXPECT_EQ(p.target->GetDependentCount(), 1);
    CGString name;
    CGControlable* left = p.target->GetDependent(0, &name);
    EXPECT_EQ(name.CompareText(u"b"), 0);
    left->Release();
    EXPECT_FALSE(p.target->RemoveDependent(nullptr, u"b"));
    // The target has no record of itself, yet the call returns true. The result tells that the
    // arguments were usable, not that something was removed.
    EXPECT_TRUE(p.target->RemoveDependent(p.target, u"b"));
    EXPECT_EQ(p.target->GetDependentCount(), 1);
}

TEST(CGControlable, SetStateReachesEveryDependentOncePerStamp) {
    std::vector<std::u16string> log;
    CNode* target = new CNode(u"target", &log);
    CNode* first = new CNode(u"first", &log);
    CNode* second = new CNode(u"second", &log);
    CNode* driver = new CNode(u"driver", &log);
    ASSERT_TRUE(first->Link(target, u"m_fAlpha"));
    ASSERT_TRUE(second->Link(target, u"m_vPos"));
    ASSERT_TRUE(driver->Link(first, u"m_fAlpha"));  // a controller driving a controller
    // The pass enters target, goes to first and from there to driver, which has no dependents and
    // logs first. Then first logs, second follows, and target comes last.
    ASSERT_TRUE(target->SetState(5, 0.1f));
    // Drivers run before what they drive.
    const std::vector<std::u16string> expected = {u"driver", u"first", u"second", u"target"};
    EXPECT_EQ(log, expected);
    log.clear();
    EXPECT_FALSE(target->SetState(5, 0.1f));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(first->SetState(5, 0.1f)) << "reached in the same pass";
    EXPECT_TRUE(target->SetState(6, 0.1f));
    EXPECT_EQ(log.size(), 4u);
    // Clearing needs a loop of its own. If each node were released right after its own Clear,
    // target would still be held by the links of first and second, and its Release would not
    // return 0.
    for (CNode* node : {target, first, second, driver}) node->Clear();
    for (CNode* node : {target, first, second, driver}) EXPECT_EQ(node->Release(), 0);
}

// Links from data can form a cycle: the passes and notifications still end.
TEST(CGControlable, CyclesOfDependentsEnd) {
    LogCapture log;
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(p.target->Link(p.controller, u"m_fAlpha"));
    // The walk goes from target to controller and back to target. It ends there because the stamp
    // is stored before the dependents are visited, so the second entry finds 1 already set.
    EXPECT_TRUE(p.target->SetState(1, 0.0f));
    EXPECT_EQ(p.controller->GetPassStamp(), 1);
    // Notifications carry no stamp and need a separate check. The target counts 1, the controller
    // counts 1, then the target counts 2 and the base stops with a log message.
    p.target->NotifyDependents();
    EXPECT_EQ(p.controller->m_nNotified, 1);
    EXPECT_EQ(p.target->m_nNotified, 2) << "entered again once, and stopped there";
    EXPECT_NE(log.Text().find("the dependents of \"target\" lead back to it"), std::string::npos) << log.Text();
}

TEST(CGControlable, NotifyDependentsReachesControllersInOrder) {
    Pair p;
    CNode* second = new CNode(u"second", nullptr);
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(second->Link(p.target, u"m_fAlpha"));
    p.target->NotifyDependents();
    EXPECT_EQ(p.controller->m_nNotified, 1);
    EXPECT_EQ(second->m_nNotified, 1);
    EXPECT_TRUE(second->UnlinkAll(p.target));
    EXPECT_EQ(second->Release(), 0);
}

TEST(CGControlable, LinksWriteAndReadBackByName) {
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    ASSERT_TRUE(p.controller->Link(p.target, u"m_vPos"));
    CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(p.controller->Write(&file));
    // version, count, then per link: version, names, type.
    const uint32_t expectedSize = 8 + (4 + (4 + 12) + (4 + 16) + 4) + (4 + (4 + 12) + (4 + 12) + 4);
    // A name takes four bytes plus two for each UTF-16 character, so the six letters of "target"
    // need 16. The links take 44 and 40 bytes, and with the 8 bytes in front the file has 92.
    EXPECT_EQ(file.GetSize(false), expectedSize);

    CNode empty(u"empty", nullptr);
    file.Seek(0, FILE_BEGIN);
    ASSERT_TRUE(empty.Read(&file));
    ASSERT_EQ(empty.GetLinkCount(), 2);
    const int32_t types[] = {nEPT_Float, nEPT_Vector3};
    const char16_t* names[] = {u"m_fAlpha", u"m_vPos"};
    for (int32_t i = 0; i < 2; ++i) {
        const CGControlable::CLink* link = empty.GetLinkRecord(i);
        EXPECT_EQ(link->m_strTargetName.CompareText(u"target"), 0);
        EXPECT_EQ(link->m_strParamName.CompareText(names[i]), 0);
        EXPECT_EQ(link->m_nParamType, types[i]);
        EXPECT_FALSE(link->m_Target) << "read links are unbound";
        EXPECT_EQ(link->m_pParamAddress, nullptr);
        // The record exists, but GetLink returns null because it has no target. A null from
        // GetLink therefore does not mean that the index is past the end.
        EXPECT_EQ(empty.GetLink(i, nullptr), nullptr);
    }

    // Reading into an object with links appends after them.
    file.Seek(0, FILE_BEGIN);
    ASSERT_TRUE(p.controller->Read(&file));
    // The two bound links keep places 0 and 1, and the two unbound ones follow at 2 and 3.
    EXPECT_EQ(p.controller->GetLinkCount(), 4);
    CGControlable* first = p.controller->GetLink(0, nullptr);
    EXPECT_EQ(first, p.target);
    first->Release();
    EXPECT_EQ(p.controller->GetLink(2, nullptr), nullptr);
}

TEST(CGControlable, DamagedLinkRecordsFailAndKeepTheLinksPresent) {
    LogCapture log;
    Pair p;
    ASSERT_TRUE(p.controller->Link(p.target, u"m_fAlpha"));
    CGMemFile source(256, GENERIC_READ | GENERIC_WRITE);
    ASSERT_TRUE(p.controller->Write(&source));
    const uint32_t size = source.GetSize(false);
    const uint8_t* data = source.GetData();

    // The source holds one link, and the count sits at offset 4, behind the version. A count of 2
    // promises a record past the end of the data; the others try a negative and a huge number.
    for (const int32_t count : {-1, 2, 0x7FFFFFFF}) {
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        file.Write(data, size);
        file.Seek(4, FILE_BEGIN);
        file.Write(&count, sizeof count);
        file.Seek(0, FILE_BEGIN);
        EXPECT_FALSE(p.controller->Read(&file)) << count;
    }
    // Cutting at 2 ends inside the version, at 6 inside the count, and at size - 1 inside the type
    // that closes the only record.
    for (const uint32_t cut : {2u, 6u, size - 1}) {
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        file.Write(data, cut);
        file.Seek(0, FILE_BEGIN);
        EXPECT_FALSE(p.controller->Read(&file)) << cut;
    }
    // With the count set to 2, the first record was whole and still was not added. A read takes
    // over all its links or none.
    EXPECT_EQ(p.controller->GetLinkCount(), 1);
    EXPECT_NE(log.Text().find("CGControlable::Read: a link record is damaged"), std::string::npos) << log.Text();
    CGMemFile closed(16, GENERIC_READ | GENERIC_WRITE);
    closed.Close();
    EXPECT_FALSE(p.controller->Read(&closed));
    EXPECT_FALSE(p.controller->Write(&closed));
    EXPECT_FALSE(p.controller->Read(nullptr));
}

TEST(CGControlable, ClearReleasesBothSides) {
    CNode* controller = new CNode(u"controller", nullptr);
    CNode* target = new CNode(u"target", nullptr);
    ASSERT_TRUE(controller->Link(target, u"m_fAlpha"));
    // Clear drops only the node's own records. The controller lets go of the target, whose count
    // falls to 1, but the target's dependent record remains.
    controller->Clear();
    EXPECT_EQ(controller->GetLinkCount(), 0);
    EXPECT_EQ(target->GetRefCount(), 1);
    EXPECT_EQ(controller->GetRefCount(), 2) << "the target's dependent record still holds it";
    // Destroying the target gives back the reference in that record, which brings the controller
    // from 2 to 1. Releasing the controller first would not destroy it.
    EXPECT_EQ(target->Release(), 0);
    EXPECT_EQ(controller->GetRefCount(), 1);
    EXPECT_EQ(controller->Release(), 0);
}

TEST(CGControlable, AnswersInterfacesZeroAndOneAndConforms) {
    CNode* node = new CNode(u"node", nullptr);
    for (const int32_t id : {0, 1}) {
        // A successful query adds a reference, so each answer must be released or the last check
        // would not reach 0.
        CEditParams* answer = node->QueryInterface(id);
        EXPECT_EQ(answer, node);
        if (answer) answer->Release();
    }
    EXPECT_EQ(node->QueryInterface(2), nullptr);
    ExpectEditParamsConformance(*node);
    EXPECT_EQ(node->Release(), 0);
}

}  // namespace
}  // namespace KV3
