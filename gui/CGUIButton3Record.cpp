// The button's record, copies and data block.
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

bool CGUIButton3::TransferCollisions(CRecordTransfer& t, CGERenderer* renderer) {
    int32_t count = m_arrCollisGeom.GetCount();
    CGRefArray<CGExpSimpleGeometryR> read{8};
    const bool ok = t.List(count, kMinGeometryBytes, [&](int32_t i) {
        // Each geometry record stands alone, without a present flag.
        if (t.IsWriting()) return t.Check(m_arrCollisGeom.GetItems()[i]->SaveAsExpGeometry(&t.File()));
        CGCountedRef<CGExpSimpleGeometryR> geometry;
        geometry.Adopt(CGExpSimpleGeometryR::ReadFromStream(&t.File(), renderer, true));
        return geometry && read.Add(geometry.Peek());
    });
    if (!ok || t.IsWriting()) return ok;
    m_arrCollisGeom.RemoveAll();
    for (CGExpSimpleGeometryR* geometry : read) m_arrCollisGeom.Add(geometry);
    return true;
}

bool CGUIButton3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    if (!(t.Version() && t.UInt32(m_dwTextColorN) && t.UInt32(m_dwTextColorMO) && t.UInt32(m_dwTextColorMC) &&
          t.UInt32(m_dwTextColorDis) && t.Bool(m_blActiveAreaEnable) && t.Components(m_rcActiveArea))) {
        return false;
    }
    if (t.From(2) && !(t.Int32(m_nSysCmdID) && t.String(m_strUserCmdID))) return false;
    if (t.From(3) && !(t.String(m_strChanelID) && GUIParts_Channel(t, m_pChanelCmd))) return false;
    for (auto& geometry : m_pGeometry) {
        if (!GUIParts_Geometry(t, geometry, renderer)) return false;
    }
    if (!GUIParts_Caption(t, m_pStaticText, this, renderer, sound)) return false;
    if (t.From(4) && !GUIParts_Messages(t, m_pOnCmdMsgArray)) return false;
    if (t.From(5) && !(t.Bool(m_blEnableFadeMouseOver) && t.Float(m_fFadeMouseOverTime))) return false;
    if (t.From(6) && !t.Bool(m_blOnlyActiveAreaCollision)) return false;
    if (t.From(7) && !(t.Float(m_fOnMouseOverExecCmdDelay) && GUIParts_Messages(t, m_pOnMouseOverCmdMsgArray))) {
        return false;
    }
    if (t.From(9) && !GUIParts_Messages(t, m_pOnMouseLeaveCmdMsgArray)) return false;
    if (t.From(8) && !t.Float(m_fDA)) return false;
    if (t.From(16)) {
        for (CGVector2& delta : m_vTxtDelta) {
            if (!t.Components(delta)) return false;
        }
    }
    if (t.From(17) && !t.Bool(m_blCommandToOnLBtnDown)) return false;
    if (t.From(18) && !t.String(m_strLevelSysCmdID)) return false;
    if (t.From(19) && !t.Bool(m_blPlayOnOverDefaultSound)) return false;
    if (t.From(21) && !t.String(m_strOnMouseMoveSnd)) return false;
    return !t.From(20) || TransferCollisions(t, renderer);
}

bool CGUIButton3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, nullptr);
}

bool CGUIButton3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t, renderer, sound);
}

// ---- Copies ----

void CGUIButton3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* button = dynamic_cast<CGUIButton3*>(other);
    if (!button) return;
    m_blActiveAreaEnable = button->m_blActiveAreaEnable;
    m_blOnlyActiveAreaCollision = button->m_blOnlyActiveAreaCollision;
    m_rcActiveArea = button->m_rcActiveArea;
    m_blDrawActiveRect = button->m_blDrawActiveRect;
    m_dwTextColorN = button->m_dwTextColorN;
    m_dwTextColorMO = button->m_dwTextColorMO;
    m_dwTextColorMC = button->m_dwTextColorMC;
    m_dwTextColorDis = button->m_dwTextColorDis;
    for (int32_t i = 0; i < kStates; ++i) {
        m_vTxtDelta[i] = button->m_vTxtDelta[i];
        m_pGeometry[i].Assign(button->m_pGeometry[i].Peek());
    }
    for (CGExpSimpleGeometryR* geometry : button->m_arrCollisGeom) m_arrCollisGeom.Add(geometry);
    m_blBlinkMode = button->m_blBlinkMode;
    m_fBlinkAlpha = button->m_fBlinkAlpha;
    m_fDA = button->m_fDA;
    m_blEnableFadeMouseOver = button->m_blEnableFadeMouseOver;
    m_fFadeMouseOverTime = button->m_fFadeMouseOverTime;
    m_fFadeMouseOverLeft = button->m_fFadeMouseOverLeft;
    m_strLevelSysCmdID.Assign(button->m_strLevelSysCmdID);
    m_nSysCmdID = button->m_nSysCmdID;
    m_strUserCmdID.Assign(button->m_strUserCmdID);
    m_strChanelID.Assign(button->m_strChanelID);
    m_fOnMouseOverExecCmdDelay = button->m_fOnMouseOverExecCmdDelay;
    m_blCommandToOnLBtnDown = button->m_blCommandToOnLBtnDown;
    m_blPlayOnOverDefaultSound = button->m_blPlayOnOverDefaultSound;
    m_strOnMouseMoveSnd.Assign(button->m_strOnMouseMoveSnd);
    GUIParts_CopyCaption(m_pStaticText, button->m_pStaticText.Peek(), this);
    GUIParts_CopyChannel(m_pChanelCmd, button->m_pChanelCmd.Peek());
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(button->m_pOnCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnMouseOverCmdMsgArray).CopyFrom(button->m_pOnMouseOverCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnMouseLeaveCmdMsgArray).CopyFrom(button->m_pOnMouseLeaveCmdMsgArray.Peek());
}

// ---- Data block ----

CGUIControlDataBlock* CGUIButton3::CreateDataBlock() {
    auto* block = new CGUIButtonDataBlock();
    FillDataBlock(block);
    return block;
}

bool CGUIButton3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::FillDataBlock(block)) return false;
    if (block->GetType() != GUIBlock_Button) return true;
    if (auto* own = dynamic_cast<CGUIButtonDataBlock*>(block)) own->m_pChanelCmd.Assign(m_pChanelCmd.Peek());
    return true;
}

bool CGUIButton3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::ApplyDataBlock(block)) return false;
    if (block->GetType() != GUIBlock_Button) return true;
    auto* own = dynamic_cast<CGUIButtonDataBlock*>(block);
    if (own && own->m_pChanelCmd) SetChanelCmd(own->m_pChanelCmd.Peek());
    return true;
}

CGUIButtonDataBlock::CGUIButtonDataBlock() : CGUIControlDataBlock(GUIBlock_Button) {}

CGUIButtonDataBlock::~CGUIButtonDataBlock() = default;

bool CGUIButtonDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    return t.Version() && GUIParts_Channel(t, m_pChanelCmd);
}

bool CGUIButtonDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && GUIParts_Channel(t, m_pChanelCmd);
}

}  // namespace KV3
