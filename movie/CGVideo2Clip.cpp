// The clip player over libogg and libtheora: headers, length scan, catching
// up through key frames, decoding the frame to show, looping and the end.
#include "movie/CGVideo2Clip.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "movie/CGVideo2DataSource.h"
#include "movie/CGVideo2Timer.h"
#include "movie/VideoFrameConvert.h"

namespace KV3 {

// The Ogg and Theora state of one clip. The setup information lives as long
// as the clip: every rewind builds the decoder anew from it.
struct VideoDecodingState {
    // Collects the raw file bytes and cuts them into pages; ReadBlock fills it 4096 bytes at a
    // time and TakePage empties it.
    ogg_sync_state sync{};
    // Its pointers lead into the buffer of `sync`, so a page must be handed to `stream` before
    // more data are read.
    ogg_page page{};
    ogg_stream_state stream{};
    // True while `stream` holds memory from ogg_stream_init. ClearStream and Rewind test it so
    // that they never touch a stream that was not set up.
    bool streamReady = false;
    // The packet taken last by NextPacket or ReadRemainingHeaders. FeedPacket reads it from here,
    // so it must be fed before the next one is taken.
    ogg_packet packet{};
    th_info info{};
    th_comment comment{};
    th_setup_info* setup = nullptr;
    // Null when the headers were refused or nothing has been loaded; CanDecode then stops every
    // decoding path.
    th_dec_ctx* decoder = nullptr;
    // The headers were complete and the stream fits (4:2:0, coded size in bounds).
    bool usable = false;

    VideoDecodingState() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
    }
    ~VideoDecodingState() {
        FreeDecoder();
        FreeSetup();
        ClearStream();
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
    }
    // The state owns raw libogg and libtheora memory; a copy would free it twice.
    VideoDecodingState(const VideoDecodingState&) = delete;
    VideoDecodingState& operator=(const VideoDecodingState&) = delete;

    void FreeDecoder() {
        if (decoder != nullptr) th_decode_free(decoder);
        decoder = nullptr;
    }
    void FreeSetup() {
        if (setup != nullptr) th_setup_free(setup);
        setup = nullptr;
    }
    void ClearStream() {
        if (streamReady) ogg_stream_clear(&stream);
        streamReady = false;
    }
    // Header count 0 and every part of the framing and header state afresh.
    void ResetHeaders() {
        // Setup information and decoder are left alone on purpose: the second header pass of Load
        // runs while both are in use.
        ogg_sync_clear(&sync);
        ogg_sync_init(&sync);
        page = ogg_page{};
        ClearStream();
        th_info_clear(&info);
        th_info_init(&info);
        th_comment_clear(&comment);
        th_comment_init(&comment);
    }
};

namespace {

constexpr uint32_t kBlockSize = 4096;
constexpr const char16_t* kLogPrefix = u"CGVideo2Clip";

// The conversion tables are shared by all clips, so only the first clip constructed builds them.
bool g_tablesPending = true;

// The next complete page in the sync buffer, stepping over damaged or
// unsynchronised bytes; false when no complete page is left.
bool TakePage(VideoDecodingState& s) {
    for (;;) {
        const int result = ogg_sync_pageout(&s.sync, &s.page);
        if (result > 0) return true;
        if (result == 0) return false;
    }
}

}  // namespace

CGVideo2Clip::CGVideo2Clip()
    : m_pState(std::make_unique<VideoDecodingState>()), m_pTimer(std::make_unique<CGVideo2Timer>()) {
    if (g_tablesPending) {
        VideoYUVTables_Build();
        g_tablesPending = false;
    }
}

// Defined here because the unique_ptr members need the complete types of state, source and timer
// to delete them.
CGVideo2Clip::~CGVideo2Clip() = default;

void CGVideo2Clip::Open(const char16_t* name, int32_t pixelFormat, bool inMemory) {
    if (name == nullptr) return;
    std::unique_ptr<CGVideo2DataSource> source;
    if (inMemory) {
        source = std::make_unique<CGVideo2MemoryFileDataSource>(name);
    } else {
        source = std::make_unique<CGVideo2DiskFileDataSource>(name);
    }
    OpenSource(std::move(source), pixelFormat);
}

