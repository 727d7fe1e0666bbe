// The game GUI controls: an inventory bar, a hidden-object list or a target
// list read from a window record (kind first) and run against a small level
// (root frame items, text lines and targets, a line replaced during the
// search); and their data blocks.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "gamegui/CGUIISpyList3.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/CGUITargetList3.h"
#include "gamegui/CGUICharacterBox3.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gamegui/CGUIMap3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "gui/CGUIContainer3.h"
#include "render/CGExpSimpleGeometryR.h"
#include "gui/CGUIPSRect3.h"
#include "objects/CGTextStringLevelObject.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGTargetString.h"
#include "scene/CGUIMessageArray.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kControl, kDataBlock, kGameGuiForms };

// A level whose root frame holds three text lines (two in category 1, one
// of category 2) and which lists two targets.
CGLevel* SampleLevel() {
    auto* level = new CGLevel();
    auto* root = new CGLevelFrame();
    level->SetRootFrame(root);
    const int32_t categories[] = {1, 1, 2};
    for (int32_t i = 0; i < 3; ++i) {
        auto* line = new CGTextStringLevelObject();
        line->SetName(i == 0 ? u"key" : i == 1 ? u"ring" : u"bag");
        line->m_nInventoryCategory = categories[i];
        line->m_nFlags |= EGLevObjFlags_Visible;
        line->m_nInventoryOrder = i * 100;
        root->AddChild(line);
        line->Release();
    }
    root->Release();
    for (const char16_t* id : {u"t1", u"t2"}) {
        auto* target = new CGTargetString(id);
        target->m_strText.Assign(u"Find it");
        level->AddTargetString(target, true);
        target->Release();
    }
    return level;
}

// A line of the list replaced during the search, as the logic machine
// tells the listeners, at a place in view and far out to either side (a
// level's record places its lines anywhere finite).
void ReplaceLine(CGLevelFrame* root) {
    auto* line = new CGTextStringLevelObject();
    line->SetName(u"found");
    line->m_nInventoryCategory = 1;
    line->m_nFlags |= EGLevObjFlags_Visible;
    for (float x : {30.0f, 1e30f, -1e30f}) {
        line->SetPosition({x, 500.0f, 0.0f});
        root->NotifyCmdListeners(EGInvCmd_TextObjectReplaced, line);
    }
    line->Release();
}

// The control bound to the level, laid out, updated, its place query and
// commands answered (a replaced line among them), written out and copied;
// then let go of again.
void UseControl(CGUIControl3* control) {
    CGLevel* level = SampleLevel();
    CGLevelFrame* root = level->GetRootFrame();
    control->AttachLevel(root);
    control->RecalcRect();
    control->Update(0.5f);
    CGInvPlaceQuery query;
    query.m_nCategory = 2;
    root->NotifyCmdListeners(EGInvCmd_PlaceObject, &query);
    root->NotifyCmdListeners(EGInvCmd_Arrange, nullptr);
    ReplaceLine(root);
    control->OnMouseMove(10.0f, 10.0f, 0);
    control->OnLButtonDown(10.0f, 10.0f, 1);
    if (auto* map = dynamic_cast<CGUIInteractiveMap3*>(control)) map->UpdateFromLevel(level, u'*', true, false);
    control->OnLButtonUp(10.0f, 10.0f, 1);
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    control->Write(&out);
    std::unique_ptr<CGUIControlDataBlock> block(control->CreateDataBlock());
    control->ApplyDataBlock(block.get());
    if (CEditParams* copy = control->Clone()) {
        static_cast<CGUIControl3*>(copy)->Clear();
        copy->Release();
    }
    control->AttachLevel(nullptr);
    control->Clear();
    root->Release();
    level->CleanUp(nullptr);
    level->Release();
}

bool ReadGameGui(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGameGuiForms);
    FuzzInputFile file(data, size);
    if (choice == kDataBlock) {
        std::unique_ptr<CGUIControlDataBlock> block(CGUIControlDataBlock::ReadNew(file.get()));
        if (!block) return false;
        CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
        return block->Write(&out);
    }
    CGUIControl3* control = CGUIControl3::ReadChild(file.get(), nullptr, nullptr, nullptr);
    if (!control) return false;
    UseControl(control);
    control->Release();
    return true;
}

// A list posting one Hide to a path.
CGUIMessageArray* HideList() {
    auto* list = new CGUIMessageArray();
    auto* message = new CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(u"wnd_sample\\text\\");
    message->m_Msg.m_nMsgID = GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = GUISysCmd_Hide;
    list->Add(message);
    message->Release();
    return list;
}

