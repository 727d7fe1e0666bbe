#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

class CGFile;

// A named marker on a path: an id and the distance along the path where it
// stands (class id 0x602). Paths keep their markers ordered by length.
// Properties: "m_strMarkerID" (text), "m_fLength" (float), without group
// markers.
//
// Record: int32 version 1, the id in the string file form, float length.
class CGVFMarker : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x602;
    static constexpr int32_t kVersion = 1;
    // Version, empty id and length.
    static constexpr uint32_t kMinRecordBytes = 12;

    CGVFMarker() = default;
    CGVFMarker(const char16_t* id, float length);

    const CGString& GetMarkerID() const { return m_strMarkerID; }
    void SetMarkerID(const char16_t* id) { m_strMarkerID.Assign(id); }
    float GetLength() const { return m_fLength; }
    void SetLength(float length) { m_fLength = length; }

    bool Write(CGFile* file);
    bool Read(CGFile* file);

    // Compare callback of marker lists (both arguments address marker
    // pointers): a before b when a's length is smaller.
    static int32_t CompareByLength(const void* key, const void* element);

    int32_t GetClassID() override { return kClassID; }

private:
    bool Transfer(CRecordTransfer& t);

    CGString m_strMarkerID;
    float m_fLength = 0.0f;
};

}  // namespace KV3
