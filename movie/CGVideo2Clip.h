#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "movie/EGVideoPixelFormat.h"

namespace KV3 {

class CGVideo2DataSource;
class CGVideo2Timer;
struct VideoDecodingState;

// What GetFrame hands out: the frame buffer and its sizes.
struct CGVideo2FrameView {
    int32_t width = 0;
    int32_t height = 0;
    int32_t rowWidth = 0;
    bool isNew = false;
    // Null when Stop has freed the buffer.
    const uint8_t* pixels = nullptr;
};

// Plays one Ogg Theora file into a buffer of converted pixels. The clip has
// its own timer; every Update decodes forward to the frame that belongs to
// the timer's time (trunc(time x frame count / duration)), skipping through
// key frames when far behind, and converts only the frame to show. Other
// logical streams of the file are ignored. At the end of the data a looping
// clip rewinds; another raises its end flag, keeps its last frame and its
// timer runs on. Owners take the frame with GetFrame and clear the new-frame
// flag after uploading it.
//
// Files whose stream is not 4:2:0 or whose coded size exceeds
// kMaxCodedSize in either direction stay open without a decoder (logged).
class CGVideo2Clip : public CRefCounter {
public:
    static constexpr uint32_t kMaxCodedSize = 4096;
    // The length scan reads the file's tail in chunks growing by 4096 bytes
    // and gives up (duration 0) once a chunk passes this size.
    static constexpr int64_t kMaxLengthScanChunk = 1 << 20;

    CGVideo2Clip();
    ~CGVideo2Clip() override;

    // Replaces source and frame buffer and loads the file; `inMemory` reads
    // the whole file into memory first. A null name does nothing.
    void Open(const char16_t* name, int32_t pixelFormat, bool inMemory);
    // The same over a source made by the caller (null leaves the clip closed).
    void OpenSource(std::unique_ptr<CGVideo2DataSource> source, int32_t pixelFormat);
    bool IsOpen() const;
    // Fills the view while a frame is new; false otherwise.
    bool GetFrame(CGVideo2FrameView* view) const;
    void Update(float dt);
    bool Play();
    bool Pause();
    bool Rewind();
    bool Stop();
    bool SetTime(float time);
    // Puts the clip where a saved game left it: rewound, then decoded
    // packet by packet (none skipped, only the last frame converted) up to
    // the frame of `time` (the last frame at or past the end of a clip that
    // does not loop), and the timer then holds `time` exactly; the loop count
    // and the end flag are the given ones. A looping clip at or past its
    // duration waits for the next Update to rewind, as it would have.
    void RestorePosition(float time, int32_t loopCount, bool end);
    bool DecodeNextFrame();
    void AllocFrameBuffer();
    // Lets the frame buffer go (a hidden owner keeps no pixels).
    void FreeFrameBuffer();

    float GetDuration() const { return m_fDuration; }
    const char16_t* GetName() const { return m_strName.GetText(); }
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    int32_t GetRowWidth() const { return m_nRowWidth; }
    uint32_t GetFrameCount() const { return m_nFrameCount; }
    int32_t GetPixelFormat() const { return m_nPixelFormat; }
    int32_t GetCurrentFrame() const { return m_nCurrentFrame; }
    bool GetLoop() const { return m_blLoop; }
    void SetLoop(bool loop) { m_blLoop = loop; }
    bool IsEnd() const { return m_blEnd; }
    int32_t GetLoopCount() const { return m_nLoopCount; }
    void SetLoopCount(int32_t count) { m_nLoopCount = count; }
    void ClearNewFrame() { m_blNewFrame = false; }
    bool HasDecoder() const;
    // The stream header's frame-rate numerator; -1 without decoding state.
    int32_t GetFrameRateNumerator() const;
    int32_t GetHeaderCount() const { return m_nHeaderCount; }
    CGVideo2Timer* GetTimer() const { return m_pTimer.get(); }
    // Packets handed to the decoder since the clip was made: the work that
    // playing and catching up cost.
    int64_t GetFedPacketCount() const { return m_nFedPackets; }
    // The frame buffer (null when none) and its size in bytes.
    const uint8_t* GetFrameBuffer() const { return m_pFrameBuffer.get(); }
    size_t GetFrameBufferSize() const { return m_nFrameBufferSize; }

private:
    void Load(std::unique_ptr<CGVideo2DataSource> source);
    bool ReadHeaders();
    bool ReadBosPages();
    bool ReadRemainingHeaders();
    bool CreateDecoder();
    void ScanLength();
    bool ScanChunk(int64_t size, int64_t chunk);
    uint32_t ReadBlock();
    bool ReadMoreData();
    // Takes the next packet of the video stream into the state's packet,
    // reading more data when the stream has none; false when the data end.
    bool NextPacket();
    // Feeds the packet taken last to the decoder; its result, the decoded
    // frame's granule position into `granule` when given.
    int FeedPacket(int64_t* granule);
    void NoteFrameTime(int64_t granule, double* time, int64_t* frame);
    // Decodes forward to the frame of the timer's time and converts it;
    // far behind, only key frames are fed on the way when `throughKeyFrames`.
    void CatchUp(bool throughKeyFrames);
    void SkipToFrame(int32_t target, bool throughKeyFrames);
    void DecodeFrame();
    void ConvertFrame();
    bool CanDecode() const;

    float m_fDuration = 0.0f;
    CGString m_strName;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nRowWidth = 0;
    uint32_t m_nFrameCount = 0;
    int32_t m_nPixelFormat = VPF_BGRX;
    bool m_blLoop = false;
    bool m_blEnd = false;
    int32_t m_nCurrentFrame = 0;
    std::unique_ptr<VideoDecodingState> m_pState;
    std::unique_ptr<CGVideo2DataSource> m_pSource;
    std::unique_ptr<CGVideo2Timer> m_pTimer;
    int32_t m_nHeaderCount = 0;
    bool m_blNewFrame = false;
    std::unique_ptr<uint8_t[]> m_pFrameBuffer;
    size_t m_nFrameBufferSize = 0;
    int32_t m_nLoopCount = 0;
    // Set while a rewind decodes its first frame: running out of data then
    // does not rewind again (a file without a decodable frame would recurse).
    bool m_blRewinding = false;
    // Logged once per open: a frame whose planes do not match the header.
    bool m_blPlaneMismatchLogged = false;
    bool m_blBadPacketLogged = false;
    int64_t m_nFedPackets = 0;
};

}  // namespace KV3