// The pixel format has to be stored before Load, which sizes the frame buffer from it.
void CGVideo2Clip::OpenSource(std::unique_ptr<CGVideo2DataSource> source, int32_t pixelFormat) {
    m_pSource.reset();
    m_pFrameBuffer.reset();
    m_nFrameBufferSize = 0;
    m_nHeaderCount = 0;
    m_nPixelFormat = pixelFormat;
    Load(std::move(source));
}

bool CGVideo2Clip::IsOpen() const { return m_pSource && m_pSource->IsOpen(); }

bool CGVideo2Clip::HasDecoder() const { return m_pState && m_pState->decoder != nullptr; }

int32_t CGVideo2Clip::GetFrameRateNumerator() const {
    return m_pState ? static_cast<int32_t>(m_pState->info.fps_numerator) : -1;
}

bool CGVideo2Clip::CanDecode() const { return HasDecoder() && m_pTimer && IsOpen(); }

// Fails until a frame has been decoded since the last ClearNewFrame. The view borrows the clip's
// buffer: its pointer dies when the buffer is freed or allocated again.
bool CGVideo2Clip::GetFrame(CGVideo2FrameView* view) const {
    if (view == nullptr || !m_pState || !m_pSource || !m_blNewFrame) return false;
    view->width = m_nWidth;
    view->height = m_nHeight;
    view->rowWidth = m_nRowWidth;
    view->isNew = m_blNewFrame;
    view->pixels = m_pFrameBuffer.get();
    return true;
}

// Works in two passes. The first reads the headers, makes the decoder and scans the file's tail
// for the length, which needs the decoder to interpret granule positions. The second starts again
// at byte 0 and rereads the headers, leaving the stream positioned at the first video packet for
// playback.
void CGVideo2Clip::Load(std::unique_ptr<CGVideo2DataSource> source) {
    m_pSource = std::move(source);
    if (!m_pSource || !m_pSource->IsOpen()) return;
    m_strName.Assign(m_pSource->GetName());
    // A new file: nothing of the last one's decoder, length or end stays.
    m_pState->FreeDecoder();
    m_pState->FreeSetup();
    m_pState->usable = false;
    m_fDuration = 0.0f;
    m_nFrameCount = 0;
    m_nWidth = m_nHeight = m_nRowWidth = 0;
    m_blEnd = false;
    m_blNewFrame = false;
    m_blPlaneMismatchLogged = false;
    m_blBadPacketLogged = false;

    ReadHeaders();
    if (CreateDecoder()) {
        m_nWidth = static_cast<int32_t>(m_pState->info.frame_width);
        m_nHeight = static_cast<int32_t>(m_pState->info.frame_height);
        m_nRowWidth = m_nWidth;
        AllocFrameBuffer();
        ScanLength();
    }
    // The scan left bytes of the file's tail in the sync buffer; they must go before reading
    // restarts at the beginning.
    ogg_sync_reset(&m_pState->sync);
    m_pSource->Seek(0);
    m_nHeaderCount = 0;
    ReadHeaders();
    // One before the first frame, so that the first Update, with target frame 0, passes the
    // "target <= current" test in CatchUp and decodes it.
    m_nCurrentFrame = -1;
    m_nLoopCount = 0;
}

bool CGVideo2Clip::ReadHeaders() {
    m_nHeaderCount = 0;
    m_pState->ResetHeaders();
    if (!ReadBosPages()) return false;
    return ReadRemainingHeaders();
}

// Returns 0 both at the end of the data and when libogg cannot supply a buffer, so callers treat
// the two alike. One block need not complete a page, hence callers loop.
uint32_t CGVideo2Clip::ReadBlock() {
    char* buffer = ogg_sync_buffer(&m_pState->sync, kBlockSize);
    if (buffer == nullptr) return 0;
    const uint32_t read = m_pSource->Read(buffer, kBlockSize);
    ogg_sync_wrote(&m_pState->sync, static_cast<long>(read));
    return read;
}