// A character box with names, a silhouette inventory, a placeable
// inventory with places, an interactive map with a location on the sample
// level's root and a map view with a location in its container.
void WriteMapSeeds(Seeds& seeds) {
    auto* box = new CGUICharacterBox3();
    box->m_rcArea = {0.0f, 0.0f, 50.0f, 50.0f, 0.0f};
    box->m_nInventoryCategory = 1;
    box->AddObjectID(u"key");
    box->AddObjectID(nullptr);
    box->m_pOnChangeCmdMsgArray.Adopt(HideList());
    auto* silhouette = new CGUISilhouetteInventory3();
    silhouette->m_rcArea = {0.0f, 0.0f, 60.0f, 40.0f, 0.0f};
    silhouette->m_nInventoryCategory = 1;
    silhouette->SetLayoutMode(CGUISilhouetteInventory3::kLayoutPages);
    auto* placeable = new CGUIPlaceableInventory3();
    placeable->m_rcArea = {0.0f, 0.0f, 100.0f, 40.0f, 0.0f};
    placeable->m_nInventoryCategory = 1;
    placeable->m_blSortByElementPositionId = true;
    placeable->AddElement(-20.0f, 0.0f, u"ring");
    placeable->AddElement(20.0f, 0.0f, u"key");
    placeable->m_pOnAddElemCmdMsgArray.Adopt(HideList());
    auto* interactive = new CGUIInteractiveMap3();
    auto* location = new CGExpSimpleGeometryR();
    location->SetName(u"*");
    interactive->AddLocation(location);
    location->Release();
    interactive->m_strLocPrefix.Assign(u"loc");
    interactive->m_pOnCmdMsgArray.Adopt(HideList());
    auto* map = new CGUIMap3();
    map->m_rcMapDrawRect = {0.0f, 0.0f, 100.0f, 100.0f, 0.0f};
    auto* spot = new CGUIContainer3();
    spot->SetID(u"spot");
    map->PeekLocations()->AddChild(spot);
    spot->Release();
    for (CGUIControl3* control : std::initializer_list<CGUIControl3*>{box, silhouette, placeable, interactive, map}) {
        seeds.push_back(WithChoice(kControl, WrittenBytes([&](CGFile& f) { control->Write(&f); })));
        control->Clear();
        control->Release();
    }
}

// A bar of category 2 with a particle rect and its scroll lists, a list of
// text lines with OnChange and OnEmpty lists, and a target list fitting its
// rectangle with every list.
void WriteGameGuiSeeds(Seeds& seeds) {
    auto* bar = new CGUIInventory3();
    bar->m_rcArea = {0.0f, 0.0f, 200.0f, 40.0f, 0.0f};
    bar->m_nInventoryCategory = 2;
    bar->EnablePSRect(true);
    bar->m_pOnChangeCmdMsgArray.Adopt(HideList());
    bar->m_pOnScrollRight_Enable_CmdMsgArray.Adopt(HideList());
    auto* spy = new CGUIISpyList3();
    spy->m_rcArea = {0.0f, 0.0f, 200.0f, 60.0f, 0.0f};
    spy->m_pOnChangeCmdMsgArray.Adopt(HideList());
    spy->PeekOnEmptyMessages()->CopyFrom(spy->m_pOnChangeCmdMsgArray.Peek());
    auto* targets = new CGUITargetList3();
    targets->m_rcArea = {0.0f, 0.0f, 150.0f, 60.0f, 0.0f};
    targets->m_blFixedRect = false;
    targets->m_fMaxWidth = 200.0f;
    targets->m_nMaxStringCount = 3;
    targets->m_pOnNewTargetMsgArray.Adopt(HideList());
    for (CGUIControl3* control : std::initializer_list<CGUIControl3*>{bar, spy, targets}) {
        for (bool scrambled : {false, true}) {
            seeds.push_back(WithChoice(kControl, WrittenBytes([&](CGFile& f) { control->Write(&f); }, scrambled)));
        }
        std::unique_ptr<CGUIControlDataBlock> block(control->CreateDataBlock());
        seeds.push_back(WithChoice(kDataBlock, WrittenBytes([&](CGFile& f) { block->Write(&f); })));
        control->Clear();
        control->Release();
    }
    WriteMapSeeds(seeds);
}

}  // namespace

FuzzTarget GameGuiTarget() { return {"gamegui_controls", ReadGameGui, WriteGameGuiSeeds}; }

}  // namespace KV3::fuzz
