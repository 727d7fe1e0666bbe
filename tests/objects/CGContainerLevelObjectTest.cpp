// The container: children and their links, flags passed down, hit tests,
// paths, duplicates, depth, sorting, drawing, records and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGContainerLevelObject.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using objtest::Held;
using objtest::NamedObject;
using objtest::ObjectFromBytes;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// Children hold their container: a tree is cleaned up before it is let go.
struct CleanUpOnExit {
    // A plain pointer that holds no reference. Declare the guard after the handle of the same
    // object: locals are destroyed in reverse order, so clean-up then runs while the handle still
    // keeps the object.
    CGLevelObject* object;
    ~CleanUpOnExit() {
        // Null is allowed, because several tests guard the result of a read or duplicate before
        // checking that there is one.
        if (object) object->CleanUp();
    }
};

// The size is left at its default, a square reaching 16 to each side of the position.
Held<CGActiveRectLevelObject> Rect(const char16_t* name, CGVector3 position) {
    Held<CGActiveRectLevelObject> rect(new CGActiveRectLevelObject());
    rect->SetName(name);
    rect->m_vPos = position;
    return rect;
}

// "box" at (100, 200, 1) with rects "a" at (0, 0, 5) and "b" at (20, 0, 3):
// squares of 32 around their positions.
Held<CGContainerLevelObject> Box() {
    // The container has to keep each rect by itself, as the temporary handles end with their
    // statements. Child positions are relative to the box: "a" lies at depth 5 + 1 = 6 and "b" at
    // 3 + 1 = 4. The caller has to clean the box up.
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    box->SetName(u"box");
    box->m_vPos = {100.0f, 200.0f, 1.0f};
    box->AddChild(Rect(u"a", {0.0f, 0.0f, 5.0f}).get());
    box->AddChild(Rect(u"b", {20.0f, 0.0f, 3.0f}).get());
    return box;
}

// A child that records the flag changes it is told of.
class NotedChild : public NamedObject {
public:
    using NamedObject::NamedObject;
    // The note is taken before the base class acts and whatever the arguments are, so a notice
    // with nothing set and nothing cleared is recorded too.
    void OnFlagsChanged(uint32_t set, uint32_t cleared) override {
        notes.push_back({set, cleared});
        CGLevelObject::OnFlagsChanged(set, cleared);
    }
    void ExecuteEvent(CGEvent* event) override {
        // Counted before the base class sees the event, so a null event passed down by mistake
        // would show up here as well.
        ++events;
        CGLevelObject::ExecuteEvent(event);
    }
    // Neither resource method calls its base, so the renderer pointer is stored and compared but
    // never followed. That is what allows a test to pass a made-up address.
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override {
        resources.push_back({renderer, type});
    }
    // The negated type lets one list keep both kinds of notice in the order they came.
    void OnFreeResources(CGERenderer* renderer, int32_t type) override { resources.push_back({renderer, -type}); }
    std::vector<std::pair<uint32_t, uint32_t>> notes;
    // The renderer and type of each resource notice; freeing notes -type.
    std::vector<std::pair<CGERenderer*, int32_t>> resources;
    int events = 0;
};

// One command event is used throughout. While it is unprocessed it reaches both children; the
// counts then have to stay at 1 for the null event and for the same event once it is marked as
// processed.
TEST(CGContainerLevelObjectTest, EventsTheContainerLeavesUnprocessedReachEveryChild) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    CleanUpOnExit cleanup{box.get()};
    Held<NotedChild> first(new NotedChild(u"first"));
    Held<NotedChild> second(new NotedChild(u"second"));
    box->AddChild(first.get());
    box->AddChild(second.get());
    Held<CGEvent> command(CGEvent::CreateByKind(EGLEID_CmdEvent));
    box->ExecuteEvent(command.get());
    EXPECT_EQ(first->events, 1);
    EXPECT_EQ(second->events, 1);
    box->ExecuteEvent(nullptr);
    EXPECT_EQ(first->events, 1) << "a null event goes nowhere";
    command->SetProcessed(true);
    box->ExecuteEvent(command.get());
    EXPECT_EQ(first->events, 1) << "a processed event stops at the container";
}

