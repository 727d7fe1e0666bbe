#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "movie/CGVideoLevelObject.h"
#include "scene/IGVideoPlayback.h"

namespace KV3 {

class CGERAlphaBlendMaterial;
class CGEventArray;
class CGVideo2EventMarkers;

// Factory id 63: the video object with scripting around its clip. It plays
// from its opening, runs the events of its time-marker sets as the clip's
// time passes them (again in every loop), runs events at the end of every
// loop and once at the end of a clip that does not loop (then setting the
// completion flags AutoLogic, UILogicClick and UILogicDrag within its
// available ones), fades its picture out over border widths toward each
// edge, and frees its frame buffer while hidden. A clip that does not open
// (its file missing or unreadable) has ended: shown, the object runs the
// clip-end events and sets the completion flags once, so what waits for
// the end goes on. The dialog player drives it through IGVideoPlayback:
// Rewind resets, Play plays and shows, Stop pauses and hides.
//
// Own record after the common one: int32 version 3, the fields of the id-56
// record from the name to the video file, paused byte, float top border,
// caching byte, then from version 2 the marker sets (int32 count, each
// set's record), from version 3 the loop-end and clip-end event arrays
// (int32 present flag and record each) and the left, bottom and right
// borders. A clip under way (moved from its start) is written as version
// 4: the version-3 record followed by where the clip had got to (the base's
// SPlayPosition, its end flag being the end-reached flag) and each marker
// set's pending times (int32 count, floats), so a level saved mid-play goes
// on from there, running no marker or end event twice; a record of an
// earlier version starts the clip from its beginning. The saved state holds
// int32 version 2, the same fields ungated, the play position and the
// pending times likewise; a version-1 state (without them) starts the clip
// again. The second stream holds an int32 1.
class CGVideo2LevelObject : public CGVideoLevelObject, public IGVideoPlayback {
    KV3_PROPERTY_INTERFACE(CGVideoLevelObject)
public:
    static constexpr int32_t kClassID = 1054;
    static constexpr int32_t kOwnVersion = 3;
    static constexpr int32_t kUnderWayVersion = 4;
    static constexpr float kDefaultBorder = 10.0f;
    // Counted marker sets of a record at most (their records take at
    // least 16 bytes each; the count is also checked against the bytes left).
    static constexpr uint32_t kMinMarkerBytes = 16;

    CGVideo2LevelObject();
    ~CGVideo2LevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    void ExecuteEvent(CGEvent* event) override;
    void OnFlagsChanged(uint32_t newlySet, uint32_t newlyCleared) override;
    bool Update(int32_t frameId, float seconds) override;
    bool Render(CGERenderer* renderer) override;
    void OnLoadResources() override;
    CGLevelObject* Duplicate() override;
    void CleanUp() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // The AlphaBlend material decides: when the device has its technique,
    // the whole frame goes up and the material combines a separate alpha
    // picture while drawing; otherwise the alpha is merged on upload into
    // a texture of the colour block's size. 24-bit textures unless the
    // video or a separate picture carries alpha.
    bool CreateTextures() override;
    void ReleaseTextures() override;
    // With the material, also its colour-to-alpha offset: the texture
    // rectangle's width (alpha right) or height (alpha below).
    bool UpdateTextureCoords() override;
    bool HasShaderAlpha() const { return m_blShaderAlpha; }
    CGERAlphaBlendMaterial* PeekMaterial() const { return m_pMaterial.Peek(); }

    // Rewinds with the loop count back to 0 (no loop end is counted).
    void ResetVideo() override;
    void ResetAndPlayVideo() override;

    // IGVideoPlayback.
    void Rewind() override { ResetVideo(); }
    void Play() override { PlayAndShowVideo(); }
    void Stop() override { PauseAndHideVideo(); }

    // "m_arrEventMarkers": marker sets as object elements, got as
    // references, added (a new empty set), removed, cleared and swapped;
    // the end-event arrays and a set's events are event arrays.
    int32_t GetPropertyClassID(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    // Takes a reference; false for null.
    bool AddMarkers(CGVideo2EventMarkers* markers);
    int32_t GetMarkerCount() const { return m_arrEventMarkers.GetCount(); }
    CGVideo2EventMarkers* PeekMarkers(int32_t index) const;
    CGEventArray* PeekCycleEndEvents() const { return m_pEventsOnCicleEnd; }
    CGEventArray* PeekClipEndEvents() const { return m_pEventsOnClipEnd; }
    bool IsEndReached() const { return m_blEndSignalled; }

    float m_fTransparentBorderTop = kDefaultBorder;
    float m_fTransparentBorderLeft = kDefaultBorder;
    float m_fTransparentBorderBottom = kDefaultBorder;
    float m_fTransparentBorderRight = kDefaultBorder;
    bool m_blCashingVideo = false;

protected:
    bool StartsPaused() const override { return false; }
    bool MergesAlphaOnUpload() const override { return !m_blShaderAlpha; }

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t, bool& paused, bool gated);
    bool TransferEvents(CRecordTransfer& t, CGEventArray* events);
    // The play position, then each marker set's pending times.
    bool TransferProgress(CRecordTransfer& t, SPlayPosition& position);
    void RunMarkers(CGLevelFrame* frame);
    void RunEvents(CGEventArray* events, CGLevelFrame* frame);
    // The clip-end events and the completion mark.
    void ReachEnd(CGLevelFrame* frame);

    CGRefArray<CGVideo2EventMarkers> m_arrEventMarkers{8};
    CGEventArray* m_pEventsOnCicleEnd = nullptr;
    CGEventArray* m_pEventsOnClipEnd = nullptr;
    CGCountedRef<CGERAlphaBlendMaterial> m_pMaterial;
    bool m_blShaderAlpha = false;
};

}  // namespace KV3
