// The effect base per frame and in its tree: fades and visibility, ticks,
// mouse following, the render check, transforms, copies and clearing.
#include <gtest/gtest.h>

#include <cmath>

#include "effects/logic/CGEffectDynParamProc.h"
#include "effects/logic/CGEffectLogicVariable.h"
#include "effects/logic/CGTimeredEffectLogicVariable.h"
#include "foundation/CEditParamValue.h"
#include "render/CGERenderer.h"
#include "tests/effects/EffectTestSupport.h"

namespace KV3 {
namespace {

using namespace effecttest;

// An effect whose visibility events reach a host.
class EffectFadeTest : public testing::Test {
protected:
    // Both visibility events are watched on the effect with the host attached, so host.names
    // holds, in order, the ones that fired. An empty list means nothing was announced yet.
    void SetUp() override {
        effect.SetExternalHandler(&host);
        Watch(&effect, u"OnVisibleOn");
        Watch(&effect, u"OnVisibleOff");
    }
    // Members are destroyed in reverse order, so the host goes before the effect. Clear detaches
    // it while both still exist; otherwise the effect would be left pointing at a dead host.
    void TearDown() override { effect.Clear(); }

    using Names = std::vector<std::u16string>;

    CTestEffect effect;
    CTestHost host;
};

TEST_F(EffectFadeTest, FadeInFiresOnlyWhenItReachesOne) {
    // SetFlags only stores the bits. A fresh effect is visible, so this hides it without an event
    // or a fade, and the ChangeFlags that follows is the call that sees the visible bit appear and
    // starts the fade from 0.
    effect.SetFlags(CGEffect::kFlagAlphaFadeIn);
    effect.ChangeFlags(CGEffect::kFlagAlphaFadeIn | CGEffect::kFlagVisible);
    EXPECT_EQ(effect.GetFade(), 0.0f);
    EXPECT_EQ(effect.GetFadeState(), CGEffect::kFadeIn);
    effect.Update(0.5f);  // speed 1.5
    EXPECT_FLOAT_EQ(effect.GetFade(), 0.75f);
    EXPECT_TRUE(host.names.empty());
    // Another 0.75 would take the fade to 1.5. It is held at 1, and reaching 1 both ends the fade
    // and sends the event.
    effect.Update(0.5f);
    EXPECT_EQ(effect.GetFade(), 1.0f);
    EXPECT_EQ(effect.GetFadeState(), CGEffect::kFadeNone);
    EXPECT_EQ(host.names, Names{u"OnVisibleOn"});
    // With the fade state back at none, later updates must not announce the same appearance again.
    effect.Update(0.5f);
    EXPECT_EQ(host.names.size(), 1u);
}

TEST_F(EffectFadeTest, FadeOutRestartsFromOneInTheMiddleOfAFadeIn) {
    const uint32_t fades = CGEffect::kFlagAlphaFadeIn | CGEffect::kFlagAlphaFadeOut;
    effect.SetFlags(fades);
    effect.ChangeFlags(fades | CGEffect::kFlagVisible);
    // The fade-in is at about 0.2 * 1.5 = 0.3 when the effect is hidden. The fade-out does not go
    // on from there but jumps to 1 and runs down.
    effect.Update(0.2f);
    effect.ChangeFlags(fades);
    EXPECT_EQ(effect.GetFade(), 1.0f);
    EXPECT_EQ(effect.GetFadeState(), CGEffect::kFadeOut);
    EXPECT_TRUE(effect.IsFading());
    effect.Update(1.0f);
    EXPECT_EQ(effect.GetFade(), 0.0f);
    // Only the end of the fade-out is announced. The fade-in was cut off before it reached 1, so
    // its "OnVisibleOn" is never sent.
    EXPECT_EQ(host.names, Names{u"OnVisibleOff"});
}

TEST_F(EffectFadeTest, WithoutFadeFlagsTheEventsFireAtOnce) {
    // The effect starts visible, so clearing all flags is a real change and gives the first event.
    effect.ChangeFlags(0);
    effect.ChangeFlags(CGEffect::kFlagVisible);
    EXPECT_EQ(host.names, (Names{u"OnVisibleOff", u"OnVisibleOn"}));
    EXPECT_FALSE(effect.IsFading());
}

TEST_F(EffectFadeTest, AppearingAtOnceEndsARunningFadeOut) {
    effect.SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagAlphaFadeOut);
    // Only the fade-out flag is set, so hiding takes time while showing again happens at once. The
    // hide is interrupted after 0.3 seconds, before its "OnVisibleOff" is due.
    effect.ChangeFlags(CGEffect::kFlagAlphaFadeOut);
    effect.Update(0.3f);
    effect.ChangeFlags(CGEffect::kFlagAlphaFadeOut | CGEffect::kFlagVisible);
    EXPECT_EQ(effect.GetFade(), 1.0f);
    EXPECT_FALSE(effect.IsFading());
    // If showing had left the fade-out state in place, this step would carry the fade on towards 0
    // although the effect is visible.
    effect.Update(1.0f);
    EXPECT_EQ(effect.GetFade(), 1.0f) << "a visible effect must not fade away";
    EXPECT_EQ(host.names, Names{u"OnVisibleOn"});
}

TEST_F(EffectFadeTest, ShowAndHideAnnounceButVisibleOnAndOffDoNot) {
    struct Case {
        int32_t command;
        uint32_t flagsBefore;
        bool visibleAfter;
        Names events;
        int32_t fadeState;
    };
    const uint32_t fades = CGEffect::kFlagAlphaFadeIn | CGEffect::kFlagAlphaFadeOut;
    // An empty event list has three causes here: a fade has started and the event waits for its
    // end, the visible bit already had the wanted value, or the command is VisibleOn or
    // VisibleOff, which changes the bit with neither fade nor event even when the fade flags are
    // set.
    const Case cases[] = {
        {CGCmdEffectEvent::kCmdShow, 0, true, {u"OnVisibleOn"}, CGEffect::kFadeNone},
        {CGCmdEffectEvent::kCmdShow, fades, true, {}, CGEffect::kFadeIn},
        {CGCmdEffectEvent::kCmdShow, CGEffect::kFlagVisible, true, {}, CGEffect::kFadeNone},
        {CGCmdEffectEvent::kCmdHide, CGEffect::kFlagVisible, false, {u"OnVisibleOff"}, CGEffect::kFadeNone},
        {CGCmdEffectEvent::kCmdHide, CGEffect::kFlagVisible | fades, false, {}, CGEffect::kFadeOut},
        {CGCmdEffectEvent::kCmdHide, 0, false, {}, CGEffect::kFadeNone},
        {CGCmdEffectEvent::kCmdVisibleOn, fades, true, {}, CGEffect::kFadeNone},
        {CGCmdEffectEvent::kCmdVisibleOff, CGEffect::kFlagVisible | fades, false, {}, CGEffect::kFadeNone},
    };
    for (const Case& c : cases) {
        // One effect serves all cases, so the flags and the fade state left by the previous case
        // are overwritten, and the names are cleared last, just before the command runs.
        effect.SetFlags(c.flagsBefore);
        effect.SetFadeState(CGEffect::kFadeNone);
        host.names.clear();
        Held<CGCmdEffectEvent> event(NewCommand(c.command));
        effect.HandleEvent(event.get(), nullptr);
        EXPECT_TRUE(event->IsProcessed()) << c.command;
        EXPECT_EQ(effect.HasFlag(CGEffect::kFlagVisible), c.visibleAfter) << c.command;
        EXPECT_EQ(host.names, c.events) << c.command;
        EXPECT_EQ(effect.GetFadeState(), c.fadeState) << c.command;
    }
}

TEST_F(EffectFadeTest, FlagPropertyAnnouncesOnlyAChangeOfVisible) {
    CEditParamValue value;
    // The visible bit is set before and after this write, so the property changes the flags
    // without a fade or an event.
    effect.SetFlags(CGEffect::kFlagVisible);
    value.SetInt(0x3);
    ASSERT_TRUE(effect.SetProperty(u"m_nFlags", value));
    EXPECT_FALSE(effect.IsFading());
    EXPECT_TRUE(host.names.empty());

    // Now the visible bit is clear beforehand, so writing the same value counts as an appearance
    // and takes the fading path, as ChangeFlags would.
    effect.SetFlags(CGEffect::kFlagAlphaFadeIn);
    ASSERT_TRUE(effect.SetProperty(u"m_nFlags", value));
    EXPECT_EQ(effect.GetFadeState(), CGEffect::kFadeIn);
    EXPECT_EQ(effect.GetFade(), 0.0f);
}

TEST_F(EffectFadeTest, PlayAndPauseTouchOnlyThePausedBit) {
    effect.Pause();
    // The whole flag word is compared, so a change to any other bit would show as well.
    EXPECT_EQ(effect.GetFlags(), CGEffect::kFlagVisible | CGEffect::kFlagPaused);
    effect.Play();
    EXPECT_EQ(effect.GetFlags(), CGEffect::kFlagVisible);
    EXPECT_TRUE(host.names.empty());
}

// A timed proc's clock and a timed variable tell how ticks and updates ran.
TEST(CGEffectTicks, AStepNearZeroBecomesTheDefaultStep) {
    // Steps this close to zero, of either sign, are replaced by 0.02 seconds: three ticks give
    // 0.06, and two updates on top give 0.1.
    for (const float dt : {0.0f, -0.000001f, 0.00001f, -0.00001f}) {
        CTestEffect effect;
        CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
        effect.GetDynProcs().Add(proc);
        effect.RunTicks(3, dt);
        EXPECT_FLOAT_EQ(proc->GetElapsed(), 0.06f) << dt;
        effect.RunUpdates(2, dt);
        EXPECT_FLOAT_EQ(proc->GetElapsed(), 0.1f) << dt;
        proc->Release();
    }
    CTestEffect effect;
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
    effect.GetDynProcs().Add(proc);
    // A step clearly above zero is used as given: 2 * 0.5 = 1.
    effect.RunTicks(2, 0.5f);
    EXPECT_FLOAT_EQ(proc->GetElapsed(), 1.0f);
    proc->Release();
}

TEST(CGEffectTicks, TicksRunTheLogicAndUpdatesDoNot) {
    CTestEffect effect;
    auto* timer = new CGTimeredEffectLogicVariable();
    CEditParamValue delay;
    // Equal minimum and maximum leave no spread in the delay, so the moment the timer turns true
    // is fixed at 0.05 seconds.
    delay.SetFloat(0.05f);
    timer->SetProperty(u"m_fDelayMin", delay);
    timer->SetProperty(u"m_fDelayMax", delay);
    // Setting true only starts the delay; the value reads false until the time has run out.
    timer->SetValue(true, nullptr, nullptr);
    effect.GetLogicVariables().Add(timer);
    // Three default steps make 0.06 seconds, enough to pass the delay if updates ran the logic.
    // The value staying false shows they do not, and the same number of ticks then turns it true.
    effect.RunUpdates(3, 0.0f);
    EXPECT_FALSE(timer->GetValue());
    effect.RunTicks(3, 0.0f);
    EXPECT_TRUE(timer->GetValue());
    timer->Release();
}

TEST(CGEffectUpdate, ProcsRunInListOrderOnTheParameterBlock) {
    CTestEffect effect;
    effect.SetPos(CGVector3{5.0f, 6.0f, 7.0f});
    CEditParamValue value;
    for (const float a : {10.0f, 20.0f}) {
        CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
        proc->SetResultField(nERF_PosX);
        value.SetInt(7);  // an unknown function: y = A + B
        proc->SetProperty(u"m_nFuncID", value);
        value.SetFloat(a);
        proc->SetProperty(u"m_fA", value);
        effect.GetDynProcs().Add(proc);
        // The list keeps its own reference, so the creator's can be given back before the update
        // runs the proc.
        proc->Release();
    }
    effect.Update(0.1f);
    // Both procs write the x position, and the last one wins. With B at 1 the first gives 10 + 1 =
    // 11, then the second replaces it with 20 + 1 = 21; the reverse order would leave 11. Fields
    // that no proc targets come back from the block unchanged.
    EXPECT_EQ(effect.GetPos(), (CGVector3{21.0f, 6.0f, 7.0f}));
    EXPECT_EQ(effect.GetScale(), (CGVector3{1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(effect.GetAlpha(), 1.0f);
}

TEST(CGEffectUpdate, MouseAttachFollowsTheMouseInXAndY) {
    Held<CGERenderer> renderer(new CGERenderer());
    renderer->SetMousePos(120, 45);
    CTestEffect effect;
    effect.SetContext(renderer.get(), nullptr, nullptr);
    effect.SetPos(CGVector3{1.0f, 2.0f, 3.0f});
    // Without the attach flag the mouse position in the renderer has no effect.
    effect.Update(0.1f);
    EXPECT_EQ(effect.GetPos(), (CGVector3{1.0f, 2.0f, 3.0f}));
    effect.SetFlags(effect.GetFlags() | CGEffect::kFlagMouseAttach);
    effect.Update(0.1f);
    // The mouse replaces x and y rather than being added to them, and z keeps its 3, so the depth
    // order is not disturbed.
    EXPECT_EQ(effect.GetPos(), (CGVector3{120.0f, 45.0f, 3.0f}));
    effect.Clear();
}

TEST(CGEffectUpdate, ResetRestartsProcsAndLogicThenFiresOnReset) {
    CTestEffect effect;
    CTestHost host;
    effect.SetExternalHandler(&host);
    Watch(&effect, u"OnReset");
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
    effect.GetDynProcs().Add(proc);
    auto* variable = new CGEffectLogicVariable();
    variable->SetInitValue(true);
    effect.GetLogicVariables().Add(variable);
    // Moves the proc's clock off zero, so that the zero after Reset proves a restart.
    effect.Update(1.0f);
    effect.Reset();
    EXPECT_EQ(proc->GetElapsed(), 0.0f);
    EXPECT_TRUE(variable->GetValue());
    EXPECT_EQ(host.names, std::vector<std::u16string>{u"OnReset"});
    proc->Release();
    variable->Release();
    // The host is declared after the effect and dies first, so it has to be detached here.
    effect.Clear();
}

TEST(CGEffectRender, TheBaseCheck) {
    Held<CGERenderer> renderer(new CGERenderer());
    CTestEffect effect;
    EXPECT_FALSE(effect.Render()) << "no renderer";
    effect.SetContext(renderer.get(), nullptr, nullptr);
    EXPECT_TRUE(effect.Render());
    effect.SetFlags(CGEffect::kFlagVisible | CGEffect::kFlagTemplate);
    EXPECT_FALSE(effect.Render()) << "template";
    effect.SetFlags(0);
    EXPECT_FALSE(effect.Render()) << "invisible";
    // A hidden effect must still be drawn while it fades out, or it would vanish at once instead
    // of fading.
    effect.SetFadeState(CGEffect::kFadeOut);
    EXPECT_TRUE(effect.Render()) << "invisible but still fading out";
    effect.Clear();
}

TEST(CGEffectRender, OnlyARootCapturesTheWorldMatrix) {
    Held<CGERenderer> renderer(new CGERenderer());
    CGMatrix world;
    world.SetTranslation(3.0f, 4.0f, 0.0f);
    renderer->SetWorldMatrix(world);
    Root<CTestContainer> root(new CTestContainer());
    CTestEffect* child = AddNew(root.get(), u"child");
    root->SetContext(renderer.get(), nullptr, nullptr);
    child->SetContext(renderer.get(), nullptr, nullptr);
    ASSERT_TRUE(root->Render());
    ASSERT_TRUE(child->Render());
    // The translation sits in the fourth row of the matrix, so m[3][0] is its x part.
    EXPECT_EQ(root->GetSavedWorldMatrix().m[3][0], 3.0f);
    // The child rendered with the same renderer, yet its saved matrix keeps no translation,
    // because it has a parent.
    EXPECT_EQ(child->GetSavedWorldMatrix().m[3][0], 0.0f);
}

TEST(CGEffectTree, WorldMatrixAndAlphaChainThroughTheParents) {
    Root<CTestContainer> root(new CTestContainer());
    root->SetPos(CGVector3{10.0f, 0.0f, 0.0f});
    root->SetAngleZ(1.5707964f);
    root->SetAlpha(0.5f);
    CTestEffect* child = AddNew(root.get(), u"child");
    child->SetPos(CGVector3{1.0f, 0.0f, 0.0f});
    child->SetScale(CGVector3{2.0f, 2.0f, 1.0f});
    child->SetFade(0.5f);

    CGMatrix local;
    child->BuildLocalMatrix(&local);
    EXPECT_EQ(local.m[0][0], 2.0f);
    // The scale of 2 applies to the child's own axes and not to its offset, which stays 1.
    EXPECT_EQ(local.m[3][0], 1.0f);
    CGMatrix world;
    child->GetWorldMatrix(&world);
    // The child's origin: (1, 0) turned a quarter about the root, then moved by 10.
    EXPECT_NEAR(world.m[3][0], 10.0f, 1e-5f);
    EXPECT_NEAR(world.m[3][1], 1.0f, 1e-5f);
    // Alpha and fade multiply down the tree: the root's 0.5, the child's own 1 and its fade of 0.5
    // give 0.25.
    EXPECT_FLOAT_EQ(child->GetEffectiveAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(root->GetEffectiveAlpha(), 0.5f);
}

TEST(CGEffectTree, CompareZ) {
    CTestEffect a;
    CTestEffect b;
    a.SetPos(CGVector3{0.0f, 0.0f, 0.5f});
    b.SetPos(CGVector3{0.0f, 0.0f, 0.25f});
    // The result is the depth difference times 10000 cut to an integer: (0.5 - 0.25) * 10000 =
    // 2500. A difference of 0.00001 gives 0.1, which becomes 0.
    EXPECT_EQ(CGEffect::CompareZAscending(&a, &b), 2500);
    EXPECT_EQ(CGEffect::CompareZDescending(&a, &b), -2500);
    b.SetPos(CGVector3{0.0f, 0.0f, 0.49999f});
    EXPECT_EQ(CGEffect::CompareZAscending(&a, &b), 0) << "below 0.0001 counts as equal";
    // A null on either side compares as equal instead of being read.
    EXPECT_EQ(CGEffect::CompareZAscending(nullptr, &b), 0);
    EXPECT_EQ(CGEffect::CompareZDescending(&a, nullptr), 0);
}

TEST(CGEffectKinds, NamesAndEditorIndices) {
    const std::pair<int32_t, const char16_t*> names[] = {
        {-1, u"Effect"},          {0, u"Effect Container"},      {1, u"Effect PS"},
        {2, u"Effect SpriteAnim"}, {3, u"Effect Static"},        {4, u"Path Effect Container"},
        {5, u"StaticTextEffect"},
    };
    for (const auto& [kind, name] : names) EXPECT_EQ(std::u16string(CGEffect::GetKindName(kind)), name);
    EXPECT_EQ(CGEffect::GetKindName(6), nullptr);
    EXPECT_EQ(CGEffect::GetKindName(-2), nullptr);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(CGEffect::GetKindIdByIndex(i), i);
    // An index outside 0 to 5 gives 7, a value that has no name and that CreateByKind answers with
    // null.
    EXPECT_EQ(CGEffect::GetKindIdByIndex(6), 7);
    EXPECT_EQ(CGEffect::GetKindIdByIndex(-1), 7);
    // Kind -1 has a name but cannot be created; it is only the label of the plain base.
    for (const int32_t kind : {-1, 6, 7}) EXPECT_EQ(CGEffect::CreateByKind(kind), nullptr);
}

TEST(CGEffectCopy, CloneCopiesStateAndLogicButNotTheTemplateBit) {
    Held<CTestGUIServices> gui(new CTestGUIServices());
    CTestHost host;
    CTestEffect source(u"tpl");
    source.SetNamespaceID(u"ns");
    source.SetContext(nullptr, nullptr, gui.get());
    source.SetExternalHandler(&host);
    source.SetExtVarChangedHandler([](const char16_t*, void*, uint8_t) {}, &host);
    source.SetFlags(CGEffect::kFlagTemplate | CGEffect::kFlagAlphaFadeIn);
    source.SetFade(0.4f);
    source.SetFadeState(CGEffect::kFadeIn);
    source.SetAngleZ(0.3f);
    source.SetExecType(CGEffect::kExecAll);
    auto* variable = new CGEffectLogicVariable();
    variable->SetName(u"v");
    source.GetLogicVariables().Add(variable);
    variable->Release();
    // GetOrAddEventHandler hands the caller a reference, which is released at once because the
    // effect keeps the handler.
    source.GetOrAddEventHandler(u"OnReset")->Release();
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(CGEffectDynParamProc::kKindTimeFunc);
    source.GetDynProcs().Add(proc);
    EffectParamBlock block;
    // Advances the source's clock to 1, so the zero read from the clone's proc shows that a copy
    // starts its time afresh.
    proc->Update(1.0f, block);
    proc->Release();

    Held<CGEffect> clone(source.Clone());
    // The template bit has to go, since a template is not drawn, while the other flags are kept.
    EXPECT_EQ(clone->GetFlags(), CGEffect::kFlagAlphaFadeIn);
    EXPECT_EQ(clone->GetFade(), 0.4f);
    EXPECT_EQ(clone->GetFadeState(), CGEffect::kFadeIn);
    EXPECT_EQ(clone->GetAngleZ(), 0.3f);
    EXPECT_EQ(clone->GetExecType(), CGEffect::kExecAll);
    EXPECT_EQ(std::u16string(clone->GetFullID()), u"ns.tpl");
    EXPECT_EQ(clone->PeekGUIManager(), gui.get());
    // The host and the change callback stay with the source; a clone reports to nobody until it is
    // given its own. The GUI manager, in contrast, is shared.
    EXPECT_EQ(clone->PeekExternalHandler(), nullptr);
    ExtVarChangedCallback callback = nullptr;
    void* user = nullptr;
    clone->ResolveChangeCallback(&callback, &user);
    EXPECT_EQ(callback, nullptr);

    ASSERT_EQ(clone->GetLogicVariables().GetCount(), 1);
    // The items are copies and not shared pointers, so running or changing the clone's logic
    // leaves the source's alone.
    EXPECT_NE(clone->GetLogicVariables().GetItems()[0], source.GetLogicVariables().GetItems()[0]);
    EXPECT_EQ(std::u16string(clone->GetLogicVariables().GetItems()[0]->GetNameText()), u"v");
    ASSERT_EQ(clone->GetEventHandlers().GetCount(), 1);
    EXPECT_NE(clone->GetEventHandlers().GetItems()[0], source.GetEventHandlers().GetItems()[0]);
    ASSERT_EQ(clone->GetDynProcs().GetCount(), 1);
    EXPECT_EQ(clone->GetDynProcs().GetItems()[0]->GetElapsed(), 0.0f);
    source.Clear();
}

TEST(CGEffectCopy, ClearDetachesTheHostAndDropsEverything) {
    Root<CTestContainer> root(new CTestContainer());
    CTestEffect* child = AddNew(root.get(), u"child");
    CTestHost host;
    child->SetExternalHandler(&host);
    EXPECT_EQ(root->PeekExternalHandler(), &host) << "the host lives on the root";
    EXPECT_EQ(child->PeekExternalHandler(), nullptr);
    root->GetOrAddEventHandler(u"x")->Release();
    // Clear drops the root's hold on the child. This extra reference keeps the child alive, so
    // that its parent pointer can still be read at the end.
    Held<CGEffect> keep(root->GetChild(0));
    root->Clear();
    // The host was set through the child but is held once, on the root, so it is told of the
    // detachment exactly once.
    EXPECT_EQ(host.detached, 1);
    EXPECT_EQ(root->PeekExternalHandler(), nullptr);
    EXPECT_EQ(root->GetEventHandlers().GetCount(), 0);
    EXPECT_EQ(std::u16string(root->GetName()), u"");
    // A child that outlives the tree must not keep a pointer to its former parent.
    EXPECT_EQ(child->PeekParent(), nullptr);
}

}  // namespace
}  // namespace KV3
