/*
 * Passes messages and channels on to other controls. OnMessage and OnChanelData each give
 * ForEachReceiver a small visit; it looks up the first receiver path and then the paths of the
 * list through the manager, and calls the visit on each control found. The forwarding mark is
 * shared by both ways in, so a message that leads back to the proxy as a channel is stopped too.
 * The lookup is done afresh at each forwarding, so no pointers to receivers are kept.
 */
#include "gui/CGUIMsgProxy3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIManager3.h"
#include "scene/EventEditTables.h"

namespace KV3 {

CGUIMsgProxy3::CGUIMsgProxy3() : CGUIControl3(GUIKind_MsgProxy) {
    m_strID.Assign(u"proxy_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_vPos.z = kDepth;
}

CGUIMsgProxy3::~CGUIMsgProxy3() { CGUIMsgProxy3::Clear(); }

void CGUIMsgProxy3::Clear() {
    m_arrStrRecieversID.DeleteAll();
    CGUIControl3::Clear();
}

void CGUIMsgProxy3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* proxy = dynamic_cast<CGUIMsgProxy3*>(other);
    if (!proxy) return;
    m_strRecieverID.Assign(proxy->m_strRecieverID);
    for (int32_t i = 0; i < proxy->GetReceiverCount(); ++i) AddReceiver(proxy->GetReceiver(i));
}

const char16_t* CGUIMsgProxy3::GetReceiver(int32_t index) const {
    const CGString* path = m_arrStrRecieversID.GetAt(index);
    return path ? path->GetText() : nullptr;
}

void CGUIMsgProxy3::AddReceiver(const char16_t* path) {
    // The list owns the entry once Push succeeds; otherwise it is destroyed here.
    auto* entry = new CGString(path);
    if (!m_arrStrRecieversID.Push(entry)) CGString::Destroy(entry);
}

// ---- Forwarding ----

template <class Visit>
bool CGUIMsgProxy3::ForEachReceiver(Visit&& visit) {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (!manager) return false;
    // With proxies A and B naming each other, A marks itself and visits B, B visits A, and A's
    // second entry ends here with false, so B takes nothing from that visit.
    if (m_blForwarding) {
        GLog_Write(nullptr, u"CGUIMsgProxy3: \"%s\" reaches itself through its receivers; nothing more is forwarded",
                   m_strID.GetText());
        return false;
    }
    // Keeps the proxy alive through the visits, as the list is read and the mark is written after
    // them.
    CGCountedRef<CGUIControl3> self(this);
    m_blForwarding = true;
    const auto reach = [&](const char16_t* path) {
        CGCountedRef<CGUIControl3> receiver;
        // The reference from FindControl is adopted, so the receiver stays alive during its visit;
        // a path that leads to no control is passed over.
        receiver.Adopt(manager->FindControl(path, nullptr));
        if (receiver) visit(*receiver.Peek());
    };
    reach(m_strRecieverID.GetText());
    // The list may change on the way: index it afresh each time.
    for (int32_t i = 0; i < m_arrStrRecieversID.GetCount(); ++i) {
        // A copy, since a visit that changes the list could destroy the string being passed.
        const CGString copy(GetReceiver(i));
        reach(copy.GetText());
    }
    m_blForwarding = false;
    return true;
}

bool CGUIMsgProxy3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                              int32_t flags) {
    // A null or empty ID, or a proxy without an ID of its own, lets the message through; only a
    // differing ID is turned away.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    bool taken = false;
    ForEachReceiver([&](CGUIControl3& receiver) {
        // The |= calls each receiver even after one has taken the message; || would stop at the
        // first.
        taken |= receiver.SendMessage(receiver.GetID(), msgID, sysCmd, userCmd, flags);
    });
    return taken;
}

bool CGUIMsgProxy3::OnChanelData(CGChanelData* channel) {
    if (!channel) return false;
    bool taken = false;
    ForEachReceiver([&](CGUIControl3& receiver) { taken |= receiver.OnChanelData(channel); });
    return taken;
}

// ---- Record ----

bool CGUIMsgProxy3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    int32_t count = m_arrStrRecieversID.GetCount();
    if (!(t.Version() && t.String(m_strRecieverID) && t.Int32(count))) return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t present = 1;
        CGString path(GetReceiver(i));
        if (!(t.Int32(present) && t.String(path))) return false;
    }
    return true;
}

bool CGUIMsgProxy3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && t.String(m_strRecieverID))) return false;
    // Records of other versions end after the first path, so there is no list to read.
    if (t.GetVersion() != kOwnVersion) return true;
    int32_t count = 0;
    return t.List(count, kMinEntryBytes, [&](int32_t) {
        int32_t present = 0;
        if (!t.Int32(present)) return false;
        // An entry with flag 0 carries no path; reading one here would eat into the next entry.
        if (!present) return true;
        CGString path;
        if (!t.String(path)) return false;
        AddReceiver(path.GetText());
        return true;
    });
}

// ---- Properties ----

struct CGUIMsgProxy3::Rows {
    static bool Receivers(CGUIMsgProxy3& c, CEditParamValue& value) {
        value.m_nType = nEPT_StringList;
        // Hands out the address of the proxy's own list, not a copy, so it must not be used after
        // the proxy is gone.
        value.m_pStringList = &c.m_arrStrRecieversID;
        return true;
    }
    // A value of another tag is taken and changes nothing.
    static bool SetReceiver(CGUIMsgProxy3& c, const CEditParamValue& value) {
        if (value.m_nType == nEPT_String) c.m_strRecieverID.Assign(value.m_strValue);
        return true;
    }
    static bool Receiver(CGUIMsgProxy3& c, CEditParamValue& value) {
        value.SetString(c.m_strRecieverID.GetText());
        return true;
    }
};

const CPropertyRowTable& CGUIMsgProxy3::GetPropertyRows() {
    using R = TPropertyRows<CGUIMsgProxy3>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"MsgProxy properties"),
        EditRow_AnyTag(R::Custom<nEPT_String, Rows::Receiver, Rows::SetReceiver>(u"m_strRecieverID", u"Reciever ID")),
        R::Custom<nEPT_StringList, Rows::Receivers>(u"m_arrStrRecieversID", u"Recievers ID"),
        R::End(u"__MsgProxy properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