// The beginning-of-stream pages: the first stream whose first packet is a
// Theora header becomes the video stream; the first other page ends the search.
bool CGVideo2Clip::ReadBosPages() {
    VideoDecodingState& s = *m_pState;
    // A rereading of the headers decodes its setup header into a spare
    // record: the decoder keeps being built from the first one.
    th_setup_info* spare = nullptr;
    th_setup_info** setup = s.setup ? &spare : &s.setup;
    bool done = false;
    while (!done) {
        if (ReadBlock() == 0) break;
        while (!done && TakePage(s)) {
            if (!ogg_page_bos(&s.page)) {
                // The header pages of all streams come first in an Ogg file, so a page without the
                // beginning flag means no further stream will start. It may already carry the next
                // Theora headers and is therefore passed on; libogg rejects it if its serial
                // number belongs to another stream.
                done = true;
                if (m_nHeaderCount != 0) ogg_stream_pagein(&s.stream, &s.page);
                continue;
            }
            // Each candidate gets a stream of its own, since a page is only accepted by a stream
            // with the same serial number.
            ogg_stream_state trial;
            ogg_stream_init(&trial, ogg_page_serialno(&s.page));
            ogg_stream_pagein(&trial, &s.page);
            ogg_packet packet;
            bool chosen = false;
            if (ogg_stream_packetout(&trial, &packet) > 0) {
                const int header = th_decode_headerin(&s.info, &s.comment, setup, &packet);
                // A positive result means a header packet was recognised; other codecs give a
                // negative one. Once a stream is chosen, later ones are turned down.
                chosen = m_nHeaderCount == 0 && header > 0;
            }
            if (chosen) {
                // The plain struct copy hands the heap memory of `trial` over to the state, which
                // is why only a rejected trial is cleared.
                s.stream = trial;
                s.streamReady = true;
                m_nHeaderCount = 1;
            } else {
                ogg_stream_clear(&trial);
            }
        }
    }
    if (spare != nullptr) th_setup_free(spare);
    return m_nHeaderCount != 0;
}

// Fetches the second and third header from the nearest supply first: packets waiting in the
// stream, then pages waiting in the sync buffer, then a new block of the file. Taking them in this
// order keeps the pages in sequence. False when the file ends before three headers are counted.
bool CGVideo2Clip::ReadRemainingHeaders() {
    VideoDecodingState& s = *m_pState;
    th_setup_info* spare = nullptr;
    th_setup_info** setup = s.setup ? &spare : &s.setup;
    bool complete = true;
    while (m_nHeaderCount >= 1 && m_nHeaderCount <= 2) {
        const int taken = ogg_stream_packetout(&s.stream, &s.packet);
        // A negative result reports a gap in the data; the next call goes on behind it.
        if (taken < 0) continue;
        if (taken > 0) {
            if (th_decode_headerin(&s.info, &s.comment, setup, &s.packet) != 0) ++m_nHeaderCount;
            continue;
        }
        if (TakePage(s)) {
            ogg_stream_pagein(&s.stream, &s.page);
            continue;
        }
        if (ReadBlock() == 0) {
            complete = false;
            break;
        }
    }
    if (spare != nullptr) th_setup_free(spare);
    return complete && m_nHeaderCount >= 3;
}

