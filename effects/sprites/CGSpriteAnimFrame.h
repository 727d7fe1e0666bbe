#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGFile;
class CRecordTransfer;
class CGSndCmdArray;
class CGSpriteAnimation;
class CGSpriteAnimFrameLayer;

// One frame of a sprite animation: shown for its delay, placed by its own
// position, scale and angle about z, drawing its layers in index order. A
// frame may carry a marker (an id and an offset from the frame position) that
// is reported to the host once per visit, and sound commands run once per
// visit.
//
// File record (inside the animation's record; fields by version): float
// delay, vector position, vector scale, float angle, from version 2 the
// marker id, from version 6 the sound-command present flag and list, from
// version 7 the marker position, then int32 layer count and the layers.
// State record: int32 version 1, delay, position, scale, angle, marker id,
// sound-command present flag and list, marker position, layer count and the
// layers' state records.
class CGSpriteAnimFrame : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x101;
    static constexpr int32_t kStateVersion = 1;
    // Smallest state record: version, delay, two vectors, angle, empty id,
    // present flag, marker vector, layer count.
    static constexpr uint32_t kMinStateBytes = 4 + 4 + 12 + 12 + 4 + 4 + 4 + 12 + 4;
    // Smallest file record of any version: delay, two vectors, angle, count.
    static constexpr uint32_t kMinFileBytes = 4 + 12 + 12 + 4 + 4;

    CGSpriteAnimFrame();
    ~CGSpriteAnimFrame() override;

    // Delay 0, position 0, scale 1, angle 0, sounds done 0; the sound
    // commands and the layers released. The marker stays.
    void Clear();
    // A new frame (count 1) with the same values and marker state, a copy of
    // the sound commands and a clone of each layer (sharing geometries).
    CGSpriteAnimFrame* Clone() override;

    // Sets the id; the frame has a marker while the id is not empty.
    void SetMarkerID(const char16_t* id);
    const char16_t* GetMarkerID() const { return m_strMarkerID.GetText(); }
    bool HasMarker() const { return m_blHasMarker != 0; }

    // Scale, rotation about z, then the position.
    CGMatrix BuildMatrix() const;

    int32_t GetLayerCount() const { return m_arrLayers.GetCount(); }
    // The layer without a reference of its own, or null.
    CGSpriteAnimFrameLayer* PeekLayer(int32_t index) const;
    // Appends the layer with a reference of its own.
    bool AddLayer(CGSpriteAnimFrameLayer* layer);

    // The sound commands without a reference of their own, or null.
    CGSndCmdArray* PeekSndCmd() const { return m_pSndCmd; }
    // Holds the list (count raised) in place of the current one.
    void SetSndCmd(CGSndCmdArray* list);

    static bool SaveState(CGFile* file, CGSpriteAnimFrame* frame, CGSpriteAnimation* animation);
    // Reads the state record; layers are appended.
    static bool LoadState(CGFile* file, CGSpriteAnimFrame* frame, CGSpriteAnimation* animation);

    // The frame's part of the animation file (always the newest version).
    bool Save(CGFile* file);
    // Reads the fields the version has; layers are appended.
    bool Load(CGFile* file, int32_t version, CGSpriteAnimation* animation);

    int32_t GetClassID() override { return kClassID; }

    float m_fDelay = 0.0f;
    CGVector3 m_vPos;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    uint8_t m_blMarkerTaken = 0;
    CGVector3 m_vMarkerPos;
    uint8_t m_blSoundsDone = 0;

private:
    struct Rows;
    // Versions of the file layout that brought the marker id, the sound
    // commands and the marker position.
    static constexpr int32_t kMarkerFrom = 2;
    static constexpr int32_t kSoundFrom = 6;
    static constexpr int32_t kMarkerPosFrom = 7;

    bool TransferFields(CRecordTransfer& t, bool state, CGSpriteAnimation* animation);
    bool TransferSndCmd(CRecordTransfer& t);
    bool TransferLayers(CRecordTransfer& t, bool state, CGSpriteAnimation* animation);

    uint8_t m_blHasMarker = 0;
    CGString m_strMarkerID;
    CGRefArray<CGSpriteAnimFrameLayer> m_arrLayers{8};
    CGSndCmdArray* m_pSndCmd = nullptr;
};

}  // namespace KV3
