// The moving kinds with a logic machine: particle-system objects made for
// CreatePSLO events from emitter files, the appear template's events sent
// to the appearing object's frame, and path marker handlers run through the
// machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effects/particles/CParticleSystem.h"
#include "foundation/CGBaseVectorFunction.h"
#include "foundation/CGVFMarker.h"
#include "effects/CGEffect.h"
#include "objects/CGAppearEffectLevelObject.h"
#include "objects/CGEffectLevelObject.h"
#include "objects/CGPSLevelObject.h"
#include "objects/CGPathLevelObject.h"
#include "scene/CGCreatePSLOEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevel.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGLogicVM.h"
#include "scene/CGSysHandler.h"
#include "scene/IGUIManagerServices.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using objtest::Held;
using objtest::NamedObject;

// A flag event switching Visible off, addressed to an object id through the
// frame it is sent with.
Held<CGLogicEvent> HideEvent(const char16_t* id, bool variable) {
    Held<CGLogicEvent> event(new CGLogicEvent());
    event->SetAddress(EGFrameAddr_Active, EGEventHandler_LOID, id);
    // When true, the id is the name of a variable to be replaced by an object's name; when false,
    // it is the object's name itself.
    event->m_blLOIDVariable = variable;
    event->m_nOff = EGLevObjFlags_Visible;
    return event;
}

// A shown object that may be hidden.
Held<NamedObject> Shown(const char16_t* name) {
    Held<NamedObject> object(new NamedObject(name));
    object->m_nAvailableFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    // Visible starts out set, so a test that finds it cleared knows that an event did it.
    object->m_nFlags = EGLevObjFlags_Visible | EGLevObjFlags_Enable;
    return object;
}

bool Visible(CGLevelObject& object) { return (object.m_nFlags & EGLevObjFlags_Visible) != 0; }

TEST(MovingObjectsInLevelTest, TheAppearTemplateReachesTheAppearingObjectThroughItsFrame) {
    vmtest::Rig rig;
    // The hall is active while both objects are in the zoom frame. An event addressed to the
    // active frame therefore finds the lamp only if it is sent with the lamp's own frame in place
    // of the active one.
    rig.Activate(rig.hall.get());
    Held<NamedObject> lamp = Shown(u"lamp");
    // A decoy with the very name of the placeholder: if the id were taken literally, the door
    // would be hidden and the lamp left shown.
    Held<NamedObject> door = Shown(u"var_appear_obj");
    rig.zoom->AddChild(lamp.get());
    rig.zoom->AddChild(door.get());
    Held<CGAppearEffectLevelObject> appear(new CGAppearEffectLevelObject());
    appear->SetName(u"appear_default");
    appear->AppearEvents().Add(HideEvent(u"var_appear_obj", true).get());
    rig.templates->AddChild(appear.get());
    // The scene-object base reaches the template through its interface.
    IGAppearTemplate* asked = dynamic_cast<IGAppearTemplate*>(static_cast<CGLevelObject*>(appear.get()));
    ASSERT_NE(asked, nullptr);
    ASSERT_TRUE(asked->RunEvents(lamp.get(), true));
    EXPECT_FALSE(Visible(*lamp)) << "sent to the zoom frame, under the lamp's name";
    EXPECT_TRUE(Visible(*door)) << "not to the object named like the placeholder";
    // The template's own event has to stay unprocessed, since the template serves other appearing
    // objects too.
    EXPECT_FALSE(appear->AppearEvents().GetItems()[0]->IsProcessed()) << "a copy went";
}