TEST(CGContainerLevelObjectTest, ResourceNoticesReachEveryChildWithTheirArguments) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    CleanUpOnExit cleanup{box.get()};
    Held<NotedChild> first(new NotedChild(u"first"));
    Held<NotedChild> second(new NotedChild(u"second"));
    box->AddChild(first.get());
    box->AddChild(second.get());
    // Only passed on, never used: any distinct address serves.
    auto* renderer = reinterpret_cast<CGERenderer*>(uintptr_t{0x1000});
    box->OnFreeResources(renderer, 16);
    box->OnRecreateResources(renderer, 32);
    // Freeing with 16 and then recreating with 32 gives -16 and 32 in that order, with the same
    // renderer in both entries.
    const std::vector<std::pair<CGERenderer*, int32_t>> expected = {{renderer, -16}, {renderer, 32}};
    EXPECT_EQ(first->resources, expected);
    EXPECT_EQ(second->resources, expected);
}

TEST(CGContainerLevelObjectTest, AnswersTheCommonAndTheControllableInterfaceOnly) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    for (int32_t id : {0, 1, 2, 3, -1}) {
        SCOPED_TRACE(id);
        CEditParams* answer = box->QueryInterface(id);
        if (id == 0 || id == 1) {
            EXPECT_EQ(answer, box.get());
            // The count goes from 1 to 2 with the answer and back to 1 here, leaving only the
            // reference of the handle. Without this release the container would outlive the test.
            EXPECT_EQ(box->Release(), 1) << "the answer holds a reference";
        } else {
            EXPECT_EQ(answer, nullptr);
        }
    }
}

TEST(CGContainerLevelObjectTest, ANewContainerIsVisibleTimedAndChildrenLinkBack) {
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_Container));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetClassID(), 0x403);
    EXPECT_EQ(Narrow(made->GetName()), "cont_");
    // The two masks differ in the bit 0x4 alone: a new container may have it set but starts
    // without it.
    EXPECT_EQ(made->m_nFlags, 0x20000002u);
    EXPECT_EQ(made->m_nAvailableFlags, 0x20000006u);

    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    Held<CGLevelObject> b(box->GetChild(1));
    ASSERT_NE(b, nullptr);
    IGLVCAPI* parent = b->GetParent();
    EXPECT_EQ(parent, box.get());
    // GetParent hands out a reference that has to be given back. The null check is needed because
    // the expectation above does not end the test when it fails.
    if (parent) parent->Release();
    // With two children, index 2 is the first one past the end.
    EXPECT_EQ(box->GetChild(2), nullptr);
    EXPECT_EQ(box->IndexOfChild(b.get()), 1);
    // The handle keeps the child alive after the container has let it go, so its parent link can
    // still be read and a second removal tried.
    EXPECT_TRUE(box->RemoveChild(b.get()));
    EXPECT_EQ(b->GetParent(), nullptr) << "a removed child lets go of its container";
    EXPECT_FALSE(box->RemoveChild(b.get()));
    EXPECT_FALSE(box->RemoveChildAt(5));
    EXPECT_FALSE(box->AddChild(nullptr));
}

// A flag change is passed down through each child's available flags, and each child gets its
// notice with the mask that is left for it, even when that mask is empty.
TEST(CGContainerLevelObjectTest, HidingClearsVisibleInChildrenThatHaveItAvailableAndNotifiesEach) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    CleanUpOnExit cleanup{box.get()};
    Held<NotedChild> open(new NotedChild(u"open"));
    open->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    Held<NotedChild> fixed(new NotedChild(u"fixed"));
    fixed->m_nFlags = EGLevObjFlags_Visible;
    // Only Enable is available to this child, so the Visible bit to be cleared is masked down to
    // 0. Its flags stay as they are and its notice reads {0, 0}.
    fixed->m_nAvailableFlags = EGLevObjFlags_Enable;
    box->AddChild(open.get());
    box->AddChild(fixed.get());
    // The first argument holds the flags to set, the second those to clear.
    box->SetFlags(0, EGLevObjFlags_Visible);
    EXPECT_EQ(box->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_EQ(open->m_nFlags, static_cast<uint32_t>(EGLevObjFlags_Enable));
    EXPECT_EQ(fixed->m_nFlags, static_cast<uint32_t>(EGLevObjFlags_Visible)) << "Visible is not available to it";
    ASSERT_EQ(open->notes.size(), 1u);
    EXPECT_EQ(open->notes[0], (std::pair<uint32_t, uint32_t>{0u, EGLevObjFlags_Visible}));
    ASSERT_EQ(fixed->notes.size(), 1u);
    EXPECT_EQ(fixed->notes[0], (std::pair<uint32_t, uint32_t>{0u, 0u}));
}