// Checks the header results from the cheapest failure on and logs the reason for each refusal.
// `usable` is set only on success and lets Rewind build further decoders without repeating the
// checks.
bool CGVideo2Clip::CreateDecoder() {
    VideoDecodingState& s = *m_pState;
    const char16_t* name = m_strName.GetText();
    if (m_nHeaderCount == 0) {
        GLog_Write(nullptr, u"%s ->> \"%s\": no Theora video stream", kLogPrefix, name);
        return false;
    }
    if (m_nHeaderCount < 3 || s.setup == nullptr) {
        GLog_Write(nullptr, u"%s ->> \"%s\": Theora headers cut short", kLogPrefix, name);
        return false;
    }
    if (s.info.pixel_fmt != TH_PF_420) {
        GLog_Write(nullptr, u"%s ->> \"%s\": pixel format %d is not 4:2:0, not decoded", kLogPrefix, name,
                   static_cast<int32_t>(s.info.pixel_fmt));
        return false;
    }
    if (s.info.frame_width == 0 || s.info.frame_height == 0 || s.info.frame_width > kMaxCodedSize ||
        s.info.frame_height > kMaxCodedSize) {
        GLog_Write(nullptr, u"%s ->> \"%s\": coded size %u x %u out of bounds, not decoded", kLogPrefix, name,
                   s.info.frame_width, s.info.frame_height);
        return false;
    }
    s.decoder = th_decode_alloc(&s.info, s.setup);
    if (s.decoder == nullptr) {
        GLog_Write(nullptr, u"%s ->> \"%s\": the Theora decoder cannot be made", kLogPrefix, name);
        return false;
    }
    s.usable = true;
    return true;
}

// The last page of the video stream in the file gives the length: the tail
// is read in chunks growing by 4096 bytes until a page with a granule
// position turns up.
void CGVideo2Clip::ScanLength() {
    const int64_t size = m_pSource->GetSize();
    int64_t chunk = kBlockSize;
    while (size - chunk > 0) {
        const bool found = ScanChunk(size, chunk);
        // Tested before `found` because a page of our stream may give a time of zero; that ends
        // the search too, but leaves the duration at 0.
        if (m_fDuration > 0.0f) return;
        // The next try reads the tail again from an earlier start: the last 4096 bytes, then 8192,
        // then 12288 and so on.
        chunk += kBlockSize;
        if (found) return;
        if (chunk > kMaxLengthScanChunk) {
            GLog_Write(nullptr, u"%s ->> \"%s\": no length found in the last %d bytes", kLogPrefix,
                       m_strName.GetText(), static_cast<int32_t>(kMaxLengthScanChunk));
            return;
        }
    }
}

// Reads the last `chunk` bytes and walks all pages in them. Every suitable page overwrites the
// result, so the last one in the file decides.
bool CGVideo2Clip::ScanChunk(int64_t size, int64_t chunk) {
    VideoDecodingState& s = *m_pState;
    ogg_sync_reset(&s.sync);
    m_pSource->Seek(static_cast<uint32_t>(size - chunk));
    char* buffer = ogg_sync_buffer(&s.sync, static_cast<long>(chunk));
    if (buffer == nullptr) return false;
    const uint32_t read = m_pSource->Read(buffer, static_cast<uint32_t>(chunk));
    ogg_sync_wrote(&s.sync, static_cast<long>(read));
    ogg_sync_pageseek(&s.sync, &s.page);
    bool found = false;
    while (TakePage(s)) {
        // Pages of other streams, such as sound, count their granules differently and must not be
        // measured with the Theora decoder.
        if (ogg_page_serialno(&s.page) != s.stream.serialno) continue;
        const ogg_int64_t granule = ogg_page_granulepos(&s.page);
        // A position of -1 marks a page on which no packet ends.
        if (granule < 0) continue;
        m_fDuration = static_cast<float>(th_granule_time(s.decoder, granule));
        // The frame index starts at 0: a last index of 299 makes 300 frames.
        m_nFrameCount = static_cast<uint32_t>(th_granule_frame(s.decoder, granule) + 1);
        found = true;
    }
    return found;
}

void CGVideo2Clip::AllocFrameBuffer() {
    m_pFrameBuffer.reset();
    // Each factor is widened before multiplying. With 4 bytes per pixel, 640 x 480 gives 1228800
    // bytes. A zero factor leaves the clip without a buffer, and ConvertFrame then writes nothing.
    m_nFrameBufferSize = static_cast<size_t>(VideoPixelFormat_BytesReserved(m_nPixelFormat)) *
                         static_cast<size_t>(m_nRowWidth) * static_cast<size_t>(m_nHeight);
    if (m_nFrameBufferSize != 0) m_pFrameBuffer = std::make_unique<uint8_t[]>(m_nFrameBufferSize);
}

