// Window files and GUI data blocks: a control record read as a window's
// children are (kind first), and a data block tree read through its
// factory as a saved game's window state is.
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIBlackBar3.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIMsgProxy3.h"
#include "gui/CGUIStatic3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/CGUIWnd3.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIHidePanel3.h"
#include "gui/CGUILever3.h"
#include "gui/CGUITabControl3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIMultiStrList3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIRangeCtrl3.h"
#include "gui/CGUIEditString3.h"
#include "gui/CGUIBalonMsg3.h"
#include "gui/CGUIBalonContainer3.h"
#include "gui/CGUIStrList3.h"
#include "gui/CGUIMovie3.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "effects/CGEffect.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUIEffect3.h"
#include "gui/CGUIPS3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/CGUILevel3.h"
#include "gui/CAnimBtnState.h"
#include "gui/CGUIAnimationButton3.h"
#include "effects/particles/CGeneralParticleSystem.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kGuiControl, kGuiDataBlock, kWindowFile, kGuiForms };

// What was read is written out, sorted, copied and saved as a block, so
// every part loaded is used; the tree is cleared, which breaks the links
// between parents and children.
void GuiUseControl(CGUIControl3* control) {
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    control->Write(&out);
    control->SortChildren(false);
    control->RecalcRect();
    std::unique_ptr<CGUIControlDataBlock> block(control->CreateDataBlock());
    control->ApplyDataBlock(block.get());
    if (CEditParams* copy = control->Clone()) {
        static_cast<CGUIControl3*>(copy)->Clear();
        copy->Release();
    }
    control->Clear();
}

// A window file read through the manager as the screens load them, then a
// frame of updates, its messages and a close.
bool ReadWindowFile(CGFile* file) {
    auto* manager = new CGUIManager3();
    manager->Init(nullptr, nullptr);
    CGUIWnd3* window = manager->ReadWindowFile(file, GUIWnd_ModalMode);
    const bool read = window != nullptr;
    if (window) {
        manager->Update(0.5f);
        manager->OnLButtonDown(10.0f, 10.0f, 0);
        manager->FlushMessageQueues();
        manager->CloseWindow(window);
        window->Release();
    }
    manager->CleanUp();
    manager->Release();
    return read;
}

bool ReadGui(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGuiForms);
    FuzzInputFile file(data, size);
    if (choice == kGuiDataBlock) {
        std::unique_ptr<CGUIControlDataBlock> block(CGUIControlDataBlock::ReadNew(file.get()));
        if (!block) return false;
        CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
        return block->Write(&out);
    }
    if (choice == kWindowFile) return ReadWindowFile(file.get());
    CGUIControl3* control = CGUIControl3::ReadChild(file.get(), nullptr, nullptr, nullptr);
    if (!control) return false;
    GuiUseControl(control);
    control->Release();
    return true;
}

// One control of each basic kind: a static text keeping its text in a
// data block, a black bar, a static without mesh, a command sender with a
// message on each list and a proxy with two receivers.
void AddKinds(CGUIWnd3* window) {
    auto* text = new CGUIStaticText3();
    text->SetID(u"text");
    text->m_strTextID.Assign(u"key");
    text->m_nGUICtrlFlags |= GUICtrl_SaveDataBlock;
    auto* bar = new CGUIBlackBar3();
    bar->m_nAnchor = CGUIBlackBar3::kAnchorBottom;
    auto* image = new CGUIStatic3();
    auto* sender = new CGUICmdSender3();
    for (CGUIMessageArray* list : {sender->PeekOnList(), sender->PeekOffList()}) {
        auto* message = new CGUIMessage3CPI();
        message->m_Msg.m_strCtrlID.Assign(u"wnd_sample\\text\\");
        message->m_Msg.m_nMsgID = GUIMsg_Command;
        message->m_Msg.m_nSysCmdID = GUISysCmd_Hide;
        list->Add(message);
        message->Release();
    }
    auto* proxy = new CGUIMsgProxy3();
    proxy->m_strRecieverID.Assign(u"wnd_sample\\text\\");
    proxy->AddReceiver(u"wnd_sample\\");
    proxy->AddReceiver(u"wnd_sample\\box\\");
    for (CGUIControl3* control : std::initializer_list<CGUIControl3*>{text, bar, image, sender, proxy}) {
        window->AddChild(control);
        control->Release();
    }
}

// Appends a Hide command for the path to the list.
void AddHide(CGUIMessageArray* list, const char16_t* path) {
    auto* message = new CGUIMessage3CPI();
    message->m_Msg.m_strCtrlID.Assign(path);
    message->m_Msg.m_nMsgID = GUIMsg_Command;
    message->m_Msg.m_nSysCmdID = GUISysCmd_Hide;
    list->Add(message);
    message->Release();
}