TEST(CGContainerLevelObjectTest, UpdatesOnlyChildrenThatWantTimeOrFadeEvenWhenHidden) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    CleanUpOnExit cleanup{box.get()};
    struct SCase {
        const char16_t* name;
        uint32_t flags;
        float vibration;
        bool updated;
    };
    // One reason is enough for an update: wanting time, fading out or a vibration time above zero.
    // Being visible is not a reason, as the idle row shows, and being hidden does not prevent it.
    const SCase cases[] = {
        {u"timed hidden", EGLevObjFlags_WantTU, 0.0f, true},
        {u"fading", EGLevObjFlags_AlphaFadeOut, 0.0f, true},
        {u"vibrating", EGLevObjFlags_Visible, 0.5f, true},
        {u"idle", EGLevObjFlags_Visible, 0.0f, false},
    };
    std::vector<Held<NamedObject>> children;
    for (const SCase& c : cases) {
        children.emplace_back(new NamedObject(c.name));
        children.back()->m_nFlags = c.flags;
        children.back()->m_fVibroTime = c.vibration;
        box->AddChild(children.back().get());
    }
    // The 7 identifies the frame. Each child that is visited stores it, which is how the loop
    // below tells who was updated.
    EXPECT_FALSE(box->Update(7, 0.01f));
    for (size_t i = 0; i < children.size(); ++i) {
        SCOPED_TRACE(Narrow(cases[i].name));
        EXPECT_EQ(children[i]->m_nLastUpdateID == 7, cases[i].updated);
    }
    // The stored id is put back to -1 so that a second visit in the same frame would show by
    // writing 7 again.
    children[0]->m_nLastUpdateID = -1;
    EXPECT_TRUE(box->Update(7, 0.01f)) << "the same frame id again";
    EXPECT_EQ(children[0]->m_nLastUpdateID, -1) << "children are not visited twice";
}

TEST(CGContainerLevelObjectTest, HitTestsOffsetByXAndYOnlyAndTheNearestChildWins) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    // Scale and angle are set only to show that they do not matter. If the hit test used them, the
    // squares would no longer lie where the table expects them.
    box->m_vScale = {3.0f, 3.0f, 1.0f};
    box->m_fAngleZ = 1.0f;
    struct SCase {
        float x, y;
        bool hit;
        float z;
        const char* winner;
    };
    // "a" covers x 84..116, "b" x 104..136 (y 184..216); they overlap in 104..116.
    const SCase cases[] = {
        {90.0f, 200.0f, true, 6.0f, "a"},
        {130.0f, 200.0f, true, 4.0f, "b"},
        {110.0f, 210.0f, true, 4.0f, "b"},
        {150.0f, 200.0f, false, 1e38f, nullptr},
        {0.0f, 0.0f, false, 1e38f, nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        // Starts at a value no row expects, so a miss has to write 1e38 and cannot just leave the
        // variable alone.
        float z = -7.0f;
        EXPECT_EQ(box->HitTest(c.x, c.y, &z), c.hit);
        EXPECT_FLOAT_EQ(z, c.z);
        // A mask of 0 asks for no flags, so position alone decides.
        Held<CGLevelObject> winner(box->HitTestChildren(c.x, c.y, 0));
        EXPECT_EQ(winner ? Narrow(winner->GetName()) : std::string("(none)"), c.winner ? c.winner : "(none)");
    }
    // The same point hits both rects above; here the flag that neither has rules them out.
    Held<CGLevelObject> masked(box->HitTestChildren(110.0f, 210.0f, EGLevObjFlags_MouseAttach));
    EXPECT_EQ(masked, nullptr) << "no child has every bit of the mask";
}

