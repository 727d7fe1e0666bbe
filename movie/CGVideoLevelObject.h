#pragma once
#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

class CGERTexture;
class CGLevelFrame;
class CGVideo2Clip;

// Factory id 56: a Theora video shown as a textured rectangle of a scene.
// The clip is read into memory and converted to 24-bit (B, G, R) or, with
// m_blVideoAlpha, 32-bit pixels; each new frame goes into a system-memory
// texture and is copied into the default-pool texture drawn over
// m_rcOutput, placed by position, scale and rotation about z. A video may
// carry its alpha as a second picture right of (or below) the colour
// picture; m_rcFrameRGB then names the colour block, whose alpha is merged
// into the texture on upload. Animation events play, stop, pause and reset
// it; the variable "<name>.OnVideoEnd" of its frame is set when the video
// has played to its end (once until a reset for a clip that does not loop,
// once per loop for one that does). A clip that does not open (its file
// missing or unreadable) cannot play to an end: asked to play while shown,
// the object sets the variable once at its next update, so what waits for
// the end goes on, and until then it saves as playing. Nor does a speed
// stop a clip: one of 0 or below plays at the normal speed, a slow one
// within the longer of the clip's length and the longest delay
// (foundation/WaitBounds.h).
//
// Own record after the common one: int32 version 2, name, position, scale,
// angle (radians), colour, video-alpha byte, loop byte, float speed,
// separate-alpha byte, alpha-below byte, output rect (five floats), frame
// rect (four int32), video file, paused byte (version 2 and above; a
// version-1 record counts as paused). A clip under way (moved from its
// start: a level saved in the middle of a game) is written as version 3,
// the version-2 record followed by where the clip had got to
// (SPlayPosition); any other clip keeps the version-2 record, which starts
// the clip from its beginning. The saved state holds int32 version 2, the
// same fields from the name on and the play position, so a video saved
// mid-play goes on from there; a version-1 state (without the position)
// starts the clip again. The second stream holds an int32 1. A position
// read while the clip is not open waits for it to open, and the resource
// pass that follows a load keeps the clip where it was put.
class CGVideoLevelObject : public CGLevelObject {
    KV3_PROPERTY_INTERFACE(CGLevelObject)
public:
    static constexpr int32_t kClassID = 1052;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr int32_t kUnderWayVersion = 3;
    static constexpr int32_t kStateVersion = 2;

