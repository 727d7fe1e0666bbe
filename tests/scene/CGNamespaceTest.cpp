// Namespaces: their object list, searches over objects, variables and
// productions, the depth sort, properties and the record with its versions
// and bad input.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::RecordBuilder;
using objtest::FakeFrame;
using objtest::Held;
using objtest::NamedObject;

// The depth goes into z, which the depth sort reads, and an order of -1 stands for none. The
// caller gets the only reference.
Held<NamedObject> Named(const char16_t* name, float depth = 0.0f, int32_t order = -1) {
    Held<NamedObject> object(new NamedObject(name));
    object->m_vPos.z = depth;
    object->m_nInventoryOrder = order;
    return object;
}

// Returns a holder, so a variable passed on as a temporary lives only if the receiver takes its
// own reference.
Held<CGBasicLogicVariable> Variable(const char16_t* name, bool value) {
    Held<CGBasicLogicVariable> variable(CGBasicLogicVariable::CreateByKind(CGBasicLogicVariable::kPlain));
    variable->m_strName.Assign(name);
    variable->SetValue(value);
    return variable;
}

// Returns a plain pointer without a holder; the tests pass it straight to AddProduction and do not
// free it themselves.
CGProduction* Production(const char16_t* name) {
    auto* production = new CGProduction();
    production->m_strName.Assign(name);
    return production;
}

// The written record serves as a fingerprint: two equal results mean that no saved field, object,
// variable or production differs.
std::vector<uint8_t> Bytes(CGNamespace& ns) {
    return testing_support::RecordBytes([&](CGFile& file) { return ns.Write(&file); });
}

// Reads from a memory file holding exactly the given bytes, so a reader that wants more runs into
// the end of the file.
bool ReadInto(CGNamespace& ns, const std::vector<uint8_t>& bytes) {
    CGMemFile file(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(file, bytes, bytes.size());
    return ns.Read(&file, nullptr, nullptr);
}

// "rooms", disabled, CEBuildOnly set; two base objects, a true and a false
// variable, a production.
void Fill(CGNamespace& ns) {
    ns.m_strID.Assign(u"rooms");
    // Both switches are the opposite of a new namespace's defaults, so a reader that skips one is
    // noticed.
    ns.m_blEnable = 0;
    ns.m_blCEBuildOnly = 1;
    for (int i = 0; i < 2; ++i) {
        Held<CGLevelObject> object(CGLevelObject::CreateByClassID(EGLevObjCLSID_Base));
        // The flags 0x6 and 0x7 tell the two otherwise equal objects apart, so a changed order
        // shows after reading.
        object->m_nFlags = 0x6 + i;
        ns.AddChild(object.get());
    }
    // The temporary holder is gone at the end of the statement; from then on the namespace's
    // reference keeps the variable alive.
    ns.AddVariable(Variable(u"lit", true).get());
    ns.AddVariable(Variable(u"open", false).get());
    ns.AddProduction(Production(u"light_up"));
}

TEST(CGNamespaceTest, PropertiesAndDefaults) {
    CGNamespace ns;
    EXPECT_EQ(ns.GetClassID(), 0x400);
    EXPECT_TRUE(ns.IsEnabled());
    EXPECT_EQ(ns.m_blCEBuildOnly, 0);
    EXPECT_TRUE(ns.IsContainer());
    ASSERT_EQ(ns.GetPropertyCount(), 5);
    // The three fields lie between an opening and a closing group entry, and the order is part of
    // what is checked.
    const char16_t* names[] = {u"Namespace properties", u"m_strID", u"m_blEnable", u"m_blCEBuildOnly",
                               u"__Namespace properties"};
    const int32_t types[] = {nEPT_GroupBegin, nEPT_String, nEPT_Bool, nEPT_Bool, nEPT_GroupEnd};
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(std::u16string(ns.GetPropertyName(i)), names[i]);
        EXPECT_EQ(ns.GetPropertyType(names[i]), types[i]);
    }
    EXPECT_EQ(std::u16string(ns.GetPropertyCaption(u"m_strID")), u"Namespace Name");
    CEditParamValue value;
    value.SetBool(true);
    EXPECT_TRUE(ns.SetProperty(u"m_blCEBuildOnly", value));
    EXPECT_EQ(ns.m_blCEBuildOnly, 1);
    // A value of another type is refused, not converted: the integer 0 must not switch the
    // namespace off.
    value.SetInt(0);
    EXPECT_FALSE(ns.SetProperty(u"m_blEnable", value));
    EXPECT_TRUE(ns.IsEnabled());
    EXPECT_FALSE(ns.SetProperty(u"m_nOther", value));
    EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(ns, options);
}