TEST(MovingObjectsInLevelTest, PathMarkerHandlersRunThroughTheMachineOfThePathsFrame) {
    vmtest::Rig rig;
    rig.Activate(rig.zoom.get());
    Held<NamedObject> gate = Shown(u"gate");
    rig.zoom->AddChild(gate.get());
    Held<CGPathLevelObject> path(new CGPathLevelObject());
    Held<CGBaseVectorFunction> line(CGBaseVectorFunction::CreateByKind(CGBaseVectorFunction::kKindCircle));
    // The marker sits at 0, the start of the path, so the single update below is enough to reach
    // it.
    Held<CGVFMarker> marker(new CGVFMarker(u"start", 0.0f));
    line->AddMarker(marker.get());
    path->SetPath(line.get());
    rig.zoom->AddChild(path.get());
    Held<NamedObject> cart(new NamedObject(u"cart"));
    path->AddChild(cart.get());
    Held<CGPathLevelObject::CGPathEventHandler> handler(new CGPathLevelObject::CGPathEventHandler());
    // The gate is named directly, without a variable, and is a child of the same frame as the
    // path.
    handler->m_pEventArray->Add(HideEvent(u"gate", false).get());
    path->Handlers().Add(handler.get());
    // Init comes after the path, its child and the handler are in place, and before the first
    // update.
    path->Init();
    path->Update(1, 0.1f);
    EXPECT_FALSE(Visible(*gate));
}

// Particle systems from emitter files in the data folder, placed by the
// logic machine of a level.
class CreatePSLOTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        ASSERT_TRUE(Create());
        Held<CParticleSystem> system(CParticleSystem::CreateByKind(CParticleSystem::kKindGeneral, renderer.get()));
        // The file is written by the particle system's own writer, so the events below load a
        // genuine record instead of a hand-made one. The system itself is needed only for this and
        // goes at the end of SetUp.
        folder.WriteBytes("sparks.psi", testing_support::RecordBytes([&](CGFile& f) {
                              return CParticleSystem::WriteToStream(system.get(), &f);
                          }));
        root->AddChildFrame(zoom.get());
        level->SetRootFrame(root.get());
        level->SetTemplatesFrame(templates.get());
        ASSERT_TRUE(level->CreateLogicVM(&user));
        level->SetActiveFrame(zoom.get());
        level->SetRenderer(renderer.get());
    }
    void TearDown() override {
        // The level lets go of its objects before the base fixture is taken down, because the
        // particle systems among them were made for that fixture's renderer.
        level->CleanUp(nullptr);
        MaterialTest::TearDown();
    }

    // Only the file and the frame address differ between the tests' events; the address decides
    // whether the new object goes to the frame or to a logic handler.
    Held<CGCreatePSLOEvent> PSEvent(const char16_t* file, int32_t frameAddr) {
        Held<CGCreatePSLOEvent> event(new CGCreatePSLOEvent());
        event->m_strEventName.Assign(u"ps");
        event->m_nFrameAddr = frameAddr;
        event->m_nEventHandler = EGEventHandler_System;
        event->m_strEmitterFilename.Assign(file);
        event->m_strCreatedLOID.Assign(u"sparks");
        event->m_nPosSrc = EGPosSrc_Coords;
        // Three different values, so that swapped coordinates would show. All are exact as floats,
        // which lets the test compare them with plain equality.
        event->m_vPos = {3.0f, 4.0f, 0.25f};
        return event;
    }

    // Declared before `user`, which keeps a reference to it: members are initialised in the order
    // of their declaration.
    vmtest::Journal journal;
    vmtest::RecordingUser user{journal};
    Held<CGLevel> level{new CGLevel()};
    Held<CGLevelFrame> root{new CGLevelFrame()};
    Held<CGLevelFrame> zoom{new CGLevelFrame()};
    Held<CGLevelFrame> templates{new CGLevelFrame()};
};