    CGVideoLevelObject();
    ~CGVideoLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    bool CollectEventNames(CGStringArray& names) override;
    void ExecuteEvent(CGEvent* event) override;
    CGVector3 GetWorldPosition() override;
    void CleanUp() override;
    void SetPosition(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPosition() override { return m_vPos; }
    void SetPositionRaw(const CGVector3& position) override { m_vPos = position; }
    CGVector3 GetPositionRaw() override { return m_vPos; }
    void SetScale(const CGVector3& scale) override { m_vScale = scale; }
    CGVector3 GetScale() override { return m_vScale; }
    void SetAngle(float angle) override { m_fAngleZ = angle; }
    float GetAngle() override { return m_fAngleZ; }
    CGLevelObject* Duplicate() override;
    void SetResourceContext(CGERenderer* renderer, CGSndManager* sound) override;
    bool Render(CGERenderer* renderer) override;
    bool Update(int32_t frameId, float seconds) override;
    void OnRecreateResources(CGERenderer* renderer, int32_t type) override;
    void OnFreeResources(CGERenderer* renderer, int32_t type) override;
    float GetZ() override { return m_vPos.z; }
    bool HitTest(float x, float y, float* z) override;
    bool GetRect(CGRect& out, bool world) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    void OnLoadResources() override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    void CloseVideo();
    void ApplyPlaybackSettings();
    virtual bool CreateTextures();
    virtual void ReleaseTextures();
    void UploadFrame();
    bool IsVideoOpen() const;
    // The clip's end flag, or its loop count grew in the update just run.
    bool IsVideoEnd() const;
    bool IsVideoPaused() const;
    // The last opening, with a renderer to open it, found no clip.
    bool IsClipMissing() const { return m_blClipMissing; }
    // Opens the clip (paused unless StartsPaused says otherwise; textures
    // when asked) and uploads what it has.
    bool OpenVideo(bool createTextures);
    void PauseVideo();
    void PlayVideo();
    virtual void ResetVideo();
    void StopVideo();
    virtual void ResetAndPlayVideo();
    void PlayAndShowVideo();
    void PauseAndHideVideo();
    virtual bool UpdateTextureCoords();

    CGVideo2Clip* PeekClip() const { return m_pClip.Peek(); }
    CGERTexture* PeekOutputTexture() const { return m_pOutputTexture.Peek(); }
    CGERTexture* PeekFrameTexture() const { return m_pFrameTexture.Peek(); }
    const CGRect& GetTextureRect() const { return m_rcTexture; }
    bool IsEndSignalled() const { return m_blEndSignalled; }

    CGVector3 m_vPos{};
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    bool m_blVideoAlpha = false;
    bool m_blSeparateAlpha = false;
    bool m_blBottomAlphaPlace = false;
    bool m_blLooped = true;
    float m_fPlaybackSpeed = 1.0f;
    uint32_t m_dwColor = 0xFFFFFFFFu;
    CGString m_strVideoFile;
    CGRect m_rcOutput{-128.0f, -200.0f, 128.0f, 200.0f, 0.0f};
    // x, y, width, height in video pixels.
    int32_t m_rcFrameRGB[4] = {};

protected:
    CGVideoLevelObject(int32_t clsid, uint32_t flags, uint32_t availableFlags);
    virtual bool StartsPaused() const { return true; }
    // Whether a separate alpha picture is merged into the texture on upload
    // (else the frame goes up whole and drawing combines the halves).
    virtual bool MergesAlphaOnUpload() const { return true; }
    // Name to file name (items 2 to 14 of the record), then the paused byte
    // when asked.
    bool TransferFields(CRecordTransfer& t, bool& paused, bool withPaused);
    void EnsureVideoOpen();
    void EnsureTextures();
    void ResumeWithBuffer();
    void CopyVideoFieldsTo(CGVideoLevelObject& copy);
    // The end signalled, or not, also in a position waiting for the clip to
    // open.
    void MarkEndSignalled();
    void ClearEndSignalled();

    // Where the clip had got to: its timer's time, its loop count, its end
    // flag, and whether the object has signalled (or reached) the end.
    struct SPlayPosition {
        float time = 0.0f;
        int32_t loops = 0;
        bool clipEnd = false;
        bool endSignalled = false;
        // Moved from the start of a clip never played.
        bool IsUnderWay() const { return time != 0.0f || loops != 0 || clipEnd || endSignalled; }
    };
    // The open clip's position, or the one waiting for the clip to open.
    SPlayPosition GetPlayPosition() const;
    static bool TransferPlayPosition(CRecordTransfer& t, SPlayPosition& position);
    // Puts the clip at the position now when it is open, else as soon as it
    // opens; the next resource pass then keeps it there.
    void RestorePlayPosition(const SPlayPosition& position);
    // Reads a version word from 1 to `last`; another is refused with the log
    // line "<where> ->> unknown <what> version N".
    static bool ReadVersion(CRecordTransfer& t, int32_t last, const char16_t* where, const char16_t* what);
    // The end of LoadState: with the second stream, its word read and the
    // clip opened (playing unless saved paused); then the position, when the
    // state held one.
    bool ResumeFromState(CGFile* second, bool createTextures, bool paused, const SPlayPosition* position);
    // For the resource pass: whether the clip stands where a load put it
    // (not moved since), which the pass keeps; the mark is cleared.
    bool TakeRestoredMark() { return std::exchange(m_blRestored, false); }
    // The open clip's Update: the clip moves on from where it stood.
    void AdvanceClip(float seconds);

    CGString m_strName{u"video_"};
    bool m_blEndSignalled = false;
    bool m_blRectRefusalLogged = false;
    int32_t m_nLoopCountBefore = 0;
    CGRect m_rcTexture{};
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CGSndManager> m_pSound;
    CGCountedRef<CGERTexture> m_pFrameTexture;
    CGCountedRef<CGERTexture> m_pOutputTexture;
    CGCountedRef<CGVideo2Clip> m_pClip;

private:
    struct Rows;
    // The frame rect with its alpha block inside the frame and the texture.
    bool SplitAlphaFits(int32_t frameWidth, int32_t frameHeight) const;
    void SignalEnd();
    void SignalMissingEnd();
    void SetEndSignalled(bool signalled);
    void SetEndVariable(CGLevelFrame& frame);
    // The speed the open clip's timer runs at.
    float TimerSpeed() const;
    // Puts the open clip at the position and uploads the frame shown there.
    void GoToPlayPosition(const SPlayPosition& position);
    void ApplyPendingPosition();

    // A position read while the clip was not open.
    std::optional<SPlayPosition> m_PendingPosition;
    // The clip stands where a load put it and has not moved since.
    bool m_blRestored = false;
    // The last opening found no clip; a play asked of it then waits for the
    // next update shown to signal the end.
    bool m_blClipMissing = false;
    bool m_blEndPending = false;
};

}  // namespace KV3
