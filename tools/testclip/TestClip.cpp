/*
 * Encodes computed frames with libtheora and wraps the packets in Ogg pages, building a whole clip
 * in memory. TestClip_Make empties the clip and hands it to an Encoder, which appends the header
 * pages and then the frame pages to the clip's bytes, with pages of a second, non-Theora stream
 * between them when asked. Samples depend only on the frame index, plane and position, so a
 * decoded flat frame can be traced back to its index through its luma. Calls on the encoder must
 * keep their order: headers first, then each frame put in and its packets drained.
 */
#include "tools/testclip/TestClip.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstring>

namespace kv3tools {
namespace {

// The two serials must differ, since a reader of the mixed file tells the streams apart by them.
constexpr int kVideoSerial = 0x6B7633;
constexpr int kOtherSerial = 0x6F7468;

void AppendPage(const ogg_page& page, std::vector<uint8_t>* bytes) {
    bytes->insert(bytes->end(), page.header, page.header + page.header_len);
    bytes->insert(bytes->end(), page.body, page.body + page.body_len);
}

// Writes every page the stream holds.
void Flush(ogg_stream_state* stream, std::vector<uint8_t>* bytes) {
    // Flushing forces out pages that are not yet full, so what follows starts on a new page. A
    // page points into the stream's own memory and has to be copied before the next call on that
    // stream.
    ogg_page page;
    while (ogg_stream_flush(stream, &page) != 0) AppendPage(page, bytes);
}

// A stream of another codec: a packet that no Theora header resembles.
class OtherStream {
public:
    OtherStream() { ogg_stream_init(&m_stream, kOtherSerial); }
    ~OtherStream() { ogg_stream_clear(&m_stream); }
    OtherStream(const OtherStream&) = delete;
    OtherStream& operator=(const OtherStream&) = delete;

    // Puts one packet on a page of its own. The local body may go out of scope afterwards, because
    // libogg copies the packet's data on the way in.
    void Page(int64_t granule, bool first, bool last, std::vector<uint8_t>* bytes) {
        unsigned char body[] = {0x01, 'k', 'v', '3', 'o', 't', 'h', 'e', 'r'};
        ogg_packet packet{};
        packet.packet = body;
        packet.bytes = sizeof body;
        packet.b_o_s = first ? 1 : 0;
        packet.e_o_s = last ? 1 : 0;
        packet.granulepos = granule;
        packet.packetno = m_next++;
        ogg_stream_packetin(&m_stream, &packet);
        Flush(&m_stream, bytes);
    }

private:
    ogg_stream_state m_stream;
    int64_t m_next = 0;
};

// Theora codes frames in 16 by 16 macroblocks, so frame sizes must be multiples of 16: 16 stays
// 16, 17 becomes 32.
int32_t RoundUp16(int32_t value) { return (value + 15) & ~15; }

th_pixel_fmt PixelFormatOf(ClipChroma chroma) {
    switch (chroma) {
        case ClipChroma::k422: return TH_PF_422;
        case ClipChroma::k444: return TH_PF_444;
        default: return TH_PF_420;
    }
}

// The three planes of one frame, filled for frame `index`.
class FramePlanes {
public:
    // 4:2:0 halves the chroma in both directions, 4:2:2 only in width. The frame size is already a
    // multiple of 16, so the halves are exact: a 32 by 16 frame has 16 by 8 chroma in 4:2:0.
    FramePlanes(const th_info& info, ClipChroma chroma) {
        const int32_t width = static_cast<int32_t>(info.frame_width);
        const int32_t height = static_cast<int32_t>(info.frame_height);
        const int32_t chromaWidth = chroma == ClipChroma::k444 ? width : width / 2;
        const int32_t chromaHeight = chroma == ClipChroma::k420 ? height / 2 : height;
        Set(0, width, height);
        Set(1, chromaWidth, chromaHeight);
        Set(2, chromaWidth, chromaHeight);
    }

    void Fill(int32_t index, ClipContent content) {
        for (int plane = 0; plane < 3; ++plane) {
            const th_img_plane& p = m_buffer[plane];
            const uint8_t flat = plane == 0   ? TestClip_FrameColour(index).y
                                 : plane == 1 ? TestClip_FrameColour(index).cb
                                              : TestClip_FrameColour(index).cr;
            for (int y = 0; y < p.height; ++y) {
                for (int x = 0; x < p.width; ++x) {
                    p.data[y * p.stride + x] = content == ClipContent::kFlat ? Flat(plane, x, y, p, flat)
                                                                             : Textured(plane, x, y, index);
                }
            }
        }
    }

