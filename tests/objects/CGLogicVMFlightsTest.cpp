// The logic machine's flight set-up with real replace handlers: template and
// object search, the inventory commands, silhouettes, placeholders.
#include <gtest/gtest.h>

#include <vector>

#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGContainerLevelObject.h"
#include "objects/CGReplaceHandler.h"
#include "objects/CGReplaceHandlerMaker.h"
#include "objects/CGReplaceLevelObject.h"
#include "objects/CGTextStringLevelObject.h"
#include "scene/CGReplaceLOEvent.h"
#include "scene/IGCmdListener.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/scene/LogicVMTestSupport.h"

namespace KV3 {
namespace {

using namespace vmtest;

constexpr uint32_t kShown = EGLevObjFlags_Visible | EGLevObjFlags_Enable;

class Piece final : public objtest::NamedObject {
public:
    Piece(const char16_t* name, uint32_t flags) : NamedObject(name) {
        m_nAvailableFlags = 0xFFFFFFFFu & ~EGLevObjFlags_Replaced;
        m_nFlags = flags;
    }
};

// Records the commands and answers a place request with index 1, key 7.
class Listener final : public IGCmdListener {
public:
    void OnCmd(int32_t command, void* data) override {
        if (command == EGInvCmd_ObjectsChanged) return;  // every insert says so
        commands.push_back(command);
        if (command != EGInvCmd_PlaceObject) return;
        auto* query = static_cast<CGInvPlaceQuery*>(data);
        zeroedOnArrival = query->m_nInsertIndex == 0 && query->m_nOrderKey == 0 && query->m_fRight == 0.0f &&
                          query->m_pObject == nullptr && query->m_nCategory == 2;
        query->m_nInsertIndex = 1;
        query->m_nOrderKey = 7;
        query->m_fRight = 40.0f;
        query->m_fBottom = 40.0f;
    }
    std::vector<int32_t> commands;
    bool zeroedOnArrival = false;
};

struct FlightRig : Rig {
    FlightRig() {
        CGLogicVM::SetFlightMaker(&CGReplaceHandlerMaker::Instance());
        replaceTemplate->m_nCLSID = EGLevObjCLSID_Replace;
        replaceTemplate->SetName(u"replace_default");
        replaceTemplate->m_blScale = false;
        replaceTemplate->m_fFlyingSpeed = 100.0f;
        templates->AddChild(replaceTemplate.get());
        root->AddCmdListener(&listener);
        Activate(zoom.get());
    }
    template <class T>
    T* Put(IGLVCAPI& where, T* object) {
        Held<T> held(object);
        where.AddChild(object);
        return object;
    }
    CGReplaceHandler* Handler(int32_t index) { return dynamic_cast<CGReplaceHandler*>(vm->PeekHandler(index)); }

    Held<CGReplaceLevelObject> replaceTemplate{new CGReplaceLevelObject()};
    Listener listener;
};

Held<CGAutoReplaceLOEvent> AutoReplace(const char16_t* id) {
    Held<CGAutoReplaceLOEvent> event(new CGAutoReplaceLOEvent());
    event->m_strLOID.Assign(id);
    event->m_strReplacedLOIDSuff.Assign(u"_sil");
    event->m_strNewLOIDSuff.Assign(u"_icon");
    event->m_blCutPrefix = true;
    return event;
}

TEST(CGLogicVMFlightsTest, AutoReplaceFliesTheKeyToItsSilhouetteAndHidesItsShadow) {
    FlightRig rig;
    Piece* fly = rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    rig.Put(*rig.zoom, new Piece(u"key_sil", kShown));
    Piece* icon = rig.Put(*rig.zoom, new Piece(u"key_icon", EGLevObjFlags_Enable));
    Piece* shadow = rig.Put(*rig.zoom, new Piece(u"hall_key_2_sh", kShown));
    auto event = AutoReplace(u"hall_key_2");

    ASSERT_TRUE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    ASSERT_EQ(rig.vm->GetHandlerCount(), 1);
    CGReplaceHandler* handler = rig.Handler(0);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->GetState(), CGReplaceHandler::kFly);
    EXPECT_EQ(shadow->m_nFlags & EGLevObjFlags_Visible, 0u);
    EXPECT_EQ(fly->m_nFlags & EGLevObjFlags_Enable, 0u);
    EXPECT_EQ(rig.listener.commands, (std::vector<int32_t>{EGInvCmd_ObjectAdded}));
    CGCountedRef<CGLevelObject> flying;
    flying.Adopt(handler->GetFlyObjectRef());
    EXPECT_EQ(flying.Peek(), fly);

