#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CGFile;
class CRecordTransfer;
class CGSndManager;
class CGSoundPalette;
class CGSpriteAnimFrame;

// Called by Update for every frame visited whose marker is not taken yet;
// the host normally takes the marker with TakeFrameMarker.
using SpriteFrameMarkerCallback = void (*)(void* hostData);

// A sprite animation: frames shown for their delays, each drawing layers
// that place geometries of the animation's geometry palette. Frames may
// carry markers reported to the host and sound commands run once per visit.
//
// File record (Save writes version 7; Load reads 1 to 7): int32 version,
// the id, int32 geometry count and the geometry records, from version 3
// int32 flags, int32 frame count and the frame records, from version 6 the
// sound-palette present flag and the palette record.
// State records: a header {int32 1, id, int32 flags} and a data stream
// {int32 geometry count, geometry records, int32 frame count, frame state
// records, palette present flag, palette record}.
class CGSpriteAnimation : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x102;
    static constexpr int32_t kFileVersion = 7;
    static constexpr int32_t kStateVersion = 1;

    // m_nFlags bits.
    static constexpr int32_t kFlagPlayReversed = 0x2;
    static constexpr int32_t kFlagPaused = 0x4;
    static constexpr int32_t kFlagCycleEnded = 0x8;
    static constexpr int32_t kFlagPlayLooping = 0x10;

    // Frame steps of one update before whole cycles are passed by arithmetic
    // (their frames' markers and sounds are then not raised).
    static constexpr int32_t kMaxStepsPerUpdate = 4096;

    // What depth queries answer when nothing is drawn.
    static constexpr float kNoDepth = 1.0e38f;
    // The colour of the outline drawing.
    static constexpr uint32_t kOutlineColor = 0xFF00FF00u;

    CGSpriteAnimation();
    ~CGSpriteAnimation() override;

    // The file through the search folders, then by its plain name; null for
    // a null renderer or name, or when the file does not open or loads
    // badly (then logged). A name that is absolute or leaves its folder is
    // refused (null, logged) before anything is opened.
    static CGSpriteAnimation* LoadFromFile(const char16_t* fileName, CGERenderer* renderer);
    // Reads the file record into the animation (frames and geometries are
    // appended). False, with a log line, for a damaged record.
    static bool Load(CGFile* file, CGSpriteAnimation* animation, CGERenderer* renderer, CGSndManager* manager,
                     bool createNow);
    static bool Save(CGFile* file, CGSpriteAnimation* animation);
    static bool SaveState(CGFile* data, CGFile* header, CGSpriteAnimation* animation);
    static bool LoadState(CGFile* header, CGSpriteAnimation* animation, CGFile* data, CGERenderer* renderer,
                          CGSndManager* manager, bool createNow);

    // Advances by dt seconds; true when a frame with an untaken marker was
    // visited.
    bool Update(float dt, SpriteFrameMarkerCallback callback, void* hostData);
    void Rewind();
    bool Render(CGERenderer* renderer);
    void RenderOutline(CGERenderer* renderer);

    // The current frame's marker id (the marker then counts as taken) and
    // its position; null when the frame has no marker.
    const char16_t* TakeFrameMarker(CGVector3* position);
    const char16_t* GetFrameMarkerID(int32_t index) const;

    bool HitTest(float x, float y, float* z, const CGMatrix& matrix);
    bool HitTestPlain(float x, float y, float* z);
    float GetMinDepth();
    float GetMinDepthTransformed(const CGMatrix& matrix);
    bool GetBoundRect(CGRect* out);
    bool GetBoundRectTransformed(const CGMatrix& matrix, CGRect* out);
    bool GetFrameBoundRect(int32_t index, CGRect* out, const CGMatrix& matrix);
    bool GetFrameBoundRectPlain(int32_t index, CGRect* out);
    bool ComputeBoundRect(CGRect* out);

    // A new animation (count 1) playing from the same place and sharing the
    // geometries; the id, the sound palette and the bound rect are not copied.
    CGSpriteAnimation* Clone() override;
    void Clear();

    void CreateVBs(CGERenderer* renderer);
    void OnCreateResources(CGERenderer* renderer, int32_t resourceType);
    void OnReleaseResources(CGERenderer* renderer, int32_t resourceType);
    void SetDrawFiltered(bool filtered);
    void PauseSounds();
    void ResumeSounds();
    void SetSoundManager(CGSndManager* manager);

    const char16_t* GetID() const { return m_strID.GetText(); }
    void SetID(const char16_t* id) { m_strID.Assign(id ? id : u""); }
    void SetAlpha(float alpha) { m_fAlpha = alpha; }
    float GetAlpha() const { return m_fAlpha; }
    void SetColor(uint32_t color) { m_dwColor = color; }
    uint32_t GetColor() const { return m_dwColor; }
    int32_t GetFlags() const { return m_nFlags; }
    void SetFlags(int32_t flags) { m_nFlags = flags; }
    bool IsReady() const { return m_blReady != 0; }

    int32_t GetCurrentFrameIndex() const { return m_nCurrentFrame; }
    void SetCurrentFrameIndex(int32_t index) { m_nCurrentFrame = index; }
    float GetFrameTime() const { return m_fFrameTime; }
    float GetCycleTime() const { return m_fCycleTime; }
    int32_t GetFrameCount() const { return m_arrFrames.GetCount(); }
    // The frame without a reference of its own, or null.
    CGSpriteAnimFrame* PeekFrame(int32_t index) const;
    // Appends the frame with a reference of its own.
    bool AddFrame(CGSpriteAnimFrame* frame);

    // The geometry palette, sorted by name.
    int32_t GetGeometryCount() const { return m_arrGeometry.GetCount(); }
    CGExpSimpleGeometryR* PeekGeometry(int32_t index) const;
    // The palette geometry of that name (ordinal), without a reference, or null.
    CGExpSimpleGeometryR* FindGeometry(const char16_t* name) const;
    // Inserts at its sorted place with a reference of its own; -1 (nothing
    // held) for null or a name already present, else the index.
    int32_t InsertGeometry(CGExpSimpleGeometryR* geometry);
    // Holds the other animation's geometries in place of its own.
    void CopyGeometryPalette(const CGSpriteAnimation* other);
    static int32_t CompareGeometries(const CGExpSimpleGeometryR* a, const CGExpSimpleGeometryR* b);
    static const char16_t* GeometryName(const CGExpSimpleGeometryR* geometry);

    CGSoundPalette* PeekSoundPalette() const { return m_pArrSndPalette; }
    CGSndManager* PeekSoundManager() const { return m_pSndManager; }

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetFlagCount(const char16_t* name) override;
    const char16_t* const* GetFlagNames(const char16_t* name) override;
    const int32_t* GetFlagValues(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;

private:
    struct Rows;
    enum class EStep { Next, Wrapped, Ended };
    // One step away from the current frame, collecting the flags it sets.
    EStep StepFrame(int32_t& collected);
    // At the start of a looping cycle: takes as many whole cycles off the
    // frame time as it covers (logged once); false when not one fits.
    bool SkipWholeCycles();
    // Logs (once) that a looping cycle took no time and stepping stopped.
    void NoteEmptyCycle();
    void VisitFrame(CGSpriteAnimFrame* frame, bool& result, SpriteFrameMarkerCallback callback, void* hostData);
    // The records in parts; a reader appends the geometries and frames.
    bool TransferGeometries(CRecordTransfer& t, CGERenderer* renderer, bool createNow);
    bool TransferFrames(CRecordTransfer& t, bool state);
    bool TransferSoundPalette(CRecordTransfer& t, CGSndManager* manager);
    const char16_t* TransferFile(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* manager, bool createNow);
    const char16_t* TransferState(CRecordTransfer& header, CRecordTransfer& data, CGERenderer* renderer,
                                  CGSndManager* manager, bool createNow);
    void UpdateBoundCache();
    bool UniteFrameBounds(int32_t index, const CGMatrix* matrix, CGRect& rect, bool& any) const;
    bool RenderLayers(CGERenderer* renderer, bool outline);
    void SetSoundPalette(CGSoundPalette* palette);
    void ReleaseGeometries();

    uint8_t m_blReady = 1;
    uint32_t m_dwColor = 0xFFFFFFFFu;
    float m_fAlpha = 1.0f;
    CGString m_strID;
    int32_t m_nFlags = kFlagPlayLooping;
    int32_t m_nCurrentFrame = 0;
    float m_fFrameTime = 0.0f;
    float m_fCycleTime = 0.0f;
    CGRefArray<CGSpriteAnimFrame> m_arrFrames{8};
    CGRefArray<CGExpSimpleGeometryR> m_arrGeometry{8};
    CGSoundPalette* m_pArrSndPalette = nullptr;
    CGSndManager* m_pSndManager = nullptr;
    CGRect m_rcBound;
    uint8_t m_blBoundValid = 0;
    // Set once the empty-cycle guard has been logged.
    uint8_t m_blEmptyCycleLogged = 0;
    // Set once skipped cycles have been logged.
    uint8_t m_blSkipLogged = 0;
};

}  // namespace KV3