    th_ycbcr_buffer& Buffer() { return m_buffer; }

private:
    // The plane points into the vector, which must not be resized while the buffer is in use. Rows
    // follow each other without padding.
    void Set(int plane, int32_t width, int32_t height) {
        m_storage[plane].assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        m_buffer[plane].width = width;
        m_buffer[plane].height = height;
        m_buffer[plane].stride = width;
        m_buffer[plane].data = m_storage[plane].data();
    }

    // The frame's colour, with a still patch of fine detail in the
    // bottom-right corner: costly to code afresh, free to predict, so the
    // encoder keeps to inter frames between the forced key frames.
    static uint8_t Flat(int plane, int x, int y, const th_img_plane& p, uint8_t colour) {
        // The patch takes the last quarter of the width and the last third of the height: in a 64
        // by 48 plane it starts at x 48, y 32. Its values run from 64 to 191 and do not depend on
        // the frame.
        const int cornerX = p.width - p.width / 4;
        const int cornerY = p.height - p.height / 3;
        if (x < cornerX || y < cornerY) return colour;
        return static_cast<uint8_t>(64 + ((x * 37 + y * 91 + plane * 17) * 13 & 127));
    }

    // Diagonal bands moving with the frame, with a fine checker over them.
    static uint8_t Textured(int plane, int x, int y, int32_t frame) {
        // The bands move 5 samples to the left per frame. Luma stays within 16 to 240 even with
        // the checker's 24 added, so the cast never wraps.
        const int band = (x + 2 * y + 5 * frame) & 255;
        const int checker = ((x >> 2) ^ (y >> 2)) & 1 ? 24 : 0;
        if (plane == 0) return static_cast<uint8_t>(16 + (band * 200) / 255 + checker);
        return static_cast<uint8_t>(plane == 1 ? 96 + ((x + frame) & 63) : 160 - ((y + frame) & 63));
    }

