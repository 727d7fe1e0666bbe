#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "movie/CGVisualMovieLayer.h"

namespace KV3 {

class CGERTexture;
class CGVideo2Clip;

// A Theora video inside a movie chunk, placed, scaled, turned and faded by
// the visual parameters. The clip is read into memory and converted to
// 24-bit pixels (B, G, R); each new frame goes into a system-memory texture
// and is copied into the default-pool texture that is drawn over
// m_rcOutput. Controllers drive the five visual parameters and
// "cmdCtrlInput": an integer command (play, stop, pause, rewind; reverse
// and forward are only stored) or a float time to move the clip to.
//
// Own record after the common one: int32 version 1 (not tested), the
// visual block, m_rcOutput as five floats, the video file name.
class CGVideoMovieLayer : public CGVisualMovieLayer {
    KV3_PROPERTY_INTERFACE(CGVisualMovieLayer)
public:
    static constexpr int32_t kClassID = 0x211;
    static constexpr int32_t kVersion = 1;
    static constexpr float kMinAlpha = 0.002f;
    // The control commands.
    enum : int32_t { kCmdPlay = 1, kCmdStop = 2, kCmdPause = 3, kCmdReverse = 4, kCmdForward = 5, kCmdReset = 6 };

    CGVideoMovieLayer();
    ~CGVideoMovieLayer() override;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    // The five visual parameters and "cmdCtrlInput" (written through
    // SetProperty, it has no address).
    bool IsControllableParam(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

    void SetHostColor(uint32_t color) override { m_dwColor = color; }
    // False without renderer, when hidden or nearly transparent.
    bool Render(CGERenderer* renderer) override;
    bool RenderInRect(CGERenderer* renderer, const CGRect& target) override;
    // Decodes and uploads while the video is open and both textures exist.
    void Update(float dt) override;
    // Closes the video, then the base Detach.
    void Detach() override;
    bool Write(CGFile* file) override;
    // Reads the record, then LoadResources with the renderer given.
    bool Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer, CGSndManager* soundManager) override;
    using CGMovieLayer::Read;
    // Inside the bounds of m_rcOutput through the world matrix (edges in).
    bool HitTest(float x, float y, float* depth) override;
    bool GetBoundRect(CGRect& out) override;
    // Opens the video afresh (it plays from its start) with its textures;
    // false without renderer, name, or when the clip did not open.
    bool LoadResources(CGERenderer* renderer) override;
    // Type 17: the output texture is made again (transparent black until
    // the next decoded frame) or released.
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;

    void CloseVideo();
    void UploadFrame();
    bool IsVideoOpen() const;
    bool IsVideoEnded() const;
    bool IsVideoPaused() const;
    // LoadResources with the movie's renderer.
    bool OpenVideo();
    // A float sets the clip's time; an integer is stored and acted upon.
    // False when the video is not open or for other tags.
    bool ApplyControlInput(const CEditParamValue& value);

    CGVideo2Clip* PeekClip() const { return m_pClip.Peek(); }
    CGERTexture* PeekOutputTexture() const { return m_pOutputTexture.Peek(); }
    CGERTexture* PeekFrameTexture() const { return m_pFrameTexture.Peek(); }
    float GetExtentU() const { return m_fExtentU; }
    float GetExtentV() const { return m_fExtentV; }

    int32_t m_nControlCommand = kCmdPlay;
    uint32_t m_dwColor = 0xFFFFFFFFu;
    CGString m_strVideoFile;
    CGRect m_rcOutput{-256.0f, -128.0f, 256.0f, 128.0f, 0.0f};

protected:
    void ClearContent() override { CloseVideo(); }

private:
    struct Rows;
    bool TransferOwn(CRecordTransfer& t);
    bool CreateOutputTexture(CGERenderer* renderer);
    // Whether Render draws: a renderer, an output texture, visible and not
    // faded out.
    bool IsDrawn(const CGERenderer* renderer);
    // The output over m_rcOutput in the tint, its alpha scaled by the
    // effective alpha (the parent's and the window's included).
    bool Draw(CGERenderer* renderer);

    float m_fExtentU = 0.0f;
    float m_fExtentV = 0.0f;
    CGCountedRef<CGERTexture> m_pFrameTexture;
    CGCountedRef<CGERTexture> m_pOutputTexture;
    CGCountedRef<CGVideo2Clip> m_pClip;
};

}  // namespace KV3
