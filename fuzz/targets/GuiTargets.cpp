// Window files and GUI data blocks: a control record read as a window's
// children are (kind first), and a data block tree read through its
// factory as a saved game's window state is.
#include <cstdint>
#include <memory>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/CGUIWnd3.h"

namespace KV3::fuzz {
namespace {

enum : uint8_t { kControl, kDataBlock, kGuiForms };

// What was read is written out, sorted, copied and saved as a block, so
// every part loaded is used; the tree is cleared, which breaks the links
// between parents and children.
void UseControl(CGUIControl3* control) {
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

bool ReadGui(const uint8_t* data, size_t size) {
    const uint32_t choice = TakeChoice(data, size, kGuiForms);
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
    return window;
}

// The window record and its data block tree, plain and scrambled, and a
// bare container record.
void WriteGuiSeeds(Seeds& seeds) {
    CGUIWnd3* window = SampleWindow();
    std::unique_ptr<CGUIControlDataBlock> block(window->CreateDataBlock());
    auto* bare = new CGUIContainer3();
    for (bool scrambled : {false, true}) {
        seeds.push_back(WithChoice(kControl, WrittenBytes([&](CGFile& f) { window->Write(&f); }, scrambled)));
        seeds.push_back(WithChoice(kControl, WrittenBytes([&](CGFile& f) { bare->Write(&f); }, scrambled)));
        seeds.push_back(WithChoice(kDataBlock, WrittenBytes([&](CGFile& f) { block->Write(&f); }, scrambled)));
    }
    bare->Release();
    window->Clear();
    window->Release();
}

}  // namespace

FuzzTarget GuiTarget() { return {"gui_windows", ReadGui, WriteGuiSeeds}; }

}  // namespace KV3::fuzz
