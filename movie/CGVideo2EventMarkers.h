#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGEventArray;
class CGFile;
class CRecordTransfer;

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
    CGVideo2EventMarkers* Clone() override;
    // Pending := every time not earlier than `time`, in list order.
    void ResetPending(float time);
    // Takes the pending times not later than `time` out of the list; how
    // many there were.
    int32_t TakePassed(float time);
    // The pending list as a counted list of floats: a saved state keeps
    // which times of the cycle have not run yet.
    bool TransferPending(CRecordTransfer& t);
    bool Write(CGFile* file);
    // False, with the set unchanged past what was read, on a short or
    // damaged record.
    bool Read(CGFile* file);

    // "m_arrEvents" holds an event array (its class id).
    int32_t GetPropertyClassID(const char16_t* name) override;
    // "m_arrTimeMarkers": float elements read, written, added (a new
    // marker starts at 0, the clip's beginning), removed, cleared and
    // swapped. Every change rebuilds the pending list from time 0.
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddArrayValue(const char16_t* name, const CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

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