void CGVideo2Clip::FreeFrameBuffer() {
    m_pFrameBuffer.reset();
    m_nFrameBufferSize = 0;
}

void CGVideo2Clip::Update(float dt) {
    if (!m_pTimer || !IsOpen()) return;
    m_pTimer->Advance(dt);
    // Comes before CatchUp, so that the target is computed from the timer's restarted time and not
    // from one past the end.
    if (m_pTimer->GetTime() >= m_fDuration && m_blLoop) Rewind();
    CatchUp(true);
}

// Turns the timer's time into a frame index and decodes only if that frame lies ahead. With 300
// frames in 10 seconds, time 2.0 gives frame 60. A duration of 0 returns first, as it would be
// divided by.
void CGVideo2Clip::CatchUp(bool throughKeyFrames) {
    if (m_fDuration == 0.0f) return;
    const int32_t target =
        Math_TruncToInt(m_pTimer->GetTime() * static_cast<float>(m_nFrameCount) / m_fDuration);
    if (target < 0 || target <= m_nCurrentFrame) return;
    SkipToFrame(target, throughKeyFrames);
    DecodeFrame();
    // Records the frame asked for, whatever index the decoder reported, so further updates within
    // the same frame's time do no work.
    m_nCurrentFrame = target;
}

void CGVideo2Clip::RestorePosition(float time, int32_t loopCount, bool end) {
    if (!m_pTimer || !IsOpen()) return;
    Rewind();
    if (time < m_fDuration) {
        m_pTimer->SetTime(time);
        CatchUp(false);
    } else if (!m_blLoop && m_nFrameCount > 0) {
        // Past the end of a clip that does not loop its last frame is shown:
        // decoded at the middle of its time.
        const float frames = static_cast<float>(m_nFrameCount);
        // With 100 frames in 10 seconds this is 9.95: CatchUp computes 99.5 and truncates it to
        // 99, the last index, well away from rounding at either edge.
        m_pTimer->SetTime(m_fDuration * (frames - 0.5f) / frames);
        CatchUp(false);
    }
    // Set last, since Rewind has zeroed the timer, raised the loop count and cleared the end flag,
    // and decoding may have raised that flag again.
    m_pTimer->SetTime(time);
    m_nLoopCount = loopCount;
    m_blEnd = end;
}

bool CGVideo2Clip::Play() {
    if (!m_pTimer) return false;
    // Stop frees the buffer, so playing again needs a new one.
    if (!m_pFrameBuffer) AllocFrameBuffer();
    m_pTimer->Resume();
    return true;
}

bool CGVideo2Clip::Pause() {
    if (!m_pTimer) return false;
    m_pTimer->Pause();
    return true;
}

// Starts over at byte 0 with a fresh decoder and shows the first frame at once. The header packets
// pass through the stream again; the decoder refuses them as not being video data and DecodeFrame
// steps over them. Each call counts as a loop, so Stop and RestorePosition set the count
// themselves afterwards.
bool CGVideo2Clip::Rewind() {
    if (!m_pState || !IsOpen()) return false;
    VideoDecodingState& s = *m_pState;
    s.FreeDecoder();
    if (s.usable) s.decoder = th_decode_alloc(&s.info, s.setup);
    // Drops buffered packets and the page sequence but keeps the serial number, so the same stream
    // is followed again.
    if (s.streamReady) ogg_stream_reset(&s.stream);
    ogg_sync_reset(&s.sync);
    m_pSource->Seek(0);
    m_pTimer->SetTime(0.0f);
    m_nLoopCount = Math_AddWrapped(m_nLoopCount, 1);
    // Must precede the decoding below, which does nothing while the end flag is up.
    m_blEnd = false;
    m_nCurrentFrame = 0;
    m_blRewinding = true;
    DecodeNextFrame();
    m_blRewinding = false;
    return true;
}

