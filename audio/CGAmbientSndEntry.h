#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGString.h"

namespace KV3 {

// The ambient player's "not set" value.
constexpr float kAmbientNotSet = -1000.0f;

// One value of an ambient value list: `a` alone, or with the range flag a
// point between `a` and `b`. 12 bytes in records, the reserved bytes zero.
struct SAmbientValue {
    uint8_t m_btRange = 0;
    uint8_t m_arrReserved[3] = {};
    float m_fA = 0.0f;
    float m_fB = 0.0f;
};
static_assert(sizeof(SAmbientValue) == 12, "ambient values are 12-byte records");

// A random quantity: the values it is drawn from and the value drawn last.
struct CGAmbientValueList {
    explicit CGAmbientValueList(float current) : m_fCurrent(current) {}

    float m_fCurrent;
    CGArray<SAmbientValue> m_arrValues{8};
};

// One background sound of an ambient player and where its schedule stands.
struct CGAmbientSndEntry {
    enum EState : int32_t {
        nAS_Playing = 1,
        nAS_InitialWait = 2,
        nAS_WaitRepeat = 3,
        nAS_Stopped = 4,
    };

    CGString m_strID;    // the palette entry's id
    CGString m_strFile;  // the sound name
    int32_t m_nState = nAS_InitialWait;
    float m_fSeconds = 0.0f;  // in the current state
    bool m_blLoop = false;
    float m_fFade = 0.0f;
    CGAmbientValueList m_Volume{1.0f};
    CGAmbientValueList m_Pan{0.0f};
    CGAmbientValueList m_InitialDelay{0.0f};
    CGAmbientValueList m_RepeatDelay{0.0f};
    CGAmbientValueList m_StopTime{kAmbientNotSet};
};

}  // namespace KV3