TEST(CGNamespaceTest, AddRemembersTheNamespaceInsertDoesNot) {
    // The frame is declared before the namespace and so outlives it, including the clean-up at the
    // namespace's end.
    FakeFrame frame(u"Hall");
    CGNamespace ns;
    ns.m_strID.Assign(u"rooms");
    // The owner is set before any object comes in, since objects join the frame the namespace has
    // when they are added.
    ns.SetOwnerFrame(&frame);
    Held<NamedObject> added = Named(u"cup");
    // The order 300 lies above the limit and comes back as 199 after the insertion; box keeps its
    // -1, as it has no order.
    Held<NamedObject> inserted = Named(u"key", 0.0f, 300);
    Held<NamedObject> unordered = Named(u"box");
    EXPECT_FALSE(ns.AddChild(nullptr));
    ASSERT_TRUE(ns.AddChild(added.get()));
    ASSERT_TRUE(ns.AddChild(unordered.get()));
    // With two objects inside, 2 is the last valid place and means the end; 3 would leave a gap
    // and is refused.
    EXPECT_FALSE(ns.InsertChild(3, inserted.get()));
    ASSERT_TRUE(ns.InsertChild(2, inserted.get()));
    EXPECT_EQ(std::u16string(added->m_strNamespaceID.GetText()), u"rooms");
    // Inserting joins the frame but leaves the object's namespace id empty, unlike adding.
    EXPECT_EQ(inserted->m_strNamespaceID.GetLength(), 0);
    EXPECT_EQ(inserted->m_nInventoryOrder, 199);
    EXPECT_EQ(unordered->m_nInventoryOrder, -1);
    Held<CGLevelFrame> owner(inserted->GetFrameRef());
    EXPECT_EQ(owner.get(), &frame);
    EXPECT_EQ(ns.IndexOfChild(inserted.get()), 2);

    // The order numbers are exchanged together with the objects, so each place in the list keeps
    // its number: key moves to 1 and takes over -1, box moves to 2 and takes over 199.
    ASSERT_TRUE(ns.SwapChildren(1, 2));
    EXPECT_EQ(ns.IndexOfChild(inserted.get()), 1);
    EXPECT_EQ(inserted->m_nInventoryOrder, -1);
    EXPECT_EQ(unordered->m_nInventoryOrder, 199);
    EXPECT_FALSE(ns.SwapChildren(0, 3));

    ASSERT_TRUE(ns.RemoveChild(added.get()));
    // Removal also takes the object out of the frame, so it does not point to a frame it no longer
    // belongs to.
    EXPECT_EQ(Held<CGLevelFrame>(added->GetFrameRef()).get(), nullptr);
    EXPECT_FALSE(ns.RemoveChild(added.get()));
    // Two objects are left, so index 2 is just past the end; reading there gives null instead.
    EXPECT_FALSE(ns.RemoveChildAt(2));
    EXPECT_EQ(ns.GetChildCount(), 2);
    EXPECT_EQ(ns.GetChild(2), nullptr);
    // The namespace names its owner frame as parent and hands it out with a reference.
    Held<IGLVCAPI> parent(ns.GetParent());
    EXPECT_EQ(parent.get(), &frame);
    ns.CleanUp();
    EXPECT_EQ(ns.GetChildCount(), 0);
    // Clean-up does for the objects still inside what a removal does for one, and the test's own
    // reference keeps this one readable afterwards.
    EXPECT_EQ(Held<CGLevelFrame>(inserted->GetFrameRef()).get(), nullptr);
}

