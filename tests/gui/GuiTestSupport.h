#pragma once
// Helpers of the GUI tests: a leaf control standing in for the game GUI's
// kinds (the registration table's place for them), a data block of its own,
// a handler that records what reaches it, and window records written with
// the engine's writers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGMemFile.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIControlDataBlock.h"
#include "gui/CGUICtrlHandler3.h"
#include "gui/CGUIWnd3.h"
#include "scene/CGUIMessageArray.h"
#include "tests/support/Counted.h"
#include "tests/support/RecordKit.h"

namespace guitest {

using KV3::CGRect;
using KV3::CGUIControl3;
using KV3::CGUIMessage3;

// The game GUI's first control kind number, filled here by a stand-in.
constexpr int32_t kPanelKind = KV3::GUIKind_Inventory;
// The game GUI's first data block type, filled here by a stand-in.
constexpr int32_t kPanelBlockType = KV3::GUIBlock_Inventory;

// A leaf control with a rect of its own: hit inside the rect (in its local
// space), its bounds the rect carried through its transform. Its record part
// is int32 version 1 and the rect.
class CTestPanel : public CGUIControl3 {
public:
    static constexpr int32_t kClassID = 0x711;

    CTestPanel() : CGUIControl3(kPanelKind) {
        m_strID.Assign(u"panel_");
        m_nGUICtrlFlags = KV3::GUICtrl_Visible | KV3::GUICtrl_WantUI;
    }

    int32_t GetClassID() override { return kClassID; }
    CTestPanel* Clone() override {
        auto* copy = new CTestPanel();
        copy->CopyFrom(this);
        return copy;
    }
    void CopyFrom(CGUIControl3* other) override {
        CGUIControl3::CopyFrom(other);
        if (auto* panel = dynamic_cast<CTestPanel*>(other)) m_rcArea = panel->m_rcArea;
    }
    bool Write(KV3::CGFile* file) override {
        if (!CGUIControl3::Write(file)) return false;
        KV3::CRecordTransfer t = KV3::CRecordTransfer::Writer(*file, 1);
        return t.Version() && t.Rect(m_rcArea);
    }
    bool Read(KV3::CGFile* file, KV3::CGERenderer* renderer, KV3::CGSndManager* sound) override {
        if (!CGUIControl3::Read(file, renderer, sound)) return false;
        KV3::CRecordTransfer t = KV3::CRecordTransfer::Reader(*file);
        return t.Version() && t.Rect(m_rcArea);
    }
    bool HitTest(float x, float y, float* depth, bool visibleOnly) override {
        if (visibleOnly && !(m_nGUICtrlFlags & KV3::GUICtrl_Visible)) return false;
        const KV3::CGVector2 p = PointToContent(x, y);
        if (p.x < m_rcArea.left || p.x > m_rcArea.right || p.y < m_rcArea.top || p.y > m_rcArea.bottom) return false;
        if (depth) *depth = m_vPos.z;
        return true;
    }
    bool GetRect(CGRect& out, bool world) override {
        KV3::CGMatrix transform;
        if (world) {
            GetWorldTransform(transform);
        } else {
            GetLocalTransform(transform);
        }
        CGRect::TransformBoundsKeepZ(out, m_rcArea, transform);
        return true;
    }
    bool SetText(const char16_t* text) override {
        m_strText.Assign(text);
        return true;
    }
    const char16_t* GetText() override { return m_strText.GetText(); }
    bool CanTakeFocus() override { return m_blFocusable; }
    void SetFocus() override { ++m_nFocusGains; }
    void KillFocus() override { ++m_nFocusLosses; }