    handler->Finish(0);
    EXPECT_NE(icon->m_nFlags & EGLevObjFlags_Visible, 0u);
    CGCountedRef<CGLevelObject> gone;
    gone.Adopt(rig.zoom->FindChildByName(u"key_sil"));
    EXPECT_EQ(gone.Peek(), nullptr);  // the replaced object is deleted at the drop
}

TEST(CGLogicVMFlightsTest, TheISpyContainerIsSearchedBeforeTheRoot) {
    FlightRig rig;
    rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    Piece* inRoot = rig.Put(*rig.root, new Piece(u"key_sil", kShown));
    auto* box = rig.Put(*rig.root, new CGContainerLevelObject());
    box->m_nCLSID = EGLevObjCLSID_Container;
    box->SetName(u"ispy");
    rig.Put(*box, new Piece(u"key_sil", kShown));
    auto event = AutoReplace(u"hall_key_2");
    event->m_strISpyListContainerID.Assign(u"ispy");

    ASSERT_TRUE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    ASSERT_NE(rig.Handler(0), nullptr);
    rig.Handler(0)->Finish(0);
    EXPECT_EQ(box->GetChildCount(), 0);
    EXPECT_NE(inRoot->m_nFlags & EGLevObjFlags_Visible, 0u);
}

TEST(CGLogicVMFlightsTest, AMissingTemplateFailsAndTouchesNothing) {
    FlightRig rig;
    Piece* fly = rig.Put(*rig.zoom, new Piece(u"hall_key_2", kShown));
    Piece* shadow = rig.Put(*rig.zoom, new Piece(u"hall_key_2_sh", kShown));
    auto event = AutoReplace(u"hall_key_2");
    event->m_strSysReplaceLOID.Assign(u"nope");
    event->m_nSysReplaceLOAddr = 1;

    EXPECT_FALSE(rig.vm->ExecAutoReplaceLOEvent(event.get()));
    EXPECT_EQ(rig.vm->GetHandlerCount(), 0);
    EXPECT_EQ(shadow->m_nFlags, kShown);
    EXPECT_EQ(fly->m_nFlags, kShown);
    EXPECT_TRUE(rig.listener.commands.empty());
}

TEST(CGLogicVMFlightsTest, AddToInventoryPlacesAPlaceholderOnlyForAHiddenInventoryObject) {
    struct Case {
        uint32_t inventoryFlags;
        std::vector<int32_t> commands;
        bool placeholder;
    };
    const Case cases[] = {
        {kShown, {EGInvCmd_ObjectAdded, EGInvCmd_VisibleObjectAdded}, false},
        {EGLevObjFlags_Enable, {EGInvCmd_ObjectAdded, EGInvCmd_PlaceObject}, true},
    };
    for (const Case& c : cases) {
        FlightRig rig;
        rig.Put(*rig.zoom, new Piece(u"coin", kShown));
        rig.Put(*rig.root, new Piece(u"first", kShown));
        rig.Put(*rig.root, new Piece(u"coin_inv", c.inventoryFlags));
        Held<CGAddToInventoryEvent> event(new CGAddToInventoryEvent());
        event->m_strFlyLOID.Assign(u"coin");
        event->m_strNewLOID.Assign(u"coin_inv");

        ASSERT_TRUE(rig.vm->ExecAddToInventoryEvent(event.get()));
        EXPECT_EQ(rig.listener.commands, c.commands);
        ASSERT_EQ(rig.vm->GetHandlerCount(), 1);
        CGCountedRef<CGLevelObject> second;
        second.Adopt(rig.root->GetChild(1));
        auto* placeholder = dynamic_cast<CGActiveRectLevelObject*>(second.Peek());
        EXPECT_EQ(placeholder != nullptr, c.placeholder);
        if (!placeholder) continue;
        EXPECT_TRUE(rig.listener.zeroedOnArrival);
        EXPECT_EQ(placeholder->m_nFlags & EGLevObjFlags_Enable, 0u);
    }
}

TEST(CGLogicVMFlightsTest, ATextLineReplacedTellsTheListenersFirst) {
    FlightRig rig;
    rig.Put(*rig.zoom, new Piece(u"fly", kShown));
    auto* line = rig.Put(*rig.zoom, new CGTextStringLevelObject());
    line->m_nCLSID = EGLevObjCLSID_TextString;
    line->SetName(u"line");
    Held<CGReplaceLOEvent> event(new CGReplaceLOEvent());
    event->m_strFlyLOID.Assign(u"fly");
    event->m_strReplacedLOID.Assign(u"line");
    event->m_strNewLOID.Assign(u"nothing");

    ASSERT_TRUE(rig.vm->ExecReplaceLOEvent(event.get()));
    EXPECT_EQ(rig.listener.commands, (std::vector<int32_t>{EGInvCmd_TextObjectReplaced, EGInvCmd_ObjectAdded}));
}

}  // namespace
}  // namespace KV3