TEST(CGContainerLevelObjectTest, PathsFindTheContainerOrAskTheChildren) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    struct SCase {
        const char16_t* path;
        const char* found;
    };
    // The first part of a path has to be the container's whole name, so "bo" finds nothing. A
    // trailing separator still means the container itself. What follows goes to the children, and
    // "box\\b\\x" fails because "b" has no child "x".
    const SCase cases[] = {
        {u"box", "box"},   {u"box\\", "box"},     {u"box\\b", "b"},         {u"other\\b", "(none)"},
        {u"box\\c", "(none)"}, {u"bo", "(none)"}, {u"box\\b\\x", "(none)"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.path));
        Held<CGLevelObject> found(box->FindByPath(c.path));
        EXPECT_EQ(found ? Narrow(found->GetName()) : std::string("(none)"), c.found);
    }
    EXPECT_EQ(box->FindByPath(nullptr), nullptr);
    Held<CGLevelObject> byName(box->FindChildByName(u"b"));
    EXPECT_NE(byName, nullptr);
    // The last argument names flags that must be clear. "b" is visible, so it is passed over
    // although the name matches.
    EXPECT_EQ(box->FindChild(u"b", 0, EGLevObjFlags_Visible), nullptr);
}

TEST(CGContainerLevelObjectTest, ADuplicateIsNeitherScaledNorRotatedAndCopiesItsChildren) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    // Scale, angle and the switch are all moved from their defaults, so a value that was copied
    // can be told from one that was not: the switch and the position carry over, the scale and the
    // angle do not.
    box->m_vScale = {2.0f, 2.0f, 2.0f};
    box->m_fAngleZ = 0.5f;
    box->m_blRemoveIfDeadChilds = true;
    Held<CGLevelObject> made(box->Duplicate());
    // Guarded before the result is checked, because a copy that has children needs the same
    // clean-up as the original.
    CleanUpOnExit copyCleanup{made.get()};
    auto* copy = dynamic_cast<CGContainerLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "box_clone");
    EXPECT_EQ(copy->m_vPos, box->m_vPos);
    EXPECT_EQ(copy->m_vScale, (CGVector3{1.0f, 1.0f, 1.0f}));
    EXPECT_FLOAT_EQ(copy->m_fAngleZ, 0.0f);
    EXPECT_TRUE(copy->m_blRemoveIfDeadChilds);
    ASSERT_EQ(copy->GetChildCount(), 2);
    Held<CGLevelObject> first(copy->GetChild(0));
    // The suffix is added at both levels, to the container and to the children copied with it.
    EXPECT_EQ(Narrow(first->GetName()), "a_clone");
}

TEST(CGContainerLevelObjectTest, AnEmptyContainerIsFarAndDeadOnlyWithRemoveIfDead) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    box->m_vPos.z = 2.0f;
    // An empty container takes 1e38 as the depth of its children and adds its own. In float the 2
    // disappears beside it, so the expected value is 1e38 itself.
    EXPECT_FLOAT_EQ(box->GetZ(), 1e38f + 2.0f);
    EXPECT_TRUE(box->IsAlive());
    box->m_blRemoveIfDeadChilds = true;
    EXPECT_FALSE(box->IsAlive());
    box->AddChild(Rect(u"a", {}).get());
    EXPECT_TRUE(box->IsAlive());
    // With a child at depth 0 the container's own 2 is all that remains, and the rectangle below
    // reports the same depth.
    EXPECT_FLOAT_EQ(box->GetZ(), 2.0f);
    CGRect rect;
    ASSERT_TRUE(box->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{-16.0f, -16.0f, 16.0f, 16.0f, 2.0f}));
    // The child added on the way holds the container, so the link has to be broken before the
    // handle goes.
    box->CleanUp();
}

