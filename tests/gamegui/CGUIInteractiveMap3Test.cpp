// The interactive map: reading the level (current location, flags,
// pending paths), hovering, commands and mouse rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGStringArray.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "scene/FrameFlags.h"
#include "tests/gamegui/GameGuiTestSupport.h"
#include "tests/gui/GuiButtonSupport.h"

namespace KV3 {
namespace {

using gameguitest::Held;
using gameguitest::SLevel;

// A level whose root "Root" holds A (with B and BC below it) and D; a map
// whose locations are squares of 20 named by frame paths with '*'.
class InteractiveMap : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        // The base goes first because Location builds its quads with the base's renderer.
        MaterialTest::SetUp();
        map->SetHandler(&handler);
        scene.root->SetName(u"Root");
        a = Frame(scene.root.get(), u"A");
        b = Frame(a, u"B");
        bc = Frame(a, u"BC");
        d = Frame(scene.root.get(), u"D");
    }
    void TearDown() override {
        map->SetHandler(nullptr);
        map->Clear();
        // The base goes last, after Clear has made the map let go of quads built with the
        // renderer.
        MaterialTest::TearDown();
    }
    CGLevelFrame* Frame(CGLevelFrame* parent, const char16_t* name) {
        Held<CGLevelFrame> frame(new CGLevelFrame());
        frame->SetName(name);
        parent->AddChildFrame(frame.get());
        // The local reference ends here; the pointer stays good because the parent frame keeps the
        // child.
        return frame.get();
    }
    // A location square of 20 at (x, y) named `name`.
    void Location(const char16_t* name, float x, float y) {
        // Locations are numbered in the order of these calls, and the tests use those numbers: the
        // first one added is 0.
        Held<CGExpSimpleGeometryR> quad(guitest::Quad(renderer.get(), x - 10.0f, y - 10.0f, x + 10.0f, y + 10.0f));
        quad->SetName(name);
        map->AddLocation(quad.get());
    }
    // Reads the level with the pending paths given.
    void Apply(std::initializer_list<const char16_t*> paths, bool withTargets = true, bool all = false) {
        // ApplyLevel takes the paths it uses out of pending, so a test can read afterwards what
        // was left. Clearing first keeps leftovers of an earlier call from counting again.
        pending.Clear();
        for (const char16_t* path : paths) pending.AppendValue(new CGString(path));
        map->ApplyLevel(scene.level.get(), u'*', withTargets, all, pending);
    }
    // "flags/userCmd" of each Command the handler saw.
    std::string Commands() const {
        // A command that names no location gives "1/" with nothing after the slash, while no
        // command at all gives an empty string.
        std::string out;
        for (const guitest::SSeen& seen : handler.seen) {
            if (seen.msgID != GUIMsg_Command) continue;
            std::string user;
            // The cast keeps one byte of each unit, which is enough for the plain ASCII names used
            // here.
            for (char16_t unit : seen.userCmd) user += static_cast<char>(unit);
            out += (out.empty() ? "" : " ") + std::to_string(seen.flags) + "/" + user;
        }
        return out;
    }

    SLevel scene;
    Held<CGUIInteractiveMap3> map{new CGUIInteractiveMap3()};
    guitest::CRecordingHandler handler;
    CGStringArray pending;
    // These four do not own their frames; the scene's tree does, so they are good for the length
    // of a test.
    CGLevelFrame* a = nullptr;
    CGLevelFrame* b = nullptr;
    CGLevelFrame* bc = nullptr;
    CGLevelFrame* d = nullptr;
};

// Here a name has to match whole frame names. C lies below B, so Root*A*B*C picks location 1, but
// Root*A*BC falls back to Root*A, although its text begins with Root*A*B. D has no location on its
// path and gives -1, as does having no active frame.
TEST_F(InteractiveMap, TheCurrentLocationIsTheLongestNameOnTheActivePath) {
    Location(u"Root*A", 0.0f, 0.0f);
    Location(u"Root*A*B", 50.0f, 0.0f);
    Held<CGLevelFrame> c(new CGLevelFrame());
    c->SetName(u"C");
    b->AddChildFrame(c.get());
    struct Case {
        CGLevelFrame* active;
        int32_t current;
    } cases[] = {{c.get(), 1}, {bc, 0}, {a, 0}, {b, 1}, {d, -1}, {nullptr, -1}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.current);
        scene.level->SetActiveFrame(item.active);
        Apply({});
        EXPECT_EQ(map->GetCurrentLocation(), item.current);
    }
    // A null level is reported as a failure, and no location is current.
    EXPECT_FALSE(map->UpdateFromLevel(nullptr, u'*', true, false));
    EXPECT_EQ(map->GetCurrentLocation(), -1);
}

// Twenty-four locations of one name length, two names in turn: the active
// path takes the first location of its name, however many share the length.
TEST_F(InteractiveMap, AmongNamesOfOneLengthTheFirstOnThePathIsCurrent) {
    // Both names have 8 characters, and the odd indexes hold the one on the active path. Ordering
    // by length must keep equal names in their given order, or 3 or 23 could come out instead of
    // 1.
    for (int32_t i = 0; i < 24; ++i) Location(i % 2 == 0 ? u"Root*D*X" : u"Root*A*B", 0.0f, 0.0f);
    scene.level->SetActiveFrame(b);
    Apply({});
    EXPECT_EQ(map->GetCurrentLocation(), 1);
}