// An object that holds another until it is cleaned up (as a balloon holds
// its icon and the icon its parent) and counts its end.
class Partner final : public NamedObject {
public:
    // The counter is kept by reference and has to outlive the object, as the destructor writes to
    // it.
    Partner(const char16_t* name, int32_t& gone) : NamedObject(name), m_nGone(gone) {}
    ~Partner() override { ++m_nGone; }
    void CleanUp() override {
        // Letting go of the partner here breaks the circle; without it two partners would keep
        // each other's count above 0.
        m_pPartner.Release();
        NamedObject::CleanUp();
    }
    CGCountedRef<CGLevelObject> m_pPartner;

private:
    int32_t& m_nGone;
};

// A namespace that goes cleans its objects up, so objects holding each
// other are freed with it.
TEST(CGNamespaceTest, ItsEndCleansUpItsObjects) {
    FakeFrame frame(u"Hall");
    // Declared outside the inner block, so it still exists when the destructors run and can be
    // read after them.
    int32_t gone = 0;
    {
        // Declared first and therefore destroyed last. By then the test's holders of both objects
        // are gone, and each has one reference from the namespace and one from its partner;
        // dropping only the namespace's would leave both at 1.
        Held<CGNamespace> ns(new CGNamespace());
        ns->SetOwnerFrame(&frame);
        Held<Partner> balloon(new Partner(u"balloon", gone));
        Held<Partner> icon(new Partner(u"icon", gone));
        balloon->m_pPartner.Assign(icon.get());
        icon->m_pPartner.Assign(balloon.get());
        ns->AddChild(balloon.get());
        ns->AddChild(icon.get());
    }
    EXPECT_EQ(gone, 2);
}

TEST(CGNamespaceTest, ObjectSearchesSkipNamelessObjects) {
    CGNamespace ns;
    // The nameless object comes first in the list, so a search that considered it would return it
    // before the others.
    Held<NamedObject> nameless = Named(u"");
    Held<NamedObject> hidden = Named(u"cup");
    Held<NamedObject> shown = Named(u"cup");
    // Both cups share a name, so only their flags and their order in the list can decide between
    // them.
    hidden->m_nFlags = EGLevObjFlags_Enable;
    shown->m_nFlags = EGLevObjFlags_Enable | EGLevObjFlags_Visible;
    for (NamedObject* object : {nameless.get(), hidden.get(), shown.get()}) ns.AddChild(object);
    struct Case {
        const char16_t* name;
        uint32_t with;
        uint32_t without;
        CGLevelObject* expected;
    };
    // A hit needs the with bits and must lack the without bits; among several the first in the
    // list wins. Asking for cup with no flags gives hidden, asking for Visible passes over it to
    // shown, and a bit that neither has gives null.
    const Case cases[] = {
        {u"cup", 0, 0, hidden.get()},
        {u"cup", EGLevObjFlags_Visible, 0, shown.get()},
        {u"cup", EGLevObjFlags_Enable, EGLevObjFlags_Visible, hidden.get()},
        {u"cup", 0x80000000u, 0, nullptr},
        {u"", 0, 0, nullptr},
        // A missing name matches every named object.
        {nullptr, 0, 0, hidden.get()},
        {nullptr, EGLevObjFlags_Visible, 0, shown.get()},
    };
    for (const Case& c : cases) {
        // The hit comes with a reference, which the holder releases before the next case.
        Held<CGLevelObject> found(ns.FindChildWithFlags(c.name, c.with, c.without));
        EXPECT_EQ(found.get(), c.expected);
    }
    EXPECT_EQ(Held<CGLevelObject>(ns.FindChildByName(u"")).get(), nullptr);
    EXPECT_EQ(Held<CGLevelObject>(ns.FindByPath(u"cup")).get(), hidden.get());
}

