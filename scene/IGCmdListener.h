#pragma once
#include <cstdint>

namespace KV3 {

class CGLevelObject;

// The commands a frame sends to its listeners (the inventory controls).
enum EGInvCmd : int32_t {
    EGInvCmd_ObjectsChanged = 0,       // the frame's object list changed; no data
    EGInvCmd_PlaceObject = 1,          // where an object goes; a CGInvPlaceQuery
    EGInvCmd_ActiveFrameChanged = 2,   // no data
    EGInvCmd_SilhouetteFound = 3,      // the object whose silhouette appeared
    EGInvCmd_ObjectAdded = 4,          // the object being added to the inventory
    EGInvCmd_VisibleObjectAdded = 5,   // the object being added is already shown
    EGInvCmd_Arrange = 6,              // no data
    EGInvCmd_TextObjectReplaced = 7,   // the text-line object a replace event took
};

// Inventory position types of a place request.
enum EGInvPosition : int32_t {
    EGInvPosition_First = 0,
    EGInvPosition_Center = 1,
    EGInvPosition_Last = 2,
};

// The data of EGInvCmd_PlaceObject. The sender fills the object, position
// type and category and zeroes the rest; the answering control writes the
// target rect, the insert index and the order key (all stay 0 when nobody
// answers). Listeners are asked in turn, each seeing what the ones before
// it wrote.
struct CGInvPlaceQuery {
    CGLevelObject* m_pObject = nullptr;
    int32_t m_nPositionType = EGInvPosition_First;
    int32_t m_nCategory = 0;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fRight = 0.0f;
    float m_fBottom = 0.0f;
    float m_fReserved = 0.0f;
    int32_t m_nInsertIndex = 0;
    int32_t m_nOrderKey = 0;
};

// What a frame calls on each registered listener: the command and its data
// (null, an object or a CGInvPlaceQuery, see EGInvCmd).
class IGCmdListener {
public:
    virtual void OnCmd(int32_t command, void* data) = 0;

protected:
    ~IGCmdListener() = default;
};

}  // namespace KV3