// One control of each button kind, each keeping its state in a data block:
// a button with a caption, a "GUI Button" channel holding a return channel
// and its three lists; a check box with a caption; a fill button with a
// caption and a channel; a lever of two positions; a tab control with a
// sheet and its tab button; a hide panel around a static text with its
// four lists.
void AddButtonKinds(CGUIWnd3* window) {
    auto* button = new CGUIButton3();
    CGUIStaticText3* caption = button->GetOrCreateStaticText();
    caption->m_strTextID.Assign(u"key");
    caption->Release();
    auto* channel = new CGGUIButtonChanelData();
    channel->m_pReturnChanelData.Adopt(new CGCmdStringChanelData());
    button->SetChanelCmd(channel);
    for (CGUIMessageArray* list : {button->PeekClickList(), button->PeekRestList(), button->PeekLeaveList()}) {
        AddHide(list, u"wnd_sample\\text\\");
    }
    auto* box = new CGUICheckBox3();
    box->GetOrCreateStaticText()->Release();
    AddHide(box->PeekCheckList(), u"wnd_sample\\text\\");
    auto* fill = new CGUIFillButton3();
    CEditParamValue on;
    on.SetBool(true);
    fill->SetProperty(u"blStaticText_enable", on);
    fill->SetChanelCmd(channel);
    channel->Release();
    auto* lever = new CGUILever3();
    for (int i = 0; i < 2; ++i) {
        auto* state = new CGUILeverState();
        AddHide(state->m_pOnCmdMsgArray.Peek(), u"wnd_sample\\text\\");
        lever->AddState(state);
        state->Release();
    }
    auto* tabs = new CGUITabControl3();
    auto* sheet = new CGUIContainer3();
    sheet->SetID(u"sheet");
    sheet->m_nGUICtrlFlags |= GUICtrl_Group;
    auto* tab = new CGUIButton3();
    tab->m_strUserCmdID.Assign(u"sheet");
    for (CGUIControl3* child : std::initializer_list<CGUIControl3*>{sheet, tab}) {
        tabs->AddChild(child);
        child->Release();
    }
    tabs->m_strActiveSheetName.Assign(u"sheet");
    auto* panel = new CGUIHidePanel3();
    auto* inside = new CGUIStaticText3();
    panel->AddChild(inside);
    inside->Release();
    for (CGUIMessageArray* list : {panel->PeekOnShowList(), panel->PeekOnHideList(), panel->PeekOnPreShowList(),
                                   panel->PeekOnPreHideList()}) {
        AddHide(list, u"wnd_sample\\text\\");
    }
    for (CGUIControl3* control : std::initializer_list<CGUIControl3*>{button, box, fill, lever, tabs, panel}) {
        control->m_nGUICtrlFlags |= GUICtrl_SaveDataBlock;
        window->AddChild(control);
        control->Release();
    }
}

// One control of each list, image and value kind: a string list with a
// selection, a multi-string list, a filled rect, a file image with its
// message list, a progress bar cut from an image, a slider with a label
// and an edit string.
void AddListKinds(CGUIWnd3* window) {
    auto* list = new CGUIStrList3();
    list->m_nFlags = CGUIStrList3::kShowNumbers | CGUIStrList3::kOnClickCmd;
    list->SetSelection(1);
    auto* pages = new CGUIMultiStrList3();
    pages->m_nStringMarginV = 4;
    auto* rect = new CGUIRect3();
    rect->m_blFillRect = true;
    auto* image = new CGUIFileImage3();
    image->m_strTexFilename.Assign(u"picture.png");
    AddHide(image->PeekCommandList(), u"wnd_sample\\text\\");
    auto* bar = new CGUIProgressBar3();
    bar->m_nFillMode = CGUIProgressBar3::kCenterToLR;
    bar->m_rcTexCoordInPixels[2] = 16;
    auto* slider = new CGUIRangeCtrl3();
    CEditParamValue on;
    on.SetBool(true);
    slider->SetProperty(u"blStaticText_enable", on);
    slider->m_strFontName.Assign(u"small.fnt");
    auto* edit = new CGUIEditString3();
    edit->m_nMaxChars = 12;
    edit->SetProperty(u"btn_create_balon", on);
    auto* balloon = new CGUIBalonMsg3();
    balloon->m_nAppendixType = CGUIBalonMsg3::kBottomLeft;
    balloon->m_blEnableAddCorner = true;
    auto* icon = new CGUIStaticText3();
    balloon->AddChild(icon);
    icon->Release();
    auto* framed = new CGUIBalonContainer3();
    framed->m_fMinWidth = 64;
    AddHide(framed->PeekCommandList(), u"wnd_sample\\text\\");
    auto* inside = new CGUIStaticText3();
    framed->AddChild(inside);
    inside->Release();
    for (CGUIControl3* control :
         std::initializer_list<CGUIControl3*>{list, pages, rect, image, bar, slider, edit, balloon, framed}) {
        window->AddChild(control);
        control->Release();
    }
}