// "first" at 1.0 and "second" at 1.00005 are 0.00005 apart, which is less than 0.0001, so they
// count as equal and keep the order they had.
TEST(CGContainerLevelObjectTest, SortingComparesDepthsWithinABandOfOneTenThousandth) {
    Held<CGContainerLevelObject> box(new CGContainerLevelObject());
    CleanUpOnExit cleanup{box.get()};
    box->AddChild(Rect(u"far", {0.0f, 0.0f, 9.0f}).get());
    box->AddChild(Rect(u"first", {0.0f, 0.0f, 1.0f}).get());
    box->AddChild(Rect(u"second", {0.0f, 0.0f, 1.00005f}).get());
    box->AddChild(Rect(u"near", {0.0f, 0.0f, 0.5f}).get());
    // A space follows each name, the last one too, so the expected strings end in a space.
    auto order = [&] {
        std::string names;
        for (int32_t i = 0; i < box->GetChildCount(); ++i) {
            Held<CGLevelObject> child(box->GetChild(i));
            names += Narrow(child->GetName()) + " ";
        }
        return names;
    };
    box->SortChildren(true);
    EXPECT_EQ(order(), "near first second far ");
    // This sort starts from the ascending order just made. An exact comparison would put "second"
    // ahead of "first" here, so this is the direction that shows the band.
    box->SortChildren(false);
    EXPECT_EQ(order(), "far first second near ") << "equal depths keep their places";
}

TEST(CGContainerLevelObjectTest, RecordRoundTripsWithWholeChildRecordsAndRejectsEveryCut) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    // All own fields are moved from their defaults, so one that was not saved or not read would
    // change the second record.
    box->m_vScale = {2.0f, 3.0f, 1.0f};
    box->m_fAngleZ = 0.25f;
    box->m_blRemoveIfDeadChilds = true;
    ExpectRecordRoundTrip([&](CGFile& f) { return box->Save(&f); },
                          [](CGFile& in, CGFile& out) {
                              Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              CleanUpOnExit done{o.get()};
                              // The child count is checked before saving again, so that a read
                              // which lost the children fails at once.
                              return o && o->GetChildCount() == 2 && o->Save(&out);
                          });
    // The reader returns true when it got an object, which must not happen for any shortened
    // record. A cut inside a child has to fail the whole container, not leave it with fewer
    // children.
    ExpectEveryTruncationFails(SaveBytes(*box), [](CGFile& file) {
        Held<CGLevelObject> o(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        CleanUpOnExit done{o.get()};
        return o != nullptr;
    });
}

