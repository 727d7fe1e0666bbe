// The black-bar template: a channel-data event that carries a message.
#include "objects/CGSendMsgToBlackBarLevelObject.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "objects/SecondStateStream.h"
#include "scene/CGChanelData.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// The row is given this getter and no setter, so the event can be opened and edited in place but
// not exchanged for another.
bool GetEvent(CGSendMsgToBlackBarLevelObject& o, CEditParamValue& value) {
    value.SetObjectRef(o.m_pChanelData.Peek());
    return true;
}

}  // namespace

CGSendMsgToBlackBarLevelObject::CGSendMsgToBlackBarLevelObject() : CGLevelObject(EGLevObjCLSID_SendMsgToBlackBar) {
    // Both flag words are assigned, not combined, so whatever the base constructor put there is
    // gone and Enable is the sole bit.
    m_nFlags = EGLevObjFlags_Enable;
    m_nAvailableFlags = EGLevObjFlags_Enable;
    m_nInventoryCategory = kNoArrangeableItems;
    // The event and its command-string channel exist from the start, so TakeMessage has a place
    // for its text even when no record was loaded.
    m_pChanelData.Adopt(new CGChanelDataEvent());
    m_pChanelData->m_pChanelData.Adopt(new CGCmdStringChanelData());
}

CGSendMsgToBlackBarLevelObject::~CGSendMsgToBlackBarLevelObject() = default;

// Get adds a reference where Peek does not, so the caller has to release the result.
CGChanelDataEvent* CGSendMsgToBlackBarLevelObject::GetChanelData() { return m_pChanelData.Get(); }

CGChanelDataEvent* CGSendMsgToBlackBarLevelObject::TakeMessage(const char16_t* text) {
    if (!m_pChanelData) return nullptr;
    // The same event object serves each message, so the processed mark of the previous delivery
    // has to go before it is sent again. For the same reason a second call changes the text of an
    // event that is still on its way.
    m_pChanelData->ClearProcessed();
    CGChanelData* channel = m_pChanelData->m_pChanelData.Peek();
    // The kind test is what makes the static_cast below valid; a loaded record may have brought a
    // different channel.
    if (channel && channel->GetKind() == CGChanelData::kCmdString) {
        static_cast<CGCmdStringChanelData*>(channel)->m_strCmd.Assign(text);
    }
    return m_pChanelData.Get();
}

// Version, name, the present word and the event (its kind read and
// dropped: the record is read as a channel-data event); without the event
// the held one stays.
bool CGSendMsgToBlackBarLevelObject::TransferOwn(CRecordTransfer& t) {
    // This matters when writing; a reader gets the word from the record.
    bool present = static_cast<bool>(m_pChanelData);
    if (!(t.Version() && t.String(m_strName))) return false;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pChanelData->Write(&t.File());
        if (!m_pChanelData) m_pChanelData.Adopt(new CGChanelDataEvent());
        // The event is filled in place, so no class is chosen by kind, but the word must still be
        // consumed or Read would start four bytes too early.
        int32_t kind = 0;
        return t.Int32(kind) && m_pChanelData->Read(&t.File());
    });
}

bool CGSendMsgToBlackBarLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return TransferOwn(t);
}

bool CGSendMsgToBlackBarLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t);
}

bool CGSendMsgToBlackBarLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The state repeats the whole own record, name and event included, so a restored game brings
    // back the last text stored in the channel.
    CRecordTransfer t = CRecordTransfer::Writer(*state, kOwnVersion);
    if (!TransferOwn(t)) return false;
    return SecondState_Write(second, 1);
}

bool CGSendMsgToBlackBarLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer,
                                               CGSndManager* sound, bool loadResources) {
    // Common state, own record, second stream: the order follows SaveState, as both streams are
    // read strictly forward.
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!TransferOwn(t)) return false;
    return SecondState_Read(second);
}

const CPropertyRowTable& CGSendMsgToBlackBarLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSendMsgToBlackBarLevelObject>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SendChanel"),
        R::Custom<nEPT_Object, GetEvent>(u"m_pChanelData", u"Send Data"),
        R::End(u"__SendChanel"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
