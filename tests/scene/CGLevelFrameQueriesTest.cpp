// Frame queries: hit tests, collections, sorting, object iteration, tree
// walks and the click and drop production searches.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/CGFrameObjectIterator.h"
#include "scene/CGFrameTreeWalk.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGNamespace.h"
#include "scene/CGProduction.h"
#include "scene/FrameFlags.h"
#include "tests/scene/LevelObjectTestSupport.h"

namespace KV3 {
namespace {

using objtest::Held;
using objtest::NamedObject;

// An object hit within one unit of its position, at its z.
class SpotObject final : public NamedObject {
public:
    // Spots start visible and enabled, and tests that need other flags overwrite m_nFlags
    // afterwards.
    SpotObject(const char16_t* name, float x, float z) : NamedObject(name) {
        m_vPos = {x, 0.0f, z};
        m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    }
    // The borders count as hits: a spot at x 5 is hit from 4 to 6 inclusive, with y from -1 to 1.
    // The depth is optional and is written only on a hit.
    bool HitTest(float x, float y, float* depth) override {
        if (x < m_vPos.x - 1.0f || x > m_vPos.x + 1.0f || y < -1.0f || y > 1.0f) return false;
        if (depth) *depth = m_vPos.z;
        return true;
    }
};

Held<SpotObject> Spot(const char16_t* name, float x, float z) { return Held<SpotObject>(new SpotObject(name, x, z)); }

// The frame keeps its own hold on the namespace, so callers may drop the returned Held when they
// have no further use for it.
Held<CGNamespace> Namespace(CGLevelFrame& frame, const char16_t* name, bool enabled) {
    Held<CGNamespace> ns(new CGNamespace());
    ns->m_strID.Assign(name);
    ns->SetEnabled(enabled);
    frame.AddNamespace(ns.get());
    return ns;
}

// A frame whose namespaces are let go of (they hold the frame) before it ends.
struct Scene {
    ~Scene() {
        // GetNamespace hands out a counted reference, which the temporary Held gives back after
        // the clean-up. This must run before the frame's own CleanUp, while the frame can still
        // list its namespaces.
        for (int32_t i = 0; i < frame.GetNamespaceCount(); ++i) Held<CGNamespace>(frame.GetNamespace(i))->CleanUp();
        frame.CleanUp();
    }
    CGLevelFrame frame;
};

std::vector<std::u16string> LevelFrameQueriesNames(const CGLevelObjectList& list) {
    std::vector<std::u16string> names;
    for (const CGCountedRef<CGLevelObject>& object : list) names.emplace_back(object->GetName());
    return names;
}

TEST(CGLevelFrameQueriesTest, HitTestsPreferOwnObjects) {
    Scene scene;
    Held<CGNamespace> on = Namespace(scene.frame, u"on", true);
    Held<CGNamespace> off = Namespace(scene.frame, u"off", false);
    Held<SpotObject> own = Spot(u"own", 0.0f, 0.5f);
    Held<SpotObject> tie = Spot(u"tie", 0.0f, 0.5f);
    Held<SpotObject> nearer = Spot(u"nearer", 0.0f, 0.1f);
    Held<SpotObject> far = Spot(u"far", 5.0f, 0.9f);
    Held<SpotObject> hidden = Spot(u"hidden", 10.0f, 0.1f);
    // The own and tie spots share depth 0.5, so the order of adding decides between them: the
    // first one added wins.
    scene.frame.AddChild(own.get());
    scene.frame.AddChild(tie.get());
    // At depth 0.1 this spot lies in front of both own objects, yet it must lose to them, because
    // namespaces are asked only when no own object is hit.
    on->AddChild(nearer.get());
    on->AddChild(far.get());
    off->AddChild(hidden.get());
    struct Case {
        float x;
        uint32_t mask;
        CGLevelObject* expected;
    };
    // A mask of 0 filters nothing. The last case repeats the first position with a bit that no
    // spot carries, so the mask alone causes the miss.
    const Case cases[] = {
        {0.0f, 0, own.get()},         // own hit; the nearer namespace object is not asked
        {5.0f, 0, far.get()},         // no own hit: the enabled namespace answers
        {10.0f, 0, nullptr},          // disabled namespaces are never hit
        {0.0f, 0x80000000u, nullptr}, // the mask filters every object
    };
    for (const Case& c : cases) {
        // The hit comes back with a reference that the Held releases.
        Held<CGLevelObject> hit(scene.frame.HitTestChildren(c.x, 0.0f, c.mask));
        EXPECT_EQ(hit.get(), c.expected) << c.x;
    }
    // Once the depths differ, the smaller z wins over the order of adding: 0.4 beats 0.5.
    tie->m_vPos.z = 0.4f;
    EXPECT_EQ(Held<CGLevelObject>(scene.frame.HitTestChildren(0.0f, 0.0f, 0)).get(), tie.get());
}

TEST(CGLevelFrameQueriesTest, CollectionsSortNearestFirst) {
    Scene scene;
    Held<CGNamespace> on = Namespace(scene.frame, u"on", true);
    Held<CGNamespace> off = Namespace(scene.frame, u"off", false);
    Held<SpotObject> deep = Spot(u"deep", 0.0f, 0.5f);
    Held<SpotObject> shallow = Spot(u"shallow", 0.0f, 0.2f);
    Held<SpotObject> middle = Spot(u"middle", 0.0f, 0.3f);
    Held<SpotObject> away = Spot(u"away", 9.0f, 0.1f);
    Held<SpotObject> hidden = Spot(u"hidden", 0.0f, 0.0f);
    // The children are added out of depth order, and middle sits in a namespace, so the expected
    // order can come only from one sort over both sources.
    scene.frame.AddChild(deep.get());
    scene.frame.AddChild(away.get());
    on->AddChild(middle.get());
    scene.frame.AddChild(shallow.get());
    off->AddChild(hidden.get());
    CGLevelObjectList list;
    // Three of the five spots qualify: away is at x 9, out of reach, and hidden is in a disabled
    // namespace although it is the nearest of all.
    EXPECT_EQ(scene.frame.CollectObjectsAt(list, 0.0f, 0.0f, EGLevObjFlags_Enable), 3);
    EXPECT_EQ(LevelFrameQueriesNames(list), (std::vector<std::u16string>{u"shallow", u"middle", u"deep"}));
    list.clear();
    // This collection takes no position, so away joins the list and its z of 0.1 puts it first.
    EXPECT_EQ(scene.frame.CollectObjects(list, 0), 4);
    EXPECT_EQ(LevelFrameQueriesNames(list), (std::vector<std::u16string>{u"away", u"shallow", u"middle", u"deep"}));
    // Losing Visible takes shallow out of the shown objects. The frame's own visible children are
    // then deep and away, which agrees with the 2 expected from both calls below.
    shallow->m_nFlags = EGLevObjFlags_Enable;
    list.clear();
    EXPECT_EQ(scene.frame.CollectObjectsOfClass(list, 1), 2);
    EXPECT_EQ(scene.frame.CountShownObjects(0), 2);
}

TEST(CGLevelFrameQueriesTest, SortingOrdersByZWithItsBand) {
    Scene scene;
    Held<SpotObject> a = Spot(u"a", 0.0f, 0.3f);
    Held<SpotObject> b = Spot(u"b", 0.0f, 0.1f);
    Held<SpotObject> c = Spot(u"c", 0.0f, 0.10005f);  // within 1/10000 of b
    // c is added before b on purpose. Their depths differ by 0.00005, inside the band, so they
    // count as equal and c stays ahead although b is slightly nearer. An exact comparison would
    // swap them.
    for (SpotObject* object : {a.get(), c.get(), b.get()}) scene.frame.AddChild(object);
    scene.frame.SortChildren(true);
    EXPECT_EQ(scene.frame.IndexOfChild(c.get()), 0);
    EXPECT_EQ(scene.frame.IndexOfChild(b.get()), 1);
    EXPECT_EQ(scene.frame.IndexOfChild(a.get()), 2);
    // The false argument reverses the order, so a, with the largest z, comes first. The order of b
    // and c is left unchecked.
    scene.frame.SortChildren(false);
    EXPECT_EQ(scene.frame.IndexOfChild(a.get()), 0);

    // Depths far apart still order by their sign, not a wrapped integer.
    Held<SpotObject> far = Spot(u"far", 0.0f, 1e30f);
    // The depths differ by 2e30, far beyond any 32-bit integer, so a comparison that scaled the
    // difference and cast it to an integer could lose the sign.
    Held<SpotObject> near = Spot(u"near", 0.0f, -1e30f);
    scene.frame.AddChild(far.get());
    scene.frame.AddChild(near.get());
    scene.frame.SortChildren(true);
    EXPECT_EQ(scene.frame.IndexOfChild(near.get()), 0);
    // With five children, index 4 is the last place.
    EXPECT_EQ(scene.frame.IndexOfChild(far.get()), 4);
}

TEST(CGLevelFrameQueriesTest, IteratorPassesEmptyAndDisabledNamespaces) {
    Scene scene;
    Held<SpotObject> own = Spot(u"own", 0.0f, 0.0f);
    Held<SpotObject> c1 = Spot(u"c1", 0.0f, 0.0f);
    Held<SpotObject> c2 = Spot(u"c2", 0.0f, 0.0f);
    Held<SpotObject> d1 = Spot(u"d1", 0.0f, 0.0f);
    scene.frame.AddChild(own.get());
    // A and B stay empty, so the iterator has to step over two namespaces in a row before it finds
    // c1 in C.
    Namespace(scene.frame, u"A", true);
    Namespace(scene.frame, u"B", true);
    Held<CGNamespace> c = Namespace(scene.frame, u"C", true);
    Held<CGNamespace> d = Namespace(scene.frame, u"D", false);
    c->AddChild(c1.get());
    c->AddChild(c2.get());
    d->AddChild(d1.get());
    CGFrameObjectIterator it;
    it.Init(&scene.frame);
    std::vector<std::u16string> seen;
    // Next returns a counted reference, so the loop must release each object after reading its
    // name.
    while (CGLevelObject* object = it.Next()) {
        seen.emplace_back(object->GetName());
        object->Release();
    }
    EXPECT_EQ(seen, (std::vector<std::u16string>{u"own", u"c1", u"c2"}));
    // A finished iterator keeps returning null. Init with a null frame gives an iterator that is
    // empty from the start.
    EXPECT_EQ(it.Next(), nullptr);
    it.Init(nullptr);
    EXPECT_EQ(it.Next(), nullptr);
}

TEST(CGLevelFrameQueriesTest, TreeWalksListTheStartAndSkipLockedSubtrees) {
    // Root > Hub (Discovered) > Zoom (Discovered); Root > Locked (LockDiscover,
    // Discovered) > Inner (Discovered); Root > Fresh (undiscovered Hub);
    // Root > Game (undiscovered MG).
    Held<CGLevelFrame> root(new CGLevelFrame());
    root->SetName(u"Root");
    // Returns a plain pointer after the local Held has let go. It stays valid because the parent
    // holds the child, so it must not be used after the root's CleanUp.
    auto add = [](CGLevelFrame* parent, const char16_t* name, uint32_t flags, int32_t type) {
        Held<CGLevelFrame> child(new CGLevelFrame());
        child->SetName(name);
        // The flags are assigned whole and not combined, so each frame carries exactly the bits in
        // its row of the tree above.
        child->m_nFlags = flags;
        child->m_nFrameType = type;
        parent->AddChildFrame(child.get());
        return child.get();
    };
    const uint32_t found = EGFrameFlags_Discovered;
    CGLevelFrame* hub = add(root.get(), u"Hub", found, EGFrameType_Hub);
    add(hub, u"Zoom", found, EGFrameType_MiniZoom);
    CGLevelFrame* locked = add(root.get(), u"Locked", found | EGFrameFlags_LockDiscover, EGFrameType_Hub);
    add(locked, u"Inner", found, EGFrameType_Hub);
    add(root.get(), u"Fresh", 0, EGFrameType_Hub);
    add(root.get(), u"Game", 0, EGFrameType_MG);
    using Start = void (CGFrameTreeWalk::*)(CGLevelFrame*);
    struct Case {
        Start start;
        std::vector<std::u16string> names;
    };
    // The lists run level by level: Zoom and Inner come after all children of Root. Locked is
    // discovered, so its lock alone keeps it and Inner out of the open and discovered walks. Game
    // is undiscovered but no hub, so the last walk drops it. Root heads every list whether or not
    // it meets the condition.
    const Case cases[] = {
        {&CGFrameTreeWalk::StartAll, {u"Root", u"Hub", u"Locked", u"Fresh", u"Game", u"Zoom", u"Inner"}},
        {&CGFrameTreeWalk::StartOpen, {u"Root", u"Hub", u"Fresh", u"Game", u"Zoom"}},
        {&CGFrameTreeWalk::StartDiscovered, {u"Root", u"Hub", u"Zoom"}},
        {&CGFrameTreeWalk::StartUndiscoveredHubs, {u"Root", u"Fresh"}},
    };
    CGFrameTreeWalk walk;
    // One walk object serves all cases, so each start must replace the list left by the one
    // before.
    for (const Case& c : cases) {
        (walk.*c.start)(root.get());
        std::vector<std::u16string> names;
        while (CGLevelFrame* frame = walk.Next()) {
            names.emplace_back(frame->GetName());
            // The walk hands out a counted reference for each frame, and the caller gives it back.
            frame->Release();
        }
        EXPECT_EQ(names, c.names);
        // Rewind goes back to the first frame of the same list without another start.
        walk.Rewind();
        Held<CGLevelFrame> first(walk.Next());
        EXPECT_EQ(first.get(), root.get());
    }
    // A null start also clears the old list, which still held the two frames of the last case.
    walk.StartAll(nullptr);
    EXPECT_EQ(walk.GetCount(), 0);
    // This tree is not in a Scene, so the test cleans it up itself while its own Held still keeps
    // the root alive.
    root->CleanUp();
}

// Builds a production whose left side is one simple letter per name, in the given order. The order
// matters, since the tests look letters up by index.
CGProduction* Rule(const char16_t* name, int32_t flags, std::initializer_list<const char16_t*> left) {
    auto* production = new CGProduction();
    production->m_strName.Assign(name);
    // The second argument is the complement of the first, so every flag not asked for is cleared,
    // whatever the constructor set. Flags of 0 therefore give a rule that is not enabled.
    production->SetFlags(flags, ~flags);
    for (const char16_t* letterName : left) {
        auto* letter = new CGSimpleLetter();
        letter->m_strName.Assign(letterName);
        // The letter is handed over to the production and is not deleted here.
        production->AddLeftLetter(letter);
    }
    return production;
}

TEST(CGLevelFrameQueriesTest, ClickAndDropProductions) {
    Scene scene;
    Held<SpotObject> door = Spot(u"door", 0.0f, 0.0f);
    Held<SpotObject> key = Spot(u"key", 0.0f, 0.0f);
    Held<SpotObject> lamp = Spot(u"lamp", 0.0f, 0.0f);
    // Without this flag the click rule could not be met: a click supplies only the door, and the
    // lamp has to bind without being clicked.
    lamp->m_nFlags |= kLetterClickMask;  // binds in click mode
    for (SpotObject* object : {door.get(), key.get(), lamp.get()}) scene.frame.AddChild(object);
    CGProduction* disabled = Rule(u"disabled", 0, {u"door"});
    CGProduction* skipped = Rule(u"skipped", CGProduction::kEnable | CGProduction::kSkipped, {u"door"});
    // The door letter has an object to bind to but ghost has none, so the rule fails as a whole.
    CGProduction* missing = Rule(u"missing", CGProduction::kEnable, {u"door", u"ghost"});
    CGProduction* click = Rule(u"click", CGProduction::kEnable, {u"door", u"lamp"});
    CGProduction* drop = Rule(u"drop", CGProduction::kEnable, {u"key", u"door"});
    // The three unusable rules come first and all name the door, so the search has to pass each of
    // them before it reaches click.
    for (CGProduction* p : {disabled, skipped, missing, click, drop}) scene.frame.AddProduction(p);

    EXPECT_EQ(scene.frame.FindClickProduction(door.get()), click);
    EXPECT_EQ(click->GetLeftLetter(0)->GetBoundObject(), door.get());
    EXPECT_EQ(click->GetLeftLetter(1)->GetBoundObject(), lamp.get());
    for (CGProduction* p : {disabled, skipped, missing}) {
        // A rule that was passed over must hold no binding, not even for its door letter, or it
        // would keep a reference to the object.
        EXPECT_FALSE(p->GetLeftLetter(0)->IsBound()) << p->m_strName.GetLength();
    }
    EXPECT_EQ(scene.frame.FindClickProduction(nullptr), nullptr);
    // A successful search leaves the letters bound, so the test unbinds them before the next
    // search.
    click->UnbindLetters();

    // The dragged key and the target door fill the two letters of the rule. Dropping the door on
    // itself finds nothing, as no rule names the door twice.
    EXPECT_EQ(scene.frame.FindDropProduction(key.get(), door.get()), drop);
    EXPECT_EQ(drop->GetLeftLetter(0)->GetBoundObject(), key.get());
    EXPECT_EQ(scene.frame.FindDropProduction(door.get(), door.get()), nullptr);
    drop->UnbindLetters();

    // An enabled namespace answers before the frame's own productions.
    Held<CGNamespace> on = Namespace(scene.frame, u"on", true);
    CGProduction* inner = Rule(u"inner", CGProduction::kEnable, {u"door"});
    on->AddProduction(inner);
    EXPECT_EQ(scene.frame.FindClickProduction(door.get()), inner);
    // The click rule was usable all along. It is found again as soon as the namespace that
    // answered first is disabled.
    on->SetEnabled(false);
    inner->UnbindLetters();
    EXPECT_EQ(scene.frame.FindClickProduction(door.get()), click);
    click->UnbindLetters();
}

TEST(CGLevelFrameQueriesTest, FindByPathAsksOwnObjectsThenEnabledNamespaces) {
    Scene scene;
    Held<SpotObject> own = Spot(u"cup", 0.0f, 0.0f);
    Held<SpotObject> inner = Spot(u"vase", 0.0f, 0.0f);
    Held<SpotObject> hidden = Spot(u"ring", 0.0f, 0.0f);
    scene.frame.AddChild(own.get());
    // The returned Held ends with this statement, and the namespace lives on through the frame.
    Namespace(scene.frame, u"on", true)->AddChild(inner.get());
    Namespace(scene.frame, u"off", false)->AddChild(hidden.get());
    EXPECT_EQ(Held<CGLevelObject>(scene.frame.FindByPath(u"cup")).get(), own.get());
    EXPECT_EQ(Held<CGLevelObject>(scene.frame.FindByPath(u"vase")).get(), inner.get());
    // The ring exists, but its namespace is disabled, so the path search treats it as absent.
    EXPECT_EQ(Held<CGLevelObject>(scene.frame.FindByPath(u"ring")).get(), nullptr);
    EXPECT_EQ(scene.frame.FindByPath(nullptr), nullptr);
}

// The click road reaches what a press collects: the frame's own objects
// and those of enabled namespaces, whatever their flags; an object that only
// shares the frame (held by another object) and one of another frame are
// not on it. Enabling a namespace puts its objects on the road.
TEST(CGLevelFrameQueriesTest, TheClickRoadReachesWhatAPressCollects) {
    enum class EPlace { kOwn, kEnabledNamespace, kSwitchedNamespace, kHeld, kOtherFrame };
    struct SCase {
        const char* what;
        EPlace place;
    };
    const SCase cases[] = {{"own, only Visible", EPlace::kOwn},
                           {"in an enabled namespace", EPlace::kEnabledNamespace},
                           {"in the switched namespace", EPlace::kSwitchedNamespace},
                           {"held by another", EPlace::kHeld},
                           {"of another frame", EPlace::kOtherFrame}};
    Scene scene;
    Scene other;
    Held<CGNamespace> on = Namespace(scene.frame, u"on", true);
    Held<CGNamespace> switched = Namespace(scene.frame, u"switched", false);
    std::vector<Held<SpotObject>> spots;
    for (const SCase& c : cases) {
        // The spots stand at x 0, 3, 6, 9 and 12 and reach one unit each way, so their ranges
        // never overlap: the second covers 2 to 4, the third 5 to 7. A press at one spot can thus
        // collect no other.
        spots.push_back(Spot(u"spot", 3.0f * static_cast<float>(spots.size()), 0.0f));
        SpotObject* spot = spots.back().get();
        switch (c.place) {
            case EPlace::kOwn:
                // Enable is dropped here, to show that the click road does not depend on it.
                spot->m_nFlags = EGLevObjFlags_Visible;
                scene.frame.AddChild(spot);
                break;
            case EPlace::kEnabledNamespace: on->AddChild(spot); break;
            case EPlace::kSwitchedNamespace: switched->AddChild(spot); break;
            // The object knows the frame, but neither the frame nor a namespace lists it as a
            // child.
            case EPlace::kHeld: spot->SetFrame(&scene.frame); break;
            case EPlace::kOtherFrame: other.frame.AddChild(spot); break;
        }
    }
    // The switched namespace goes from off to on, and its spot is the only one whose expected
    // answer changes between the two rounds.
    for (bool enabled : {false, true}) {
        switched->SetEnabled(enabled);
        for (size_t i = 0; i < spots.size(); ++i) {
            SCOPED_TRACE(testing::Message() << cases[i].what << (enabled ? ", switched on" : ", switched off"));
            const EPlace place = cases[i].place;
            const bool onRoad = place == EPlace::kOwn || place == EPlace::kEnabledNamespace ||
                                (place == EPlace::kSwitchedNamespace && enabled);
            EXPECT_EQ(scene.frame.IsOnClickRoad(spots[i].get()), onRoad);
            CGLevelObjectList list;
            // The mask asks for Visible alone, which every spot has, so flags cannot hide a spot
            // from the press.
            scene.frame.CollectObjectsAt(list, spots[i]->m_vPos.x, 0.0f, EGLevObjFlags_Visible);
            // The empty check comes first because front must not be called on an empty list.
            // Comparing with the same onRoad value ties IsOnClickRoad to the collection, so the
            // two cannot drift apart unnoticed.
            EXPECT_EQ(!list.empty() && list.front().Peek() == spots[i].get(), onRoad) << "a press collects it";
        }
    }
    EXPECT_FALSE(scene.frame.IsOnClickRoad(nullptr));
}

}  // namespace
}  // namespace KV3
