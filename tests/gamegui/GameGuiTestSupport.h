#pragma once
// Helpers of the game GUI tests: a scene object with a name, a position and
// a square around it, a level built in code whose root frame holds such
// objects, message lists that post user commands to a recording handler,
// and whole control records read back through the control factory.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "foundation/CGRect.h"
#include "gamegui/CGUIItemInventory3.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGUIMessageArray.h"
#include "scene/IUserHandler.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/support/Counted.h"

namespace gameguitest {

using KV3::CGLevelObject;
using KV3::CGRect;
using KV3::CGVector3;
using kv3test::Held;

// A scene object of a chosen factory id: shown and enabled, a square of
// `size` centred on its position (its hit area), drawn as a filled square
// of its colour.
class CItem : public CGLevelObject {
public:
    CItem(const char16_t* name, int32_t clsid = 0, int32_t category = 2, float size = 20.0f)
        : CGLevelObject(clsid), m_strName(name), m_fSize(size) {
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;
        m_nInventoryCategory = category;
    }

    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    float GetZ() override { return m_vPos.z; }
    bool GetRect(CGRect& out, bool) override {
        const float half = m_fSize * 0.5f;
        out = {m_vPos.x - half, m_vPos.y - half, m_vPos.x + half, m_vPos.y + half, m_vPos.z};
        return true;
    }
    bool HitTest(float x, float y, float* z) override {
        CGRect rect;
        GetRect(rect, false);
        if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
        if (z) *z = m_vPos.z;
        return true;
    }
    bool Render(KV3::CGERenderer* renderer) override {
        ++m_nRenders;
        CGRect rect;
        GetRect(rect, false);
        renderer->ApplyTransforms();
        return renderer->DrawTexturedRect(nullptr, rect, m_dwColor, 0.0f, 0.0f, 0.0f, 0.0f);
    }

    KV3::CGString m_strName;
    CGVector3 m_vPos;
    float m_fSize;
    uint32_t m_dwColor = 0xFFFF0000u;
    int m_nRenders = 0;
};

// A user handler that ignores everything.
class CQuietUser final : public KV3::IUserHandler {
public:
    void HandleEvent(KV3::CGEvent*) override {}
    void OnHintInsideObject(CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override {}
    void OnExecPredicate(KV3::CGProduction*) override {}
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}
};

// A level whose root frame (the inventory frame) the tests fill; with
// `logic` it has a logic machine.
struct SLevel {
    explicit SLevel(bool logic = false) {
        level->SetRootFrame(root.get());
        if (logic) level->CreateLogicVM(&user);
    }
    ~SLevel() { level->CleanUp(nullptr); }

    // A new item added to the root frame (which holds it), then given the
    // inventory order (a control listening to the frame renumbers it).
    CItem* Add(const char16_t* name, int32_t category = 2, int32_t order = -1, int32_t clsid = 0) {
        auto* item = new CItem(name, clsid, category);
        root->AddChild(item);
        item->m_nInventoryOrder = order;
        item->Release();
        return item;
    }

    CQuietUser user;
    Held<KV3::CGLevel> level{new KV3::CGLevel()};
    Held<KV3::CGLevelFrame> root{new KV3::CGLevelFrame()};
};

// A list posting one Command with the user command `name` to the control
// ID "hud" (which the controls under test refuse, so it reaches the
// handler).
inline KV3::CGUIMessageArray* Posting(const char16_t* name) {
    auto* list = new KV3::CGUIMessageArray();
    auto* message = new KV3::CGUIMessage3CPI();
    message->m_Msg.m_nMsgID = KV3::GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = KV3::GUISysCmd_UserCommand;
    message->m_Msg.m_strCtrlID.Assign(u"hud");
    message->m_Msg.m_strUserCmdID.Assign(name);
    list->Add(message);
    message->Release();
    return list;
}

// An item inventory's OnChange, OnAddElem, OnDelElem and OnEmpty lists
// posting "change", "add", "del" and "empty".
inline void PostContentNames(KV3::CGUIItemInventory3& control) {
    control.m_pOnChangeCmdMsgArray.Adopt(Posting(u"change"));
    control.m_pOnAddElemCmdMsgArray.Adopt(Posting(u"add"));
    control.m_pOnDelElemCmdMsgArray.Adopt(Posting(u"del"));
    control.PeekOnEmptyMessages()->CopyFrom(Held<KV3::CGUIMessageArray>(Posting(u"empty")).get());
}

// The user commands the handler saw, in order, joined by blanks.
inline std::string Seen(const guitest::CRecordingHandler& handler) {
    std::string out;
    for (const guitest::SSeen& seen : handler.seen) {
        std::string name;
        for (char16_t unit : seen.userCmd) name += static_cast<char>(unit);
        out += (out.empty() ? "" : " ") + name;
    }
    return out;
}

}  // namespace gameguitest