TEST_F(InteractiveMap, FrameFlagsGiveTheLocationFlags) {
    Location(u"Root*A", 0.0f, 0.0f);
    Location(u"Root*D", 50.0f, 0.0f);
    Location(u"Root*Nowhere", 100.0f, 0.0f);
    a->m_nFlags |= EGFrameFlags_Discovered | EGFrameFlags_Disable;
    // D is not discovered, yet its Objective flag alone makes it a target. A pending path is
    // stricter and needs a discovered location.
    d->m_nFlags |= EGFrameFlags_NotOnMap | EGFrameFlags_Objective;
    Apply({}, true, false);
    EXPECT_EQ(map->GetLocationFlags(0), EGMapLocFlags_Discovered | EGMapLocFlags_Disabled);
    EXPECT_EQ(map->GetLocationFlags(1), EGMapLocFlags_NotOnMap | EGMapLocFlags_Target);
    EXPECT_EQ(map->GetLocationFlags(2), 0);
    // With targets off, the Objective flag of D is ignored, while NotOnMap is still read from the
    // frame.
    Apply({}, false, true);
    EXPECT_EQ(map->GetLocationFlags(1), EGMapLocFlags_NotOnMap | EGMapLocFlags_Discovered) << "no targets asked";
    EXPECT_EQ(map->GetLocationFlags(2), EGMapLocFlags_Discovered) << "all discovered, even without a frame";
}

// Pending paths are compared as text, unlike the active path. Root*A*BC begins with Root*A*B, so
// location 1 uses it up, but gets no target because the name does not end at a separator. The path
// does not pass on to the shorter Root*A either.
TEST_F(InteractiveMap, APendingPathCountsForTheLongestNameItBeginsWith) {
    Location(u"Root*A", 0.0f, 0.0f);
    Location(u"Root*A*B", 50.0f, 0.0f);
    struct Case {
        bool bDiscovered;
        const char16_t* path;
        int32_t aTarget, bTarget;
    } cases[] = {
        {true, u"Root*A*B*X", 0, EGMapLocFlags_Target},
        {false, u"Root*A*B*X", 0, 0},  // used up by an undiscovered A*B
        {true, u"Root*A*BC", 0, 0},    // used up by A*B without a target
        {true, u"Root*A", EGMapLocFlags_Target, 0},
        {true, u"Root*D", 0, 0},
    };
    // A stays discovered through all the cases, so a missing target on it means that the path went
    // to A*B or to no location.
    a->m_nFlags |= EGFrameFlags_Discovered;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bDiscovered << " " << c.aTarget << c.bTarget);
        // Changes just the Discovered bit, because the frame's other flags must survive from case
        // to case.
        b->m_nFlags = c.bDiscovered ? b->m_nFlags | EGFrameFlags_Discovered : b->m_nFlags & ~EGFrameFlags_Discovered;
        Apply({c.path});
        EXPECT_EQ(map->GetLocationFlags(0) & EGMapLocFlags_Target, c.aTarget);
        EXPECT_EQ(map->GetLocationFlags(1) & EGMapLocFlags_Target, c.bTarget);
        // Index 5 is the first character after "Root*". Only Root*D matches no location and stays
        // pending; the others are removed even when they give no target.
        const bool outside = c.path[5] == u'D';
        EXPECT_EQ(pending.GetCount(), outside ? 1 : 0);
    }
    a->m_nFlags &= ~EGFrameFlags_Discovered;
    Apply({u"Root*A"});
    EXPECT_EQ(map->GetLocationFlags(0) & EGMapLocFlags_Target, 0) << "targets only on discovered locations";
    Apply({u"Root*A"}, false);
    EXPECT_EQ(pending.GetCount(), 1) << "without targets no path is used";
}

// Hitting and hovering are separate steps. HitLocation leaves out locations that are not on the
// map, and hovering also needs a discovered one, so x = 50 hits location 1 but hovers none.
TEST_F(InteractiveMap, OnlyDiscoveredEnabledLocationsOnTheMapAreHoveredAndSent) {
    Location(u"Root*A", 0.0f, 0.0f);
    Location(u"Root*D", 50.0f, 0.0f);
    Location(u"Root*A*B", 100.0f, 0.0f);
    a->m_nFlags |= EGFrameFlags_Discovered;
    b->m_nFlags |= EGFrameFlags_Discovered | EGFrameFlags_NotOnMap;
    Apply({});
    struct Case {
        float x;
        int32_t hit, hovered;
        const char* sent;
    } cases[] = {
        {0.0f, 0, 0, "1/Root*A"},
        {50.0f, 1, -1, "1/"},    // undiscovered: no location is named
        {100.0f, -1, -1, "1/"},  // not on the map: not even hit
        {200.0f, -1, -1, ""},    // outside the active area nothing happens
    };
    // Reaches from -20 to 120, so the first three cases lie inside and x = 200 outside. A click
    // inside sends a command even when it names no location.
    map->m_rcActiveArea = {-20.0f, -20.0f, 120.0f, 20.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        handler.seen.clear();
        EXPECT_EQ(map->HitLocation(c.x, 0.0f), c.hit);
        map->OnMouseMove(c.x, 0.0f, 0);
        EXPECT_EQ(map->GetHovered(), c.hovered);
        map->OnLButtonDown(c.x, 0.0f, 1);
        map->OnLButtonUp(c.x, 0.0f, 1);
        EXPECT_EQ(Commands(), c.sent);
    }
}

