#pragma once
#include <cstdint>

#include "foundation/CGString.h"

namespace KV3 {

// A value copy of an event's target, so the logic machine and the objects
// can read an address without touching the event.
struct CGEventAddress {
    int32_t m_nFrameAddr = 0;
    int32_t m_nEventHandler = 0;
    bool m_blLOIDVariable = false;
    CGString m_strFrameID;
    CGString m_strLOID;
};

}  // namespace KV3
