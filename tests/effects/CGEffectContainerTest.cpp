/*
 * A container effect is exercised with children that write each call into a shared log, so the
 * order of updates, logic and drawing can be compared as plain text. Other tests check how
 * children are found, hit, sorted, removed and reset, and how the container's death method decides
 * whether it lives. The record tests write whole trees to memory files and read them back, in
 * places with changed bytes. Where a test uses a log, it is declared before the effects because
 * the probes keep a bare pointer to it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/CGSoundPalette.h"
#include "effects/CGEffectContainer.h"
#include "effects/CGParticleEffect.h"
#include "effects/CGStaticEffect.h"
#include "foundation/CEditParamValue.h"
#include "tests/effects/EffectKindsTestSupport.h"
#include "tests/effects/sprites/SpriteTestSupport.h"

namespace KV3 {
namespace {

using kindtest::Recording;
using kindtest::Ref;
using kindtest::Tree;

using Log = std::vector<std::string>;

// A leaf that notes its updates, logic ticks and drawing, and dies after a
// number of updates.
class Probe : public CGStaticEffect {
public:
    // The probe borrows the log, which must outlive it. A life of 0 makes it dead from the start,
    // a life of 1 lets it die in its first update, and the default outlasts the updates of these
    // tests.
    Probe(Log* log, const char16_t* name, int life = 1000) : m_log(log), m_life(life) { SetName(name); }
    void Update(float dt) override {
        // The note comes before the base call, so a call is logged even when the base then does
        // nothing, as for a paused probe.
        Note("update");
        ++m_updates;
        CGStaticEffect::Update(dt);
    }
    void UpdateLogic(float dt) override {
        Note("logic");
        CGStaticEffect::UpdateLogic(dt);
    }
    // The base is not called, so a probe can be drawn without any geometry.
    bool Render() override {
        Note("render");
        return true;
    }
    // This replaces the base's answer, so neither a kill command nor a reset changes whether a
    // probe is alive. Only its own updates count.
    bool IsAlive() override { return m_updates < m_life; }

private:
    void Note(const char* what) { m_log->push_back(plat::Utf16ToUtf8(GetName()) + " " + what); }
    Log* m_log;
    int m_life;
    int m_updates = 0;
};

// A container (count 1) holding probes of those names.
template <class Container = CGEffectContainer>
Container* MakeContainer(Log* log, std::initializer_list<const char16_t*> names, int life = 1000) {
    auto* container = new Container();
    for (const char16_t* name : names) {
        Ref<Probe> probe(new Probe(log, name, life));
        // The local Ref ends with each pass of the loop, and from then on the container's
        // reference keeps the probe alive.
        container->AddChild(probe.get());
    }
    return container;
}

// The result says whether the command was marked as processed, not whether the effect died. A
// container that lives by its children processes the kill and stays alive.
bool Kill(CGEffect& effect) {
    Ref<CGCmdEffectEvent> kill(kindtest::MakeCommand(CGCmdEffectEvent::kCmdKill));
    effect.ExecuteEvent(kill.get(), nullptr);
    return kill->IsProcessed();
}

// Children update from the last to the first and draw in child order; a
// tick updates them (not ticks them) and then runs their logic before the
// container's own.
TEST(EffectContainer, UpdatesFromTheLastChildAndDrawsInChildOrder) {
    Log log;
    Tree container(MakeContainer(&log, {u"a", u"b", u"c"}));
    ASSERT_EQ(container->GetChildCount(), 3);
    container->Tick(0.02f);
    // Had the children been ticked, each would log its update and its logic as a pair, starting
    // with "c update", "c logic".
    EXPECT_EQ(log, (Log{"c update", "b update", "a update", "a logic", "b logic", "c logic"}));

    log.clear();
    Ref<CGERenderer> renderer(new CGERenderer());
    container->SetContext(renderer.get(), nullptr, nullptr);
    EXPECT_TRUE(container->Render());
    EXPECT_EQ(log, (Log{"a render", "b render", "c render"}));

    log.clear();
    container->Pause();
    container->Update(0.02f);
    EXPECT_TRUE(log.empty()) << "paused";
    // GetChild hands the caller a reference, so its result goes into a Ref. The results of the
    // Peek methods carry none and are used as bare pointers.
    Ref<CGEffect> child(container->GetChild(0));
    EXPECT_TRUE(child->HasFlag(CGEffect::kFlagPaused)) << "pausing reaches every child";
    container->SetFadeState(CGEffect::kFadeIn);
    container->Update(0.02f);
    // The children are still paused at this point. The three entries show that the container
    // called them, since a probe logs before the base looks at its flags.
    EXPECT_EQ(log.size(), 3u) << "a running fade updates a paused container";
    container->Play();
    EXPECT_FALSE(child->HasFlag(CGEffect::kFlagPaused));

    log.clear();
    // SetFlags replaces the whole set, so the paused flag is gone and cannot be the reason that
    // nothing updates.
    container->SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagTemplate);
    container->Update(0.02f);
    EXPECT_TRUE(log.empty()) << "a template does not update";
}

// Two children dying in the same update are announced and removed one by
// one; a child already dead is neither updated nor removed.
TEST(EffectContainer, ChildrenThatDieInAnUpdateAreRemovedWithOnEffectDead) {
    Log log;
    Tree container(new Recording<CGEffectContainer>());
    // The four children go in as dead, first, lasting, second. The test keeps its own references
    // so that it can still look at the two that are removed.
    Ref<Probe> dead(new Probe(&log, u"dead", 0));
    Ref<Probe> first(new Probe(&log, u"first", 1));
    Ref<Probe> lasting(new Probe(&log, u"lasting"));
    Ref<Probe> second(new Probe(&log, u"second", 1));
    for (Probe* probe : {dead.get(), first.get(), lasting.get(), second.get()}) container->AddChild(probe);

    // The walk starts at second, which dies and is removed, then passes lasting and removes first.
    // Going backwards, a removal does not shift the children still to be visited.
    container->Update(0.02f);
    EXPECT_EQ(log, (Log{"second update", "lasting update", "first update"}));
    EXPECT_EQ(container->Count("OnEffectDead"), 2);
    ASSERT_EQ(container->GetChildCount(), 2);
    EXPECT_EQ(container->IndexOfChild(dead.get()), 0);
    // It stood at index 2 and moved down when first was removed ahead of it.
    EXPECT_EQ(container->IndexOfChild(lasting.get()), 1);
    EXPECT_EQ(first->PeekParent(), nullptr) << "a removed child forgets its parent";
    EXPECT_EQ(lasting->PeekParent(), container.get());
}

TEST(EffectContainer, DeathMethodsDecideTheContainersLife) {
    Log log;
    Tree empty(new CGEffectContainer());
    EXPECT_FALSE(empty->IsAlive()) << "no child alive";
    // The immortal flag is added to the existing ones and overrides the answer that the missing
    // children would give.
    empty->SetFlags(empty->GetFlags() | CGEffect::kFlagImmortal);
    EXPECT_TRUE(empty->IsAlive());

    Tree byChildren(MakeContainer(&log, {u"a"}));
    EXPECT_TRUE(byChildren->IsAlive());
    // Under the default method the children decide, so the kill leaves even the alive flag
    // untouched.
    EXPECT_TRUE(Kill(*byChildren.get())) << "processed with either method";
    EXPECT_TRUE(byChildren->GetAliveFlag());
    EXPECT_TRUE(byChildren->IsAlive());

    Tree byCommand(new CGEffectContainer());
    byCommand->SetDeathMethod(CGEffectContainer::kDeathByCommand);
    EXPECT_TRUE(byCommand->IsAlive()) << "alive without children";
    EXPECT_TRUE(Kill(*byCommand.get()));
    EXPECT_FALSE(byCommand->IsAlive());
    // Reset sets the alive flag again, which is what this death method goes by.
    byCommand->Reset();
    EXPECT_TRUE(byCommand->IsAlive());

    // The setter accepts the value as it is. The container was alive a moment ago, so the change
    // of method alone makes it count as dead.
    byCommand->SetDeathMethod(5);
    EXPECT_FALSE(byCommand->IsAlive()) << "an unknown method";
}

// Sound events play or stop through the palette and are then processed;
// without a palette nothing happens.
TEST(EffectContainer, SoundEventsNeedThePalette) {
    Tree container(new CGEffectContainer());
    Ref<CGSoundEffectEvent> play(new CGSoundEffectEvent());
    play->SetSoundID(u"ding");
    container->ExecuteEvent(play.get(), nullptr);
    // The event stays unprocessed, which lets the same object be sent again once there is a
    // palette.
    EXPECT_FALSE(play->IsProcessed());

    CEditParamValue enable;
    enable.SetBool(true);
    // Switching this property on creates the palette. Nothing has been added to it, so a processed
    // event below means that the palette was asked, not that a sound was found.
    ASSERT_TRUE(container->SetProperty(u"m_pArrSndPalette_ENABLE", enable));
    ASSERT_NE(container->PeekSoundPalette(), nullptr);
    container->ExecuteEvent(play.get(), nullptr);
    EXPECT_TRUE(play->IsProcessed());
    Ref<CGSoundEffectEvent> stop(new CGSoundEffectEvent());
    stop->SetCmdID(CGSoundEffectEvent::kSndStop);
    container->ExecuteEvent(stop.get(), nullptr);
    EXPECT_TRUE(stop->IsProcessed());
    Ref<CGSoundEffectEvent> other(new CGSoundEffectEvent());
    // This command is neither play nor stop, so it is left unprocessed although the palette is
    // there.
    other->SetCmdID(3);
    container->ExecuteEvent(other.get(), nullptr);
    EXPECT_FALSE(other->IsProcessed());
}

// The path look-ups of the edge cases on a container a with a child b.
TEST(EffectContainer, FindByPathWalksNamesSeparatedByBackslashes) {
    Log log;
    // The child x stands before b, so a look-up that simply took the first child would fail.
    Tree a(MakeContainer(&log, {u"x", u"b"}));
    a->SetName(u"a");
    Ref<CGEffect> b(a->GetChild(1));
    struct Case {
        const char16_t* path;
        const char16_t* child;
        CGEffect* expected;
    };
    // The first name in a path must be the container's own, which is why "z\b" finds nothing. A
    // trailing backslash changes nothing, and a child name given beside the path is looked up
    // below the effect the path leads to. Without a path the name is compared with the container
    // itself, so "a" is found but its child "b" is not.
    const Case cases[] = {
        {u"a\\b", nullptr, b.get()},  {u"a\\", u"b", b.get()},      {u"a", nullptr, a.get()},
        {u"a", u"b", b.get()},        {u"z\\b", nullptr, nullptr}, {u"a\\c", nullptr, nullptr},
        {nullptr, u"a", a.get()},     {nullptr, u"b", nullptr},    {u"a", u"c", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.path ? c.path : u"(none)") + " / " +
                     plat::Utf16ToUtf8(c.child ? c.child : u"(none)"));
        Ref<CGEffect> found(a->FindByPath(c.path, c.child));
        EXPECT_EQ(found.get(), c.expected);
    }
}

// Children are hit in the container's space; the nearest (smallest z)
// wins, on equal z the later child.
TEST(EffectContainer, ChildAtPointPicksTheNearestHit) {
    Ref<CGERenderer> renderer(new CGERenderer());
    Tree container(new CGEffectContainer());
    container->SetPos({100.0f, 0.0f, 0.0f});
    // The first three children lie on top of each other. The fourth is the nearest of all but sits
    // 50 units to the right.
    const float depths[] = {5.0f, 1.0f, 1.0f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        Ref<CGStaticEffect> child(new CGStaticEffect());
        Ref<CGExpSimpleGeometryR> quad(spritetest::MakeGeometry(renderer.get(), u"q", 0, 0, 10, 10));
        child->AddGeometry(quad.get());
        child->SetPos({i == 3 ? 50.0f : 0.0f, 0.0f, depths[i]});
        container->AddChild(child.get());
    }
    // In the container's space the point is (5, 5), which misses the fourth child. Of the other
    // three the smallest z is 1, shared by children 1 and 2, so the later one wins.
    Ref<CGEffect> hit(container->ChildAtPoint(105.0f, 5.0f));
    Ref<CGEffect> expected(container->GetChild(2));
    EXPECT_EQ(hit.get(), expected.get());
    // This point would hit if the container's offset of 100 were not taken off.
    Ref<CGEffect> none(container->ChildAtPoint(5.0f, 5.0f));
    EXPECT_EQ(none.get(), nullptr);

    CGRect bounds;
    ASSERT_TRUE(container->GetBoundRect(&bounds, false));
    // The left edge is the container's 100, and the right edge is 100 + 50 + 10 from the fourth
    // child.
    EXPECT_EQ(bounds, (CGRect{100.0f, 0.0f, 160.0f, 10.0f, 0.0f}));
    float z = 0.0f;
    container->SetPos({0.0f, 0.0f, 9.0f});
    // The bounds now run from 0 to 60 and from 0 to 10, so y = 10 lies exactly on the border and x
    // = 61 below lies just outside.
    EXPECT_TRUE(container->HitTest(55.0f, 10.0f, &z)) << "inside the children's bounds, border included";
    // The depth reported is the container's own z, not that of the child under the point.
    EXPECT_EQ(z, 9.0f);
    EXPECT_FALSE(container->HitTest(61.0f, 5.0f, &z));
}

TEST(EffectContainer, SortChildrenOrdersByZThroughTheTree) {
    Log log;
    Tree root(MakeContainer(&log, {u"far", u"near"}));
    Ref<CGEffect> far(root->GetChild(0));
    Ref<CGEffect> near(root->GetChild(1));
    far->SetPos({0.0f, 0.0f, 10.0f});
    near->SetPos({0.0f, 0.0f, 1.0f});
    Ref<CGEffectContainer> inner(MakeContainer(&log, {u"i1", u"i2"}));
    inner->SetPos({0.0f, 0.0f, 5.0f});
    Ref<CGEffect> i1(inner->GetChild(0));
    // The sibling i2 stays at z 0, so an exact comparison would put it before i1.
    i1->SetPos({0.0f, 0.0f, 0.00005f});
    root->AddChild(inner.get());

    root->SortChildren(true);
    // The depths are 1, 5 and 10 for near, inner and far. Passing false turns this order round.
    EXPECT_EQ(root->IndexOfChild(near.get()), 0);
    EXPECT_EQ(root->IndexOfChild(inner.get()), 1);
    EXPECT_EQ(root->IndexOfChild(far.get()), 2);
    EXPECT_EQ(inner->IndexOfChild(i1.get()), 0) << "a difference below 0.0001 keeps the order";
    root->SortChildren(false);
    EXPECT_EQ(root->IndexOfChild(far.get()), 0);
    EXPECT_EQ(root->IndexOfChild(near.get()), 2);
}

// A container record holds its children's full records, the death method,
// the alive byte and the palette; the children come back with the container
// as parent and the tree's full IDs built.
TEST(EffectContainer, RecordRoundTripsTheTree) {
    Ref<CGERenderer> renderer(new CGERenderer());
    Tree root(new CGEffectContainer());
    root->SetName(u"root");
    root->SetNamespaceID(u"A");
    root->SetDeathMethod(CGEffectContainer::kDeathByCommand);
    // The kill clears the alive byte, so the value read back differs from that of a new container.
    Kill(*root.get());
    // The temporary Ref lives until the end of this statement, so the container has to hold a
    // reference of its own.
    root->SetSoundPalette(Ref<CGSoundPalette>(new CGSoundPalette()).get());
    Ref<CGEffectContainer> inner(new CGEffectContainer());
    inner->SetName(u"inner");
    Ref<CGStaticEffect> leaf(new CGStaticEffect());
    leaf->SetName(u"leaf");
    inner->AddChild(leaf.get());
    Ref<CGParticleEffect> particle(new CGParticleEffect());
    root->AddChild(inner.get());
    root->AddChild(particle.get());

    Tree read(kindtest::RoundTrip(*root.get(), renderer.get()));
    auto* container = dynamic_cast<CGEffectContainer*>(read.get());
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->GetDeathMethod(), CGEffectContainer::kDeathByCommand);
    EXPECT_FALSE(container->GetAliveFlag());
    EXPECT_NE(container->PeekSoundPalette(), nullptr);
    ASSERT_EQ(container->GetChildCount(), 2);
    Ref<CGEffect> readInner(container->GetChild(0));
    Ref<CGEffect> readParticle(container->GetChild(1));
    EXPECT_EQ(readInner->GetKind(), CGEffect::kKindContainer);
    EXPECT_EQ(readParticle->GetKind(), CGEffect::kKindParticle);
    EXPECT_EQ(readInner->PeekParent(), container);
    // The renderer handed to the reader must reach the children as well as the root.
    EXPECT_EQ(readInner->PeekRenderer(), renderer.get());
    Ref<CGEffect> readLeaf(readInner->GetChild(0));
    ASSERT_NE(readLeaf.get(), nullptr);
    // The namespace set on the root reaches the leaf two levels down, while the names of the
    // containers between them do not enter the ID.
    EXPECT_EQ(plat::Utf16ToUtf8(readLeaf->GetFullID()), "A.leaf");
}

// Nested containers, a palette and children of two kinds.
TEST(EffectContainer, RecordKitHoldsForATree) {
    Ref<CGERenderer> renderer(new CGERenderer());
    Tree root(new CGEffectContainer());
    root->SetDeathMethod(CGEffectContainer::kDeathByCommand);
    root->SetSoundPalette(Ref<CGSoundPalette>(new CGSoundPalette()).get());
    Ref<CGEffectContainer> inner(new CGEffectContainer());
    // The child's temporary Ref is gone after this line, and the child lives on through the
    // reference that inner holds.
    inner->AddChild(Ref<CGStaticEffect>(new CGStaticEffect()).get());
    root->AddChild(inner.get());
    root->AddChild(Ref<CGParticleEffect>(new CGParticleEffect()).get());
    kindtest::ExpectEffectRecordKit(*root.get(), renderer.get());
}

// A child of a kind no factory makes fails the whole container.
TEST(EffectContainer, UnknownChildKindFailsTheContainer) {
    LogCapture log;
    Tree root(new CGEffectContainer());
    Ref<CGStaticEffect> leaf(new CGStaticEffect());
    root->AddChild(leaf.get());
    CGMemFile base(256, kindtest::kReadWrite);
    // Saving the base part alone gives the offset of the container's own part. The version and the
    // child count take four bytes each, so the child's kind starts eight bytes further on.
    ASSERT_TRUE(root->CGEffect::Save(&base));
    CGMemFile whole(256, kindtest::kReadWrite);
    ASSERT_TRUE(root->Save(&whole));
    std::vector<uint8_t> bytes = spritetest::Bytes(whole);
    // The own version and the child count come before the child's kind.
    bytes[base.GetSize(false) + 8] = 9;
    CGMemFile file(256, kindtest::kReadWrite);
    spritetest::Fill(file, bytes);
    // The result is null rather than a container without the child: skipping an unknown record
    // would leave the reader at an unknown place in the file.
    EXPECT_EQ(CGEffect::ReadFromStream(&file, nullptr, nullptr, nullptr, true), nullptr);
    EXPECT_NE(log.Text().find("CGEffectContainer::Load() ->> damaged record"), std::string::npos) << log.Text();
}

// Containers nested deeper than the bound fail the file instead of
// exhausting the stack.
TEST(EffectContainer, NestingDeeperThanTheBoundFailsTheRecord) {
    LogCapture log;
    // The root counts as the first level, so 100 is the deepest tree that still loads and 101 the
    // first that fails.
    for (const int depth : {100, 101}) {
        SCOPED_TRACE(depth);
        Tree root(new CGEffectContainer());
        CGEffect* innermost = root.get();
        for (int i = 1; i < depth; ++i) {
            Ref<CGEffectContainer> inner(new CGEffectContainer());
            innermost->AddChild(inner.get());
            // The bare pointer stays valid after the Ref ends because the parent now holds the
            // child.
            innermost = inner.get();
        }
        CGMemFile file(256, kindtest::kReadWrite);
        ASSERT_TRUE(root->Save(&file));
        // Saving leaves the position at the end of the data, so the file must be rewound before it
        // is read.
        file.Seek(0, FILE_BEGIN);
        Tree read(CGEffect::ReadFromStream(&file, nullptr, nullptr, nullptr, true));
        EXPECT_EQ(read.get() != nullptr, depth == 100);
    }
    EXPECT_NE(log.Text().find("nests containers deeper than 100"), std::string::npos) << log.Text();
}

// A clone holds clones of the children and the death method, not the
// palette or the alive byte.
TEST(EffectContainer, CloneCopiesTheChildrenButNotThePalette) {
    Log log;
    Tree source(MakeContainer(&log, {u"a", u"b"}));
    source->SetDeathMethod(CGEffectContainer::kDeathByCommand);
    source->SetSoundPalette(Ref<CGSoundPalette>(new CGSoundPalette()).get());
    // With the source's alive flag cleared, the set flag in the clone shows that it was not
    // copied.
    Kill(*source.get());
    Tree clone(static_cast<CGEffectContainer*>(source->Clone()));
    ASSERT_EQ(clone->GetChildCount(), 2);
    Ref<CGEffect> sourceChild(source->GetChild(1));
    Ref<CGEffect> cloneChild(clone->GetChild(1));
    EXPECT_NE(cloneChild.get(), sourceChild.get());
    EXPECT_EQ(plat::Utf16ToUtf8(cloneChild->GetName()), "b");
    // A copied parent pointer would still lead to the source container.
    EXPECT_EQ(cloneChild->PeekParent(), clone.get());
    EXPECT_EQ(clone->GetDeathMethod(), CGEffectContainer::kDeathByCommand);
    EXPECT_TRUE(clone->GetAliveFlag());
    EXPECT_EQ(clone->PeekSoundPalette(), nullptr);
}

TEST(EffectContainer, ChildListOperations) {
    Log log;
    Tree container(MakeContainer(&log, {u"a", u"b"}));
    Ref<Probe> c(new Probe(&log, u"c"));
    // With two children, index 3 leaves a gap and is refused. The insert at 0 then gives the order
    // c, a, b.
    EXPECT_FALSE(container->InsertChild(3, c.get()));
    EXPECT_TRUE(container->InsertChild(0, c.get()));
    EXPECT_EQ(c->PeekParent(), container.get());
    // This exchanges the first and last children, giving b, a, c. Index 3 is one past the end, so
    // the next call is refused.
    EXPECT_TRUE(container->SwapChildren(0, 2));
    EXPECT_FALSE(container->SwapChildren(0, 3));
    EXPECT_EQ(container->IndexOfChild(c.get()), 2);
    Ref<CGEffect> b(container->FindChild(u"b"));
    EXPECT_EQ(container->IndexOfChild(b.get()), 0);
    EXPECT_TRUE(container->RemoveChild(c.get()));
    // The second removal finds nothing to remove and must say so without touching the remaining
    // two children.
    EXPECT_FALSE(container->RemoveChild(c.get()));
    EXPECT_EQ(container->GetChildCount(), 2);
    // The count covers the inherited properties too, so a property added to a base class changes
    // this number as well.
    EXPECT_EQ(container->GetPropertyCount(), 21);
    EXPECT_EQ(container->GetEnumCount(u"m_nDeathMethod"), 2);
    EXPECT_EQ(plat::Utf16ToUtf8(container->GetEnumNames(u"m_nDeathMethod")[1]), "ByCommand");
}

TEST(EffectContainer, PropertiesListDeathMethodAndPalette) {
    Tree container(new CGEffectContainer());
    kindtest::ExpectKindRows(*container.get(), {{u"Container properties", 1, nullptr},
                                                {u"m_nDeathMethod", 12, u"DeathMethod"},
                                                {u"m_pArrSndPalette_ENABLE", 14, u"Sound Pallete Enable"},
                                                {u"m_pArrSndPalette", 11, u"Sound Pallete"},
                                                {u"__Container properties", 2, nullptr}});
    EXPECT_EQ(container->GetEnumValueType(u"m_nDeathMethod"), 3);
    // Names and values are parallel lists, so this is the value for the name "ByCommand" at the
    // same index.
    EXPECT_EQ(container->GetEnumValues(u"m_nDeathMethod")[1], 1);
    CEditParamValue off;
    off.SetBool(false);
    container->SetSoundPalette(Ref<CGSoundPalette>(new CGSoundPalette()).get());
    // Setting the property to false drops the palette, the counterpart of creating it by setting
    // true.
    ASSERT_TRUE(container->SetProperty(u"m_pArrSndPalette_ENABLE", off));
    EXPECT_EQ(container->PeekSoundPalette(), nullptr);
}

// Reset reaches every child before the container revives and fires its own
// "OnReset".
TEST(EffectContainer, ResetRevivesTheChildrenAndTheContainer) {
    Tree container(new Recording<CGEffectContainer>());
    container->SetDeathMethod(CGEffectContainer::kDeathByCommand);
    // Both objects record their events, so the test can tell that each was reset once and not
    // again through the other.
    Ref<Recording<CGStaticEffect>> child(new Recording<CGStaticEffect>());
    container->AddChild(child.get());
    // Both are killed separately: under this death method the container's life does not depend on
    // the child's, so each must be revived in its own right.
    Kill(*child.get());
    Kill(*container.get());
    ASSERT_FALSE(child->IsAlive());
    ASSERT_FALSE(container->IsAlive());
    container->Reset();
    EXPECT_TRUE(child->IsAlive());
    EXPECT_TRUE(container->IsAlive());
    EXPECT_EQ(child->Count("OnReset"), 1);
    EXPECT_EQ(container->Count("OnReset"), 1);
}

}  // namespace
}  // namespace KV3