// Rewinds first, because that decodes into the buffer and raises the loop count; buffer and count
// are dropped only afterwards.
bool CGVideo2Clip::Stop() {
    Rewind();
    m_pFrameBuffer.reset();
    m_nFrameBufferSize = 0;
    m_nLoopCount = 0;
    m_pTimer->Pause();
    m_blEnd = false;
    m_pTimer->SetTime(0.0f);
    return true;
}

// Moves the timer alone. The picture follows at the next Update, and only forward: CatchUp ignores
// a target that is not beyond the current frame.
bool CGVideo2Clip::SetTime(float time) {
    m_blEnd = false;
    m_pTimer->SetTime(time);
    return true;
}

bool CGVideo2Clip::DecodeNextFrame() {
    if (m_blEnd || !CanDecode()) return false;
    if (!m_pFrameBuffer) AllocFrameBuffer();
    DecodeFrame();
    ++m_nCurrentFrame;
    return true;
}

// Called when the stream has run out of packets. True means a block was read, not that a packet is
// ready. At the end of the data the result is false even after a looping clip has rewound, so the
// interrupted decoding stops; the rewind has already decoded a frame of its own.
bool CGVideo2Clip::ReadMoreData() {
    if (!CanDecode()) return false;
    if (ReadBlock() == 0) {
        if (!m_blLoop) {
            m_blEnd = true;
        } else if (!m_blRewinding) {
            Rewind();
        }
        return false;
    }
    // All complete pages are moved over at once; libogg refuses those of other streams by their
    // serial number.
    VideoDecodingState& s = *m_pState;
    while (TakePage(s)) ogg_stream_pagein(&s.stream, &s.page);
    return true;
}

bool CGVideo2Clip::NextPacket() {
    for (;;) {
        const int taken = ogg_stream_packetout(&m_pState->stream, &m_pState->packet);
        if (taken > 0) return true;
        // A gap in the packets is stepped over and the search goes on behind it.
        if (taken < 0) continue;
        if (!ReadMoreData()) return false;
    }
}

// libtheora numbers frames by the packets it was fed; a packet that carries
// its granule position puts that count back in step, so frames dropped while
// catching up do not make the numbers lag behind the stream.
int CGVideo2Clip::FeedPacket(int64_t* granule) {
    VideoDecodingState& s = *m_pState;
    ogg_int64_t position = s.packet.granulepos;
    if (position >= 0) th_decode_ctl(s.decoder, TH_DECCTL_SET_GRANPOS, &position, sizeof position);
    ++m_nFedPackets;
    ogg_int64_t decoded = 0;
    const int result = th_decode_packetin(s.decoder, &s.packet, &decoded);
    if (granule != nullptr) *granule = decoded;
    return result;
}

// Time is the moment the frame ends, frame its index from 0. Should decoding run past the scanned
// length, the duration grows with it, so a looping clip is not rewound before that frame is over.
void CGVideo2Clip::NoteFrameTime(int64_t granule, double* time, int64_t* frame) {
    *time = th_granule_time(m_pState->decoder, granule);
    *frame = th_granule_frame(m_pState->decoder, granule);
    if (*time > m_fDuration) m_fDuration = static_cast<float>(*time);
}