TEST(CGNamespaceTest, VariableAndProductionSearches) {
    CGNamespace ns;
    Fill(ns);
    // An empty name makes a variable answer to any name. It is created here but added only after
    // the first set of cases.
    Held<CGBasicLogicVariable> any = Variable(u"", false);
    struct Case {
        const char16_t* name;
        int32_t want;  // 0 any, 1 true, 2 false
        int32_t expected;  // index among the variables, -1 none
    };
    const Case before[] = {{u"lit", 0, 0}, {u"lit", 1, 0}, {u"lit", 2, -1}, {u"open", 2, 1}, {u"open", 1, -1},
                           {u"dark", 0, -1}};
    // Once the unnamed variable is third, dark finds it at index 2, and again when a false value
    // is wanted, as its value is false. Wanting a true one still fails, and so does open, because
    // neither candidate is true.
    const Case after[] = {{u"dark", 0, 2}, {u"dark", 2, 2}, {u"dark", 1, -1}, {u"open", 1, -1}};
    auto check = [&ns](const Case& c) {
        Held<CGBasicLogicVariable> found(c.want == 0   ? ns.FindVariable(c.name)
                                         : c.want == 1 ? ns.FindTrueVariable(c.name)
                                                       : ns.FindFalseVariable(c.name));
        // An expected index of -1 relies on GetVariable giving null outside the list, the same as
        // a failed search.
        EXPECT_EQ(found.get(), ns.GetVariable(c.expected)) << c.want;
    };
    for (const Case& c : before) check(c);
    // This must stay between the two loops: the first one expects dark to find nothing.
    ns.AddVariable(any.get());
    for (const Case& c : after) check(c);
    EXPECT_EQ(ns.FindProduction(u"light_up"), ns.GetProduction(0));
    EXPECT_EQ(ns.FindProduction(u"other"), nullptr);
    ns.AddProduction(Production(u""));
    // An unnamed production also answers to any name; light_up comes first in the list but is
    // skipped because its name differs.
    EXPECT_EQ(ns.FindProduction(u"other"), ns.GetProduction(1));
    EXPECT_FALSE(ns.AddVariable(nullptr));
    EXPECT_FALSE(ns.AddProduction(nullptr));
}

// Counts the updates and drawings it gets, in a shared order log.
class CountingObject final : public NamedObject {
public:
    // The log belongs to the test and is shared by its objects, so it shows the order between them
    // and not just a count for each.
    CountingObject(const char16_t* name, uint32_t flags, std::vector<std::u16string>& log)
        : NamedObject(name), m_Log(log) {
        m_nFlags = flags;
    }
    bool Update(int32_t, float) override {
        m_Log.push_back(u"u:" + std::u16string(GetName()));
        return false;
    }
    bool Render(CGERenderer*) override {
        m_Log.push_back(u"r:" + std::u16string(GetName()));
        return true;
    }

private:
    std::vector<std::u16string>& m_Log;
};

TEST(CGNamespaceTest, PassesUpdateTimedObjectsAndDrawShownOnes) {
    // Declared before the objects that keep a reference to it, so it is destroyed after them.
    std::vector<std::u16string> log;
    CGNamespace ns;
    const uint32_t shown = EGLevObjFlags_Visible;
    Held<CountingObject> idle(new CountingObject(u"idle", shown, log));
    Held<CountingObject> wants(new CountingObject(u"wants", EGLevObjFlags_WantTU, log));
    Held<CountingObject> shaking(new CountingObject(u"shaking", shown | EGLevObjFlags_DrawOverGUI, log));
    // A running vibration time goes with an object that lacks WantTU but must be updated all the
    // same.
    shaking->m_fVibroTime = 0.5f;
    // This single flag is enough for both passes: the object is updated without WantTU and drawn
    // without Visible.
    Held<CountingObject> fading(new CountingObject(u"fading", 0x1000000u, log));
    for (CountingObject* object : {idle.get(), wants.get(), shaking.get(), fading.get()}) ns.AddChild(object);
    ns.Update(1, 0.1f);
    // Updates run from the last object to the first. The idle one is left out, since being visible
    // alone gives it nothing to do over time.
    EXPECT_EQ(log, (std::vector<std::u16string>{u"u:fading", u"u:shaking", u"u:wants"}));
    log.clear();
    ns.Render(nullptr);
    // Drawing runs the other way, from first to last, so later objects come out on top. The object
    // that only wants updates is not shown and is skipped.
    EXPECT_EQ(log, (std::vector<std::u16string>{u"r:idle", u"r:shaking", u"r:fading"}));
    log.clear();
    ns.RenderOverGUI(nullptr);
    // The pass over the GUI draws just the marked object, which the normal pass has drawn as well.
    EXPECT_EQ(log, (std::vector<std::u16string>{u"r:shaking"}));
}