// The controls hosting engine objects: an animation of two frames that
// reports its cycles to a list, an effect control holding a container
// effect, a particle rect with one template and a level control naming a
// level file that is not there, and an animation button with an over look.
void AddHostKinds(CGUIWnd3* window) {
    auto* anim = new CGUIAnim3();
    auto* frames = new CGSpriteAnimation();
    for (float delay : {0.1f, 0.2f}) {
        auto* frame = new CGSpriteAnimFrame();
        frame->m_fDelay = delay;
        frames->AddFrame(frame);
        frame->Release();
    }
    anim->SetAnimation(frames);
    frames->Release();
    anim->m_nGUIMsgEventsMask = CGUIAnim3::kEventEndOfCycle;
    AddHide(anim->PeekEndCycleList(), u"wnd_sample\\box\\");
    window->AddChild(anim);
    anim->Release();
    auto* effect = new CGUIEffect3();
    CGEffect* shown = CGEffect::CreateByKind(CGEffect::kKindContainer);
    effect->SetEffect(shown);
    shown->Release();
    AddHide(effect->PeekCompleteList(), u"wnd_sample\\box\\");
    window->AddChild(effect);
    effect->Release();
    auto* particles = new CGUIPSRect3();
    particles->m_rcArea = {0.0f, 0.0f, 40.0f, 20.0f, 0.0f};
    auto* entry = new CGUIPS3();
    auto* system = new CGeneralParticleSystem(nullptr);
    system->m_Params.m_nParticlesCount = 2;
    entry->SetSystem(system);
    system->Release();
    entry->m_vPos = {0.5f, 0.5f, 0.0f};
    particles->AddTemplate(entry);
    entry->Release();
    window->AddChild(particles);
    particles->Release();
    auto* level = new CGUILevel3();
    level->m_rcArea = {0.0f, 0.0f, 64.0f, 32.0f, 0.0f};
    level->m_strFileName.Assign(u"absent.lvl");
    level->m_fForcedTime = 0.5f;
    window->AddChild(level);
    level->Release();
    auto* button = new CGUIAnimationButton3();
    auto* look = new CGSpriteAnimation();
    auto* frame = new CGSpriteAnimFrame();
    frame->m_fDelay = 0.1f;
    look->AddFrame(frame);
    frame->Release();
    button->PeekState(CGUIAnimationButton3::kOver)->SetAnimation(look);
    button->PeekState(CGUIAnimationButton3::kOver)->m_blUseReverse = true;
    look->Release();
    AddHide(button->PeekClickList(), u"wnd_sample\\box\\");
    window->AddChild(button);
    button->Release();
}

// A movie control letterboxed and looping; its movie file is named but not
// there.
void AddMovieKind(CGUIWnd3* window) {
    auto* movie = new CGUIMovie3();
    movie->m_strFilename.Assign(u"intro.vs");
    movie->m_dwMovieFlags = CGUIMovie3::kLoop | CGUIMovie3::kKeepAspect;
    movie->m_nAligmentType = GUIAlignType_Parent;
    movie->SetArea(CGRect{0, 0, 1366, 1000, 0});
    window->AddChild(movie);
    movie->Release();
}

// A window with a child, a nested container with a child of its own and a
// sound palette, flagged so that its state is kept in a data block.
CGUIWnd3* SampleWindow() {
    auto* window = new CGUIWnd3();
    window->SetID(u"wnd_sample");
    window->m_nGUIWndFlags = 0x3;
    window->EnableSoundPalette(true);
    window->CreateMessageQueue();
    auto* box = new CGUIContainer3();
    box->SetID(u"box");
    box->m_nGUICtrlFlags |= GUICtrl_SaveDataBlock;
    box->m_nAligmentType = GUIAlignType_Parent;
    box->m_nCtrlAligmentFlags = GUIAlign_MoveHLeft | GUIAlign_SizeVBottom;
    auto* inner = new CGUIContainer3();
    inner->SetID(u"inner");
    inner->m_nGUICtrlFlags |= GUICtrl_SaveDataBlock;
    box->AddChild(inner);
    inner->Release();
    window->AddChild(box);
    box->Release();
    AddKinds(window);
    AddButtonKinds(window);
    AddListKinds(window);
    AddHostKinds(window);
    AddMovieKind(window);
    return window;
}

// The window record and its data block tree, plain and scrambled, and a
// bare container record.
void WriteGuiSeeds(Seeds& seeds) {
    CGUIWnd3* window = SampleWindow();
    std::unique_ptr<CGUIControlDataBlock> block(window->CreateDataBlock());
    auto* bare = new CGUIContainer3();
    for (bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(kGuiControl, WrittenBytes([&](CGFile& f) { window->Write(&f); }, scrambled)));
        seeds.push_back(WithChoice(kGuiControl, WrittenBytes([&](CGFile& f) { bare->Write(&f); }, scrambled)));
        seeds.push_back(WithChoice(kGuiDataBlock, WrittenBytes([&](CGFile& f) { block->Write(&f); }, scrambled)));
        seeds.push_back(WithChoice(kWindowFile, WrittenBytes([&](CGFile& f) { window->Write(&f); }, scrambled)));
    }
    bare->Release();
    window->Clear();
    window->Release();
}

}  // namespace

FuzzTarget GuiTarget() { return {"gui_windows", ReadGui, WriteGuiSeeds}; }

}  // namespace KV3::fuzz