    CGRect m_rcArea{0.0f, 0.0f, 10.0f, 10.0f, 0.0f};
    KV3::CGString m_strText;
    bool m_blFocusable = false;
    int m_nFocusGains = 0;
    int m_nFocusLosses = 0;
};

// A data block with a field of its own after the base part.
class CTestPanelBlock : public KV3::CGUIControlDataBlock {
public:
    CTestPanelBlock() : KV3::CGUIControlDataBlock(kPanelBlockType) {}
    bool Write(KV3::CGFile* file) override {
        if (!CGUIControlDataBlock::Write(file)) return false;
        KV3::CRecordTransfer t = KV3::CRecordTransfer::Writer(*file, 1);
        return t.Version() && t.Int32(m_nValue);
    }
    bool Read(KV3::CGFile* file) override {
        if (!CGUIControlDataBlock::Read(file)) return false;
        KV3::CRecordTransfer t = KV3::CRecordTransfer::Reader(*file);
        return t.Version() && t.Int32(m_nValue);
    }
    int32_t m_nValue = 0;
};

// Registers the stand-ins where the game GUI library registers its kinds.
inline void RegisterStandIns() {
    CGUIControl3::Kinds().Add<CTestPanel>(kPanelKind, CGUIControl3::GetKindName(kPanelKind));
    KV3::CGUIControlDataBlock::Kinds().Add<CTestPanelBlock>(kPanelBlockType, u"CTestPanelBlock");
}

// A message as the handler saw it.
struct SSeen {
    int32_t msgID;
    int32_t sysCmd;
    int32_t flags;
    std::u16string ctrlID;
    std::u16string userCmd;
};

// Records every call that reaches it; OnMessage answers `answer`.
class CRecordingHandler : public KV3::CGUICtrlHandler3 {
public:
    int32_t OnMessage(const CGUIMessage3& message) override {
        seen.push_back({message.m_nMsgID, message.m_nSysCmdID, message.m_nFlags, message.m_strCtrlID.GetText(),
                        message.m_strUserCmdID.GetText()});
        return answer;
    }
    int32_t OnUpdate(float seconds) override {
        updated += seconds;
        return 0;
    }
    void OnTransitionDone(int32_t code) override { transitions.push_back(code); }
    void OnStringsChanged() override { ++stringsChanged; }
    void OnRenderOverlay(KV3::CGERenderer*) override { ++overlays; }

    int32_t answer = 0;
    std::vector<SSeen> seen;
    std::vector<int32_t> transitions;
    float updated = 0.0f;
    int stringsChanged = 0;
    int overlays = 0;
};

// A panel at (x, y, z) with the area {0, 0, w, h}, owned by the caller.
inline CTestPanel* NewPanel(const char16_t* id, float x, float y, float z, float w = 10.0f, float h = 10.0f) {
    auto* panel = new CTestPanel();
    panel->SetID(id);
    panel->m_vPos = {x, y, z};
    panel->m_rcArea = {0.0f, 0.0f, w, h, 0.0f};
    return panel;
}

// Adds a new child to a container and returns it without a reference of
// the caller's.
template <class T>
T* Adopt(KV3::CGUIControl3* container, T* child) {
    container->AddChild(child);
    child->Release();
    return child;
}

// The bytes of a control's whole record, plain or scrambled behind the
// file header.
inline std::vector<uint8_t> RecordOf(CGUIControl3* control, bool scrambled = false) {
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    if (scrambled) {
        file.WriteHeader();
        file.SetScrambled(true);
    }
    if (!control->Write(&file)) return {};
    return KV3::testing_support::RecordKitBytes(file);
}

// A record of a `Control` kind written by hand: the base part of a bare one
// as `Base` writes it, then the kind's own part, which `fields` writes
// through a writer of `version`; the bytes of both.
template <class Control, class Base = CGUIControl3, class Fields>
std::vector<uint8_t> HandWrittenRecord(int32_t version, Fields&& fields) {
    kv3test::CountedTree<Control> bare(new Control());
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    bare->Base::Write(&file);
    KV3::CRecordTransfer t = KV3::CRecordTransfer::Writer(file, version);
    fields(t);
    return KV3::testing_support::RecordKitBytes(file);
}

// Reads a whole control record (kind first) from the bytes as a window file
// is read: a scrambled file is recognised by its header.
inline CGUIControl3* ReadRecord(const std::vector<uint8_t>& bytes, CGUIControl3* parent = nullptr) {
    KV3::CGMemFile file(256, KV3::testing_support::kRecordKitAccess);
    KV3::testing_support::RecordKitFill(file, bytes, bytes.size());
    file.CheckHeader();
    return CGUIControl3::ReadChild(&file, parent, nullptr, nullptr);
}

// How often the needle occurs in the text (log lines name their reader).
inline size_t CountOf(const std::string& text, const std::string& needle) {
    size_t count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
}

inline std::u16string Text(const char16_t* text) { return text ? std::u16string(text) : std::u16string(u"(null)"); }

}  // namespace guitest
