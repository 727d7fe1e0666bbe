#pragma once
// Helpers of the button-kind tests: quads as drawable geometries built
// without a renderer, messages, the field values of button records written
// by hand, a window in a manager over a recording level, and record bytes
// read back as a window file reads them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIManager3.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "tests/gui/GuiManagerTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace guitest {

// A drawable quad {l, t, r, b} (count 1), its mesh holding a material.
inline KV3::CGExpSimpleGeometryR* Quad(KV3::CGERenderer* renderer, float l, float t, float r, float b) {
    kv3test::Counted<KV3::CGSimpleExpMaterial> material(new KV3::CGSimpleExpMaterial());
    material->m_pTexDiffuse.Assign(u"diffuse.png");
    kv3test::Counted<KV3::TVFG> mesh(new KV3::TVFG());
    kv3test::AppendQuad(*mesh, l, t, r, b, 0xFFFFFFFFu);
    mesh->SetMaterial(material.get());
    kv3test::Counted<KV3::CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
    return KV3::CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer, true);
}

// A Command message for the control at the path (count 1).
inline KV3::CGUIMessage3CPI* CommandFor(const char16_t* path, int32_t sysCmd, const char16_t* userCmd = nullptr) {
    auto* message = new KV3::CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(path);
    message->m_Msg.m_nMsgID = KV3::GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = sysCmd;
    message->m_Msg.m_strUserCmdID.Assign(userCmd);
    return message;
}

inline void AddCommand(KV3::CGUIMessageArray* list, const char16_t* path, int32_t sysCmd,
                       const char16_t* userCmd = nullptr) {
    kv3test::Counted<KV3::CGUIMessage3CPI> message(CommandFor(path, sysCmd, userCmd));
    list->Add(message.get());
}

// A "Command String" channel with its two texts (count 1).
inline KV3::CGCmdStringChanelData* CmdString(const char16_t* first, const char16_t* second) {
    auto* channel = new KV3::CGCmdStringChanelData();
    channel->m_strCmd.Assign(first);
    channel->m_strCmd2.Assign(second);
    return channel;
}

// Reads a whole control record (kind first) with the renderer, as a window
// file is read; a scrambled file is recognised by its header.
inline KV3::CGUIControl3* ReadWith(const std::vector<uint8_t>& bytes, KV3::CGERenderer* renderer) {
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    KV3::testing_support::RecordKitFill(file, bytes, bytes.size());
    file.CheckHeader();
    return KV3::CGUIControl3::ReadChild(&file, nullptr, renderer, nullptr);
}

// The values the button records written by hand give their fields, each
// unlike the field's default, and the head every version of a button part
// begins with.
struct ButtonRecordValues {
    uint32_t color = 0xFF112233u;
    bool yes = true;
    bool no = false;
    KV3::CGRect area{1, 2, 3, 4, 5};
    int32_t absent = 0;
    int32_t sysCmd = 9;
    float delay = 0.25f;
    float speed = 3.0f;
    KV3::CGVector2 delta{6, 7};
    KV3::CGString text{u"text"};

    // The version, the four text colours, the active-area flag and the area.
    void WriteHead(KV3::CRecordTransfer& t) {
        EXPECT_TRUE(t.Version());
        for (int i = 0; i < 4; ++i) t.UInt32(color);
        t.Bool(yes) && t.Components(area);
    }
};

// A window "wnd" in a manager over a recording level, with a renderer for
// the geometries; a handler on the window records what climbs to it.
class ButtonWindowTest : public kv3test::MaterialTest {
protected:
    void SetUp() override {
        MaterialTest::SetUp();
        gui->Init(nullptr, renderer.get());
        gui->SetLevelLink(level.get());
        window.reset(new KV3::CGUIWnd3());
        window->SetID(u"wnd");
        gui->AddWindow(window.get());
        handler.Attach(window.get());
    }
    void TearDown() override {
        handler.Detach();
        gui->CleanUp();
        window.reset();
        MaterialTest::TearDown();
    }

    KV3::CGExpSimpleGeometryR* Quad(float l, float t, float r, float b) {
        return guitest::Quad(renderer.get(), l, t, r, b);
    }

    // How many messages `msgID` of the control `ctrlID` the handler saw.
    int SeenFrom(int32_t msgID, const std::u16string& ctrlID) const {
        int count = 0;
        for (const SSeen& s : handler.seen) count += s.msgID == msgID && s.ctrlID == ctrlID;
        return count;
    }

    // How many messages with the user command `userCmd` the handler has seen
    // once the manager has run one update.
    int UserCommandsAfterUpdate(const std::u16string& userCmd) {
        gui->Update(0.0f);
        int count = 0;
        for (const SSeen& s : handler.seen) count += s.userCmd == userCmd;
        return count;
    }

    // "msgID/sysCmd/ctrlID/userCmd/flags" of each message the handler saw.
    std::vector<std::string> Seen() const {
        std::vector<std::string> out;
        for (const SSeen& s : handler.seen) {
            std::string id;
            for (char16_t unit : s.ctrlID) id += static_cast<char>(unit);
            std::string user;
            for (char16_t unit : s.userCmd) user += static_cast<char>(unit);
            out.push_back(std::to_string(s.msgID) + "/" + std::to_string(s.sysCmd) + "/" + id + "/" + user + "/" +
                          std::to_string(s.flags));
        }
        return out;
    }

    kv3test::Counted<KV3::CGUIManager3> gui{new KV3::CGUIManager3()};
    kv3test::Counted<CFakeLevel> level{new CFakeLevel()};
    kv3test::Counted<KV3::CGUIWnd3> window;
    CRecordingHandler handler;
};

}  // namespace guitest