// The command names the location under the release, not the one under the press: down on A and up
// on D sends D. No mouse move comes between, so the release has to look up the location itself.
TEST_F(InteractiveMap, TheReleaseOrThePressSendsItsOwnLocation) {
    Location(u"Root*A", 0.0f, 0.0f);
    Location(u"Root*D", 50.0f, 0.0f);
    a->m_nFlags |= EGFrameFlags_Discovered;
    d->m_nFlags |= EGFrameFlags_Discovered;
    Apply({});
    map->OnLButtonDown(0.0f, 0.0f, 1);
    EXPECT_TRUE(map->IsPressed());
    EXPECT_EQ(Commands(), "");
    map->OnLButtonUp(50.0f, 0.0f, 1);
    EXPECT_EQ(Commands(), "1/Root*D");
    EXPECT_FALSE(map->IsPressed());
    handler.seen.clear();

    // Now the press sends the command and the map does not stay pressed, which leaves the later
    // release over D with nothing to send.
    map->m_blCommandToOnLBtnDown = true;
    map->OnLButtonDown(0.0f, 0.0f, 1);
    EXPECT_EQ(Commands(), "1/Root*A");
    EXPECT_FALSE(map->IsPressed());
    map->OnLButtonUp(50.0f, 0.0f, 1);
    EXPECT_EQ(Commands(), "1/Root*A") << "the release sends nothing more";

    // Leaving drops both the hovered location and the state flags, whatever the last click left
    // behind.
    map->OnMouseLeave(0);
    EXPECT_EQ(map->GetHovered(), -1);
    EXPECT_EQ(map->GetStateFlags(), static_cast<uint32_t>(GUICtrlState_Normal));
}

// The active area's outline takes the normal colour with its alpha byte
// scaled by the map's alpha; an alpha far beyond 1 (a window record takes
// any finite one) gives a byte, not a conversion out of range.
TEST_F(InteractiveMap, TheActiveAreaOutlineScalesItsAlphaByTheMaps) {
    map->m_blDrawActiveRect = true;
    map->m_dwColorN = 0xFF00FF00u;
    map->m_rcActiveArea = {0.0f, 0.0f, 40.0f, 20.0f, 0.0f};
    struct Case {
        float alpha;
        uint32_t colour;
    };
    // At 0.5 the alpha byte is 255 * 0.5 = 127.5, cut to 0x7F; the two huge values stop at 0xFF.
    // The three colour bytes never change.
    for (const Case& c : {Case{1.0f, 0xFF00FF00u}, Case{0.5f, 0x7F00FF00u}, Case{1e10f, 0xFF00FF00u},
                          Case{1e30f, 0xFF00FF00u}}) {
        SCOPED_TRACE(c.alpha);
        map->m_fAlpha = c.alpha;
        ASSERT_TRUE(renderer->BeginScene());
        // Cleared after BeginScene, so the record holds only what Render itself draws.
        Device().ClearRecord();
        ASSERT_TRUE(map->Render(renderer.get()));
        ASSERT_TRUE(renderer->EndScene());
        EXPECT_EQ(LineListColours(), std::vector<uint32_t>{c.colour});
    }
}

// The copy starts with the same locations but has a list of its own, so emptying it leaves the
// map's count at 1. The message array is a separate object with the same number of messages.
TEST_F(InteractiveMap, CopiesShareTheLocationsAndKeepTheirOwnMessages) {
    Location(u"Root*A", 0.0f, 0.0f);
    map->m_pOnCmdMsgArray.Adopt(gameguitest::Posting(u"go"));
    map->m_blUseCurPlaceTargetOffset = false;
    Held<CGUIInteractiveMap3> copy(map->Clone());
    EXPECT_EQ(copy->GetLocationCount(), 1);
    EXPECT_FALSE(copy->m_blUseCurPlaceTargetOffset);
    ASSERT_NE(copy->m_pOnCmdMsgArray.Peek(), map->m_pOnCmdMsgArray.Peek());
    EXPECT_EQ(copy->m_pOnCmdMsgArray->GetCount(), 1);
    CEditParamValue value;
    // Setting this property acts like pressing a button: it removes the locations, and the value
    // passed is just a blank one.
    ASSERT_TRUE(copy->SetProperty(u"btn_remove_all", value));
    EXPECT_EQ(copy->GetLocationCount(), 0);
    EXPECT_EQ(map->GetLocationCount(), 1);
    // TearDown clears only the fixture's map, so the copy is cleared here.
    copy->Clear();
}

}  // namespace
}  // namespace KV3