    std::vector<uint8_t> m_storage[3];
    th_ycbcr_buffer m_buffer{};
};

// Makes the identification header state another frame size than the one encoded. The packet's
// memory belongs to the encoder, so the change is made in a copy that must live until the packet
// is in the stream. A claim of 300 is written as bytes 1 and 44, for width and height alike.
void ClaimSize(ogg_packet* header, int32_t macroblocks, std::vector<uint8_t>* copy) {
    copy->assign(header->packet, header->packet + header->bytes);
    // After 0x80 "theora" and three version bytes: frame width and height in
    // macroblocks, 16 bits each, high byte first.
    (*copy)[10] = static_cast<uint8_t>(macroblocks >> 8);
    (*copy)[11] = static_cast<uint8_t>(macroblocks);
    (*copy)[12] = static_cast<uint8_t>(macroblocks >> 8);
    (*copy)[13] = static_cast<uint8_t>(macroblocks);
    header->packet = copy->data();
}

class Encoder {
public:
    explicit Encoder(const TestClipSettings& settings) : m_settings(settings) {
        th_info_init(&m_info);
        // The coded frame is rounded up while the picture keeps the requested size: 100 by 50 is
        // coded as 112 by 64.
        m_info.frame_width = static_cast<uint32_t>(RoundUp16(settings.width));
        m_info.frame_height = static_cast<uint32_t>(RoundUp16(settings.height));
        m_info.pic_width = static_cast<uint32_t>(settings.width);
        m_info.pic_height = static_cast<uint32_t>(settings.height);
        m_info.fps_numerator = static_cast<uint32_t>(settings.fps);
        m_info.fps_denominator = 1;
        m_info.aspect_numerator = 1;
        m_info.aspect_denominator = 1;
        m_info.colorspace = TH_CS_UNSPECIFIED;
        m_info.pixel_fmt = PixelFormatOf(settings.chroma);
        m_info.quality = settings.quality;
        // Null when libtheora refuses the settings; Make tests for it before any other use.
        m_context = th_encode_alloc(&m_info);
        th_comment_init(&m_comment);
        ogg_stream_init(&m_stream, kVideoSerial);
    }
    ~Encoder() {
        if (m_context != nullptr) th_encode_free(m_context);
        th_comment_clear(&m_comment);
        th_info_clear(&m_info);
        ogg_stream_clear(&m_stream);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // On failure the clip may already hold some pages.
    bool Make(TestClip* clip) {
        if (m_context == nullptr || m_settings.frames < 1 || m_settings.fps < 1) return false;
        // A local copy, as the control call may write back the interval it settled on.
        int interval = m_settings.keyFrameInterval;
        if (th_encode_ctl(m_context, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof interval) != 0) {
            return false;
        }
        OtherStream other;
        if (!m_settings.videoStream) {
            other.Page(0, true, false, &clip->bytes);
            other.Page(int64_t{1} << 20, false, true, &clip->bytes);
            return true;
        }
        // Ogg wants the first pages of all streams ahead of any other page, so this one comes
        // before the Theora headers.
        if (m_settings.otherStream) other.Page(0, true, false, &clip->bytes);
        if (!Headers(clip)) return false;
        if (m_settings.otherStream) other.Page(0, false, false, &clip->bytes);
        if (!Frames(clip)) return false;
        if (m_settings.otherStream) other.Page(int64_t{1} << 40, false, true, &clip->bytes);
        return true;
    }

private:
    // Each header is flushed separately, so the recorded offsets are the exact ends of the headers
    // within the clip's bytes. A Theora stream has exactly three.
    bool Headers(TestClip* clip) {
        ogg_packet packet;
        std::vector<uint8_t> claimed;
        int made = 0;
        while (th_encode_flushheader(m_context, &m_comment, &packet) > 0) {
            if (made == 0 && m_settings.claimedMacroblocks > 0)
                ClaimSize(&packet, m_settings.claimedMacroblocks, &claimed);
            ogg_stream_packetin(&m_stream, &packet);
            Flush(&m_stream, &clip->bytes);
            clip->headerPageEnds.push_back(clip->bytes.size());
            ++made;
        }
        return made == 3;
    }

    bool Frames(TestClip* clip) {
        FramePlanes planes(m_info, m_settings.chroma);
        for (int32_t index = 0; index < m_settings.frames; ++index) {
            planes.Fill(index, m_settings.content);
            if (th_encode_ycbcr_in(m_context, planes.Buffer()) != 0) return false;
            ogg_packet packet;
            // Tells the encoder to mark the final packet as the end of the stream.
            const int last = index + 1 == m_settings.frames ? 1 : 0;
            std::vector<uint8_t> garbled;
            while (th_encode_packetout(m_context, last, &packet) > 0) {
                if (th_packet_iskeyframe(&packet) == 1) ++clip->keyFrames;
                if (index == m_settings.garbledFrame) {
                    // Length, granule position and flags stay those of the real packet; only the
                    // payload is lost. A key frame is counted before this, so it counts even when
                    // garbled.
                    garbled.assign(static_cast<size_t>(packet.bytes), 0xFF);
                    packet.packet = garbled.data();
                }
                ogg_stream_packetin(&m_stream, &packet);
            }
            Flush(&m_stream, &clip->bytes);
        }
        return true;
    }

    TestClipSettings m_settings;
    th_info m_info{};
    th_comment m_comment{};
    th_enc_ctx* m_context = nullptr;
    ogg_stream_state m_stream{};
};

}  // namespace

// Luma rises by 6 per frame and chroma cycles through three values: frame 4 gives 64, 128, 144.
// Luma is unique up to frame 35 (250); at 36 the byte wraps to 0.
ClipColour TestClip_FrameColour(int32_t frame) {
    static constexpr uint8_t kChroma[3] = {112, 128, 144};
    return ClipColour{static_cast<uint8_t>(40 + 6 * frame), kChroma[frame % 3], kChroma[(frame + 1) % 3]};
}

// Adding 3 before the division absorbs small coding errors: 61 to 66 all give frame 4, whose exact
// luma is 64.
int32_t TestClip_FrameOfLuma(int32_t luma) { return (luma - 40 + 3) / 6; }

bool TestClip_Make(const TestClipSettings& settings, TestClip* clip) {
    *clip = TestClip{};
    Encoder encoder(settings);
    return encoder.Make(clip);
}

}  // namespace kv3tools