TEST(CGContainerLevelObjectTest, OlderRecordsLeaveTheNewerFieldsAtTheirDefaults) {
    struct SCase {
        int32_t version;
        CGVector3 scale;
        float angle;
        bool removeIfDead;
    };
    // The version 2 row expects false for removeIfDead because the record has no such byte; the
    // version 3 row writes true, which differs from the default.
    const SCase cases[] = {
        {1, {1.0f, 1.0f, 1.0f}, 0.0f, false},
        {2, {2.0f, 2.0f, 2.0f}, 0.5f, false},
        {3, {2.0f, 2.0f, 2.0f}, 0.5f, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        RecordBuilder b;
        // The class id comes first, then the common fields, and the container's own part begins
        // with its version.
        b.Int(5);
        objtest::WriteCommonFields(b, 38);
        b.Int(c.version).Vec({1.0f, 2.0f, 3.0f});
        // The newer fields stand between the older ones, not at the end: scale and angle come
        // before the name, and the switch after it. A reader has to check the version at each of
        // these places, or it would take the name's bytes for a scale.
        if (c.version >= 2) b.Vec({2.0f, 2.0f, 2.0f}).Float(0.5f);
        b.Str(u"old");
        if (c.version >= 3) b.Byte(true);
        // The number of children, whose records would follow directly.
        b.Int(0);
        Held<CGLevelObject> read(ObjectFromBytes(b.Bytes()));
        auto* box = dynamic_cast<CGContainerLevelObject*>(read.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Narrow(box->GetName()), "old");
        EXPECT_EQ(box->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
        EXPECT_EQ(box->m_vScale, c.scale);
        EXPECT_FLOAT_EQ(box->m_fAngleZ, c.angle);
        EXPECT_EQ(box->m_blRemoveIfDeadChilds, c.removeIfDead);
    }
}

TEST(CGContainerLevelObjectTest, AnUnknownChildOrNestingPastTheBoundFailsTheRead) {
    // One child whose class id names no kind.
    RecordBuilder b;
    b.Int(5);
    objtest::WriteCommonFields(b, 38);
    // The last number announces one child, so the reader goes on to the class id 9999 below.
    b.Int(3).Vec({}).Vec({1.0f, 1.0f, 1.0f}).Float(0.0f).Str(u"box").Byte(false).Int(1);
    b.Int(9999);
    objtest::WriteCommonFields(b, 38);
    LogCapture log;
    // One unreadable child makes the whole read fail; no container comes back without it.
    EXPECT_EQ(ObjectFromBytes(b.Bytes()), nullptr);
    EXPECT_NE(log.Text().find("CGContainerLevelObject::Load() ->> child 0 of \"box\" cannot be read"),
              std::string::npos);

    // A whole nested container before the unknown child: the failed read
    // lets go of it and of its own child, which the leak check at exit sees.
    {
        Held<CGContainerLevelObject> inner(new CGContainerLevelObject());
        Held<CGContainerLevelObject> leaf(new CGContainerLevelObject());
        inner->AddChild(leaf.get());
        // The bytes have to be taken before the clean-up, which parts the container from its leaf.
        const std::vector<uint8_t> innerBytes = SaveBytes(*inner);
        inner->CleanUp();
        RecordBuilder outer;
        outer.Int(5);
        objtest::WriteCommonFields(outer, 38);
        // Two children are announced: the first is the saved container and can be read, the second
        // has the unknown class id.
        outer.Int(3).Vec({}).Vec({1.0f, 1.0f, 1.0f}).Float(0.0f).Str(u"box").Byte(false).Int(2);
        std::vector<uint8_t> bytes = outer.Bytes();
        bytes.insert(bytes.end(), innerBytes.begin(), innerBytes.end());
        RecordBuilder unknown;
        unknown.Int(9999);
        objtest::WriteCommonFields(unknown, 38);
        const std::vector<uint8_t> tail = unknown.Bytes();
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        EXPECT_EQ(ObjectFromBytes(bytes), nullptr);
        // The log still holds the message of the first read, which named child 0; looking for
        // child 1 tells the two apart.
        EXPECT_NE(log.Text().find("child 1 of \"box\" cannot be read"), std::string::npos);
    }

    // The depth counts the outermost container, so the loop adds depth - 1 more: a depth of 3
    // gives one container inside another inside the outer one.
    auto nested = [](int32_t depth) {
        Held<CGContainerLevelObject> outer(new CGContainerLevelObject());
        CGContainerLevelObject* inner = outer.get();
        for (int32_t i = 1; i < depth; ++i) {
            Held<CGContainerLevelObject> next(new CGContainerLevelObject());
            inner->AddChild(next.get());
            // The plain pointer stays valid after the handle ends, because the parent now holds
            // the child.
            inner = next.get();
        }
        std::vector<uint8_t> bytes = SaveBytes(*outer);
        outer->CleanUp();
        return bytes;
    };
    // The bound itself still loads and one level more does not, so both sides of the limit are
    // fixed here.
    Held<CGLevelObject> deepest(ObjectFromBytes(nested(CGContainerLevelObject::kMaxNesting)));
    CleanUpOnExit cleanup{deepest.get()};
    EXPECT_NE(deepest, nullptr);
    EXPECT_EQ(ObjectFromBytes(nested(CGContainerLevelObject::kMaxNesting + 1)), nullptr);
}

TEST(CGContainerLevelObjectTest, StateCarriesTheChildrenInBothStreams) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    ASSERT_TRUE(box->SaveState(&state, &second));
    // Both streams are written and read side by side, so both have to go back to the start
    // together.
    state.Seek(0, FILE_BEGIN);
    second.Seek(0, FILE_BEGIN);
    Held<CGLevelObject> read(CGLevelObject::CreateFromStateFile(&state, &second, nullptr, nullptr, false));
    CleanUpOnExit readCleanup{read.get()};
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Narrow(read->GetName()), "box");
    ASSERT_EQ(read->GetChildCount(), 2);
    Held<CGLevelObject> b(read->GetChild(1));
    EXPECT_EQ(Narrow(b->GetName()), "b");
    EXPECT_EQ(second.Tell(), second.GetSize(false)) << "every second-stream part was read";
}