TEST(CGNamespaceTest, SortByDepthKeepsTheEqualBand) {
    CGNamespace ns;
    Held<NamedObject> far = Named(u"far", 0.5f);
    Held<NamedObject> nearA = Named(u"a", 0.2f);
    Held<NamedObject> nearB = Named(u"b", 0.200004f);  // within 1/100000 of a
    // The slightly deeper b goes in before a, so an exact comparison would swap them in the
    // ascending sort.
    for (NamedObject* object : {far.get(), nearB.get(), nearA.get()}) ns.AddChild(object);
    ns.SortChildren(true);
    // 0.200004 - 0.2 is 0.000004, inside the band, so the two count as equal and keep their order;
    // far at 0.5 moves behind them.
    EXPECT_EQ(ns.IndexOfChild(nearB.get()), 0);
    EXPECT_EQ(ns.IndexOfChild(nearA.get()), 1);
    EXPECT_EQ(ns.IndexOfChild(far.get()), 2);
    ns.SortChildren(false);
    EXPECT_EQ(ns.IndexOfChild(far.get()), 0);
    // Sorting downwards turns only the clear difference around: far comes first, and b stays ahead
    // of a.
    EXPECT_EQ(ns.IndexOfChild(nearB.get()), 1);
}

TEST(CGNamespaceTest, RecordRoundTripsAndObjectsRememberTheNamespace) {
    CGNamespace source;
    Fill(source);
    // The first function writes the source, the second reads a record into a fresh namespace and
    // writes it out again; a failed read ends the chain before anything is written.
    testing_support::ExpectRecordRoundTrip([&](CGFile& file) { return source.Write(&file); },
                                           [](CGFile& in, CGFile& out) {
                                               CGNamespace copy;
                                               return copy.Read(&in, nullptr, nullptr) && copy.Write(&out);
                                           });
    CGNamespace copy;
    ASSERT_TRUE(ReadInto(copy, Bytes(source)));
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_EQ(copy.m_blCEBuildOnly, 1);
    ASSERT_EQ(copy.GetChildCount(), 2);
    Held<CGLevelObject> first(copy.GetChild(0));
    // The objects carry the id of the namespace they were read into, just as after an ordinary
    // add.
    EXPECT_EQ(std::u16string(first->m_strNamespaceID.GetText()), u"rooms");
    EXPECT_EQ(first->m_nFlags, 0x6u);
    EXPECT_EQ(copy.GetVariableCount(), 2);
    EXPECT_EQ(copy.GetProductionCount(), 1);
    // A record cut at any length has to be refused, so a reader may not treat a missing tail as
    // empty lists.
    testing_support::ExpectEveryTruncationFails(Bytes(source), [](CGFile& file) {
        CGNamespace ns;
        return ns.Read(&file, nullptr, nullptr);
    });
}

// A saved state is spread over two streams that belong together; loading takes both from the same
// save.
struct NamespaceStateBytes {
    std::vector<uint8_t> structure;
    std::vector<uint8_t> state;
};

NamespaceStateBytes SaveStateBytes(CGNamespace& ns) {
    CGMemFile structure(256, eventtest::kReadWrite);
    CGMemFile state(256, eventtest::kReadWrite);
    // EXPECT is needed here because the fatal ASSERT form works only in functions that return
    // nothing.
    EXPECT_TRUE(ns.SaveState(&structure, &state));
    return {testing_support::RecordKitBytes(structure), testing_support::RecordKitBytes(state)};
}

