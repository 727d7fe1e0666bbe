#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGEventArray;
class CGFile;

// One set of time markers of a video object sharing one event array: each
// time (seconds of the clip's timer) passed in the current cycle runs the
// events once. The pending list holds the times not yet passed.
//
// Record: int32 version 2, the event array's record, int32 count and the
// times as floats, the name (version 2 and above).
class CGVideo2EventMarkers : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kVersion = 2;

    CGVideo2EventMarkers();
    ~CGVideo2EventMarkers() override;

    int32_t GetClassID() override { return 0; }
    // Lets the events go, empties the times and the name.
    void Clear();
    // A new set (count 1) with the same times, a copy of the events and the
    // name, its pending list reset at time 0.
    CGVideo2EventMarkers* Clone();
    // Pending := every time not earlier than `time`, in list order.
    void ResetPending(float time);
    // Takes the pending times not later than `time` out of the list; how
    // many there were.
    int32_t TakePassed(float time);
    bool Write(CGFile* file);
    // False, with the set unchanged past what was read, on a short or
    // damaged record.
    bool Read(CGFile* file);

    CGEventArray* PeekEvents() const { return m_pEvents; }
    const CGArray<float>& GetPending() const { return m_arrPending; }

    CGArray<float> m_arrTimeMarkers{8};
    CGString m_strName{u"Marker"};

private:
    struct Rows;
    CGArray<float> m_arrPending{8};
    CGEventArray* m_pEvents = nullptr;
};

}  // namespace KV3