TEST(CGContainerLevelObjectTest, PropertiesFollowTheCommonOnes) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    // The address is that of the member itself, so a value written through it moves the container
    // directly.
    EXPECT_EQ(box->GetParamAddress(u"m_vPos"), &box->m_vPos);
    EXPECT_TRUE(box->IsControllableParam(u"m_vPos"));
    EXPECT_FALSE(box->IsControllableParam(u"m_vScale")) << "only the position may be driven";
    EXPECT_EQ(box->GetParamAddress(u"m_fAngleZ"), nullptr);
    // The container's own entries run from 42 to 48, seven of them including the opening and
    // closing headings, after the 42 common ones. A property added to either group shifts these
    // numbers.
    ASSERT_EQ(box->GetPropertyCount(), 49);
    EXPECT_EQ(Narrow(box->GetPropertyName(42)), "Container Level Object");
    EXPECT_EQ(Narrow(box->GetPropertyName(48)), "__Container Level Object");
    CEditParamValue value;
    value.SetFloat(180.0f);
    EXPECT_TRUE(box->SetProperty(u"m_fAngleZ", value));
    // The property is given in degrees and stored in radians: 180 becomes pi.
    EXPECT_NEAR(box->m_fAngleZ, 3.1415927f, 1e-5f);
    // A whole number is refused for a property that holds a vector.
    value.SetInt(1);
    EXPECT_FALSE(box->SetProperty(u"m_vScale", value));
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*box, options);
}

class ContainerDrawTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the test can use the
        // renderer without checking it again.
        ASSERT_NE(Create(), nullptr);
    }
};

TEST_F(ContainerDrawTest, DrawsTheShownChildrenOnly) {
    Held<CGContainerLevelObject> box = Box();
    CleanUpOnExit cleanup{box.get()};
    for (int32_t i = 0; i < 2; ++i) {
        Held<CGLevelObject> child(box->GetChild(i));
        // The switch is turned on so that the rects produce draws to count. The cast is right
        // because Box adds only children of this type.
        static_cast<CGActiveRectLevelObject*>(child.get())->m_blEnableDrawing = true;
    }
    // Kept outside the loop, because the second pass is measured against the first. The pass with
    // both shown has to come first.
    size_t both = 0;
    for (bool hideOne : {false, true}) {
        SCOPED_TRACE(hideOne ? "one hidden" : "both shown");
        if (hideOne) {
            Held<CGLevelObject> b(box->GetChild(1));
            b->SetFlags(0, EGLevObjFlags_Visible);
        }
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after the scene has begun, so that draws of an earlier pass are not counted in
        // this one.
        Device().ClearRecord();
        EXPECT_TRUE(box->Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        if (!hideOne) both = Draws().size();
        // Without this check, a box that draws nothing would pass the comparison below as 0 * 2 ==
        // 0.
        EXPECT_GT(both, 0u);
        if (hideOne) {
            // The two rects are alike and cost the same number of draws, so hiding one leaves
            // exactly half.
            EXPECT_EQ(Draws().size() * 2, both);
        }
        // Whatever was pushed on the world stack while drawing has to be popped again, also when a
        // child is skipped, or later objects would be drawn with the container's offset.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    }
}

}  // namespace
}  // namespace KV3