bool LoadStateInto(CGNamespace& ns, const NamespaceStateBytes& bytes) {
    CGMemFile structure(256, eventtest::kReadWrite);
    CGMemFile state(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(structure, bytes.structure, bytes.structure.size());
    testing_support::RecordKitFill(state, bytes.state, bytes.state.size());
    // The result is kept until both positions are checked, so a load that succeeds but stops early
    // or reads too little is noticed too. This suits complete streams only; the cut ones below
    // build their own files.
    const bool ok = ns.LoadState(&structure, &state, nullptr, nullptr);
    EXPECT_EQ(structure.Tell(), bytes.structure.size());
    EXPECT_EQ(state.Tell(), bytes.state.size());
    return ok;
}

TEST(CGNamespaceTest, StateRoundTripsWithBothStreams) {
    CGNamespace source;
    Fill(source);
    const NamespaceStateBytes first = SaveStateBytes(source);
    CGNamespace copy;
    ASSERT_TRUE(LoadStateInto(copy, first));
    EXPECT_EQ(std::u16string(copy.GetName()), u"rooms");
    EXPECT_FALSE(copy.IsEnabled());
    EXPECT_EQ(copy.m_blCEBuildOnly, 1);
    ASSERT_EQ(copy.GetChildCount(), 2);
    Held<CGLevelObject> second(copy.GetChild(1));
    // 0x7 belongs to the second object written, which shows that the order survives.
    EXPECT_EQ(second->m_nFlags, 0x7u);
    EXPECT_EQ(std::u16string(second->m_strNamespaceID.GetText()), u"rooms");
    EXPECT_EQ(copy.GetVariableCount(), 2);
    EXPECT_EQ(copy.GetProductionCount(), 1);
    // Objects stamp where their state sits in the second stream, so the
    // saved form is stable from the first reload on.
    const NamespaceStateBytes saved = SaveStateBytes(copy);
    CGNamespace again;
    ASSERT_TRUE(LoadStateInto(again, saved));
    // The comparison is between the second and third save; the very first one may differ in the
    // stamped places and is left out.
    const NamespaceStateBytes resaved = SaveStateBytes(again);
    EXPECT_EQ(resaved.structure, saved.structure);
    EXPECT_EQ(resaved.state, saved.state);

    // Cut structures fail and leave the namespace as it was.
    for (size_t size = 0; size < first.structure.size(); size += 7) {
        CGMemFile structure(256, eventtest::kReadWrite);
        CGMemFile state(256, eventtest::kReadWrite);
        // Only the structure is shortened, in steps of 7 bytes starting from nothing, while the
        // state stays whole, so the failure must come from the structure.
        testing_support::RecordKitFill(structure, first.structure, size);
        testing_support::RecordKitFill(state, first.state, first.state.size());
        CGNamespace cut;
        EXPECT_FALSE(cut.LoadState(&structure, &state, nullptr, nullptr)) << size;
        // The namespace was new, so an object left over from a half-finished load would show in
        // this count.
        EXPECT_EQ(cut.GetChildCount(), 0);
    }
    EXPECT_FALSE(copy.SaveState(nullptr, nullptr));
    EXPECT_FALSE(copy.LoadState(nullptr, nullptr, nullptr, nullptr));
}

TEST(CGNamespaceTest, OlderVersionsLackBuildOnlyAndContents) {
    struct Case {
        int32_t version;
        int32_t variables;
        uint8_t buildOnly;
    };
    // Version 1 ends after the objects, version 2 adds variables and productions, and version 3
    // adds the build-only byte.
    const Case cases[] = {{1, 0, 0}, {2, 1, 0}, {3, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // "ns", enabled; CEBuildOnly set from version 3; no objects; from
        // version 2 one plain variable "v" and no productions.
        RecordBuilder record;
        record.Int(c.version).Str(u"ns").Byte(true);
        // The byte lies between the enabled switch and the object count; reading it from an older
        // record would shift everything behind it.
        if (c.version >= 3) record.Byte(true);
        record.Int(0);
        if (c.version >= 2) {
            Held<CGBasicLogicVariable> v = Variable(u"v", true);
            record.Int(1);
            // The variable writes its own record right after the count, so the namespace's record
            // simply contains it.
            ASSERT_TRUE(v->Write(&record.File()));
            record.Int(0);
        }
        record.Int(1);  // bytes after the record stay unread
        CGNamespace ns;
        // Set beforehand so that versions 1 and 2 must actively put it back to 0; a reader that
        // just skips the field would leave 1.
        ns.m_blCEBuildOnly = 1;
        CGMemFile& file = record.File();
        // Building the record left the position at its end, where a read would find nothing.
        eventtest::Rewind(file);
        ASSERT_TRUE(ns.Read(&file, nullptr, nullptr));
        // Exactly the four bytes of the extra integer remain, so the reader took neither too much
        // nor too little for its version.
        EXPECT_EQ(file.GetSize(false) - file.Tell(), 4u);
        EXPECT_EQ(ns.GetVariableCount(), c.variables);
        EXPECT_EQ(ns.m_blCEBuildOnly, c.buildOnly);
        EXPECT_EQ(std::u16string(ns.GetName()), u"ns");
    }
}

TEST(CGNamespaceTest, BadContentsFailAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    RecordBuilder unknownClass;  // one object of a class id no kind has
    unknownClass.Int(3).Str(u"x").Byte(true).Byte(false).Int(1).Int(9999).Int(38);
    RecordBuilder unknownVariable;  // one variable of kind 7
    // No objects, then one variable whose kind is not known; the list of objects has already been
    // read when this fails.
    unknownVariable.Int(3).Str(u"x").Byte(true).Byte(false).Int(0).Int(1).Int(7).Int(1).Str(u"v").Int(0).Int(1);
    RecordBuilder hugeObjects;
    // The record ends right after the count, so the reader has to fail on the missing data instead
    // of relying on the number.
    hugeObjects.Int(3).Str(u"x").Byte(true).Byte(false).Int(0x7FFFFFFF);
    RecordBuilder hugeProductions;
    // The object and variable counts are 0, which leads the reader as far as the production count
    // before it has to fail.
    hugeProductions.Int(3).Str(u"x").Byte(true).Byte(false).Int(0).Int(0).Int(0x10000000);
    // Whole records of versions no writer made: no object, variable or
    // production.
    RecordBuilder newer;
    // The layout is that of a complete version 3 record, so only the version number can be the
    // reason for the refusal.
    newer.Int(4).Str(u"x").Byte(true).Byte(false).Int(0).Int(0).Int(0);
    RecordBuilder zero;
    // Laid out like a complete version 1 record, again leaving just the version number to object
    // to.
    zero.Int(0).Str(u"x").Byte(true).Int(0);
    Case cases[] = {{"unknown class id", unknownClass.Bytes()},
                    {"unknown variable kind", unknownVariable.Bytes()},
                    {"huge object count", hugeObjects.Bytes()},
                    {"huge production count", hugeProductions.Bytes()},
                    {"version 4", newer.Bytes()},
                    {"version 0", zero.Bytes()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGNamespace ns;
        // The namespace is filled first, because in an empty one a read that clears before it
        // fails would go unnoticed.
        Fill(ns);
        const std::vector<uint8_t> before = Bytes(ns);
        EXPECT_FALSE(ReadInto(ns, c.bytes));
        // Comparing whole records covers the name, the switches and all three lists at once, so a
        // reader has to finish reading before it replaces anything.
        EXPECT_EQ(Bytes(ns), before);
    }
    CGNamespace ns;
    EXPECT_FALSE(ns.Read(nullptr, nullptr, nullptr));
    EXPECT_FALSE(ns.Write(nullptr));
}

}  // namespace
}  // namespace KV3