// Three cases run on one machine: a system address adds the object to the zoom frame, a handler
// address gives it to the handler, and a file that cannot be used creates nothing. The zoom
// frame's child count of 1 after the first case is the measure for the other two.
TEST_F(CreatePSLOTest, TheNewObjectIsPlacedNamedShownAndAddedToTheFrameOrTheHandler) {
    zoom->SetName(u"Zoom");
    CGLogicVM* vm = level->PeekLogicVM();
    Held<CGCreatePSLOEvent> event = PSEvent(u"sparks.psi", EGFrameAddr_System);
    // The zoom frame passed here is the one that receives the object, as the lookup by the created
    // name shows.
    ASSERT_TRUE(vm->ExecSystemEvent(zoom.get(), event.get()));
    EXPECT_TRUE(event->IsProcessed());
    Held<CGLevelObject> found(zoom->FindChildByName(u"sparks"));
    auto* sparks = dynamic_cast<CGPSLevelObject*>(found.get());
    // The checks after this one dereference the pointer, so a missing object or one of another
    // kind has to end the test here.
    ASSERT_NE(sparks, nullptr);
    ASSERT_NE(sparks->PeekSystem(), nullptr);
    EXPECT_TRUE(sparks->PeekSystem()->m_blRunning) << "made reset";
    EXPECT_EQ(sparks->m_vPos, (CGVector3{3.0f, 4.0f, 0.25f}));
    EXPECT_TRUE(Visible(*sparks));

    vm->AddHandler(new vmtest::JournalHandler("h", 100, journal));
    Held<CGCreatePSLOEvent> carried = PSEvent(u"sparks.psi", EGFrameAddr_LVMHandler);
    // The handler just added is the machine's first, hence index 0.
    carried->m_nHandlerIndex = 0;
    ASSERT_TRUE(vm->ExecSystemEvent(zoom.get(), carried.get()));
    ASSERT_EQ(vm->PeekHandler(0)->GetObjectCount(), 1);
    EXPECT_NE(dynamic_cast<CGPSLevelObject*>(vm->PeekHandler(0)->PeekObject(0)), nullptr);
    // Still the one object from the first event: the carried one went to the handler and not to
    // the frame as well.
    EXPECT_EQ(zoom->GetChildCount(), 1);

    // One name climbs out of the data folder and the other has no file. Both events still count as
    // executed and processed, so a bad file name does not stop the machine; the only trace is that
    // no child is added.
    for (const char16_t* refused : {u"..\\sparks.psi", u"missing.psi"}) {
        Held<CGCreatePSLOEvent> bad = PSEvent(refused, EGFrameAddr_System);
        EXPECT_TRUE(vm->ExecSystemEvent(zoom.get(), bad.get()));
        EXPECT_TRUE(bad->IsProcessed());
    }
    EXPECT_EQ(zoom->GetChildCount(), 1);
}

// A GUI manager that knows no strings, fonts, buttons or controls.
class SilentGUI final : public IGUIManagerServices {
public:
    CGImgFontR* GetFont(const char16_t*) override { return nullptr; }
    // Answers the key itself, so a text asked for here reads as its own key and is not null,
    // unlike the answer of LookupString.
    const char16_t* Localize(const char16_t* key) override { return key; }
    const char16_t* LookupString(const char16_t*) override { return nullptr; }
    int32_t GetStringInt(const char16_t*) override { return 0; }
    void EnableCommand(const char16_t*) override {}
    void DisableCommand(const char16_t*) override {}
    // False means no centre was found; the output vector is left as the caller set it.
    bool GetControlCenter(const char16_t*, CGVector2&) override { return false; }
    bool DeliverChanelData(CGChanelData*, int32_t) override { return false; }
};

// The same call is made three times while only the surroundings change: the object in no frame,
// then in a level without a GUI manager, then in a level with one. The effect must hold null, null
// and the manager in turn.
TEST(MovingObjectsInLevelTest, ALanguageChangeGivesTheEffectTheLevelsGUIManager) {
    Held<CGLevel> level(new CGLevel());
    Held<CGLevelFrame> root(new CGLevelFrame());
    level->SetRootFrame(root.get());
    Held<CGEffectLevelObject> glow(new CGEffectLevelObject());
    // The effect is created through the property's name, as a container with nothing in it, which
    // is enough to hold a GUI manager.
    glow->CreatePropertyObject(u"m_pEffect", CGEffect::kKindContainer);
    glow->OnLanguageChanged();
    EXPECT_EQ(glow->PeekEffect()->PeekGUIManager(), nullptr) << "in no frame";
    // Joining the root frame is what connects the object to the level, and through it to the
    // level's GUI manager.
    root->AddChild(glow.get());
    glow->OnLanguageChanged();
    EXPECT_EQ(glow->PeekEffect()->PeekGUIManager(), nullptr) << "a level without GUI manager";
    Held<SilentGUI> gui(new SilentGUI());
    level->SetGUIManager(gui.get());
    glow->OnLanguageChanged();
    EXPECT_EQ(glow->PeekEffect()->PeekGUIManager(), gui.get());
    // Locals go in reverse order, so `gui` would be released before the level; cleaning up here
    // happens while the manager is still held.
    level->CleanUp(nullptr);
}

}  // namespace
}  // namespace KV3