// Catching up without converting: far behind (and when allowed), the
// distance is halved repeatedly and only key frames are fed meanwhile; then
// frame by frame up to the frame before the target.
void CGVideo2Clip::SkipToFrame(int32_t target, bool throughKeyFrames) {
    if (m_blEnd || !CanDecode()) return;
    VideoDecodingState& s = *m_pState;
    int64_t decoded = m_nCurrentFrame;
    double time = 0.0;
    int64_t frame = 0;
    int64_t n = int64_t{target} - m_nCurrentFrame;
    // Up to 8 frames behind, decoding each one is preferred to jumping.
    if (throughKeyFrames && n > 8) {
        while (n > 4) {
            // For target 40 from frame 0, 20 packets are taken. If the decoder then reports frame
            // 20, the remaining 20 are halved to 10, then 5, then 2, until at most 4 are left for
            // the loop below. If the feeding fails, `n` stays halved, so the loop still ends.
            n /= 2;
            for (int64_t i = 0; i < n; ++i) {
                if (!NextPacket()) return;
                if (th_packet_iskeyframe(&s.packet) == 1) FeedPacket(nullptr);
            }
            int64_t granule = 0;
            // The packet taken last is fed even if it is no key frame, because its granule
            // position tells how far the stream has come.
            if (FeedPacket(&granule) != 0) continue;
            NoteFrameTime(granule, &time, &frame);
            decoded = frame;
            if (frame >= int64_t{target} - 1) return;
            // The frame ends at or after the timer's time, so skipping further would overshoot.
            if (m_pTimer->GetTime() <= time) return;
            n = int64_t{target} - frame;
        }
    }
    // Stops one short of the target, leaving the target itself to DecodeFrame, which also converts
    // it.
    while (decoded < int64_t{target} - 1) {
        if (!NextPacket()) return;
        int64_t granule = 0;
        if (FeedPacket(&granule) != 0) continue;
        NoteFrameTime(granule, &time, &frame);
        m_nCurrentFrame = static_cast<int32_t>(frame);
        decoded = frame;
        if (m_pTimer->GetTime() <= time) return;
    }
}

// Decodes up to the first frame that does not end before the timer's time
// and converts it.
void CGVideo2Clip::DecodeFrame() {
    if (m_blEnd || !CanDecode()) return;
    for (;;) {
        // When the data end here, nothing is converted and the buffer keeps its earlier picture.
        if (!NextPacket()) return;
        int64_t granule = 0;
        const int result = FeedPacket(&granule);
        // A positive result stands for a repeated frame, which brings no new picture; only
        // negative ones are errors worth logging.
        if (result != 0) {
            if (result < 0 && !m_blBadPacketLogged) {
                GLog_Write(nullptr, u"%s ->> \"%s\": undecodable packets skipped", kLogPrefix, m_strName.GetText());
                m_blBadPacketLogged = true;
            }
            continue;
        }
        double time = 0.0;
        int64_t frame = 0;
        NoteFrameTime(granule, &time, &frame);
        m_nCurrentFrame = static_cast<int32_t>(frame);
        // At 25 frames a second and time 0.10, frames 0 and 1 end at 0.04 and 0.08 and are passed
        // over; frame 2 ends at 0.12 and is kept.
        if (m_pTimer->GetTime() > time) continue;
        break;
    }
    ConvertFrame();
}

void CGVideo2Clip::ConvertFrame() {
    // The planes belong to the decoder and are overwritten by later decoding, so they are
    // converted right away.
    th_ycbcr_buffer planes;
    if (th_decode_ycbcr_out(m_pState->decoder, planes) != 0) return;
    const VideoConverter converter = VideoConverter_ForFormat(m_nPixelFormat);
    const auto width = static_cast<int32_t>(m_pState->info.frame_width);
    const auto height = static_cast<int32_t>(m_pState->info.frame_height);
    // In 4:2:0 both chroma planes have half the width and height: 640 x 480 luma goes with 320 x
    // 240. The converter relies on these sizes matching the frame buffer, which was allocated from
    // the header's.
    const bool matches = planes[0].width == width && planes[0].height == height && planes[1].width == width / 2 &&
                         planes[1].height == height / 2 && planes[2].width == width / 2 &&
                         planes[2].height == height / 2;
    if (!matches && !m_blPlaneMismatchLogged) {
        GLog_Write(nullptr, u"%s ->> \"%s\": decoded planes differ from the header, not converted", kLogPrefix,
                   m_strName.GetText());
        m_blPlaneMismatchLogged = true;
    }
    if (matches && converter != nullptr && m_pFrameBuffer) {
        auto plane = [&](int index) {
            return VideoPlane{planes[index].width, planes[index].height, planes[index].stride, planes[index].data};
        };
        converter(VideoYCbCrFrame{plane(0), plane(1), plane(2)}, m_pFrameBuffer.get(), m_nRowWidth);
    }
    m_blNewFrame = true;
}

}  // namespace KV3
