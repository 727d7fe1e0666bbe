// Ogg Theora clips: opened from bytes in memory and played, looping, for six
// seconds of updates, so headers, the length scan, catching up, decoding,
// conversion and rewinding all see the bytes.
#include <cstring>
#include <memory>
#include <vector>

#include "fuzz/targets/Targets.h"
#include "movie/CGVideo2Clip.h"
#include "movie/CGVideo2DataSource.h"
#include "tools/testclip/TestClip.h"

namespace KV3::fuzz {
namespace {

// The input bytes as a clip's data.
class ByteSource : public CGVideo2DataSource {
public:
    // The bytes are copied, so the source does not depend on how long the caller's buffer lives.
    ByteSource(const uint8_t* data, size_t size) : m_bytes(data, data + size) { m_strName.Assign(u"fuzz.ogv"); }

    uint32_t Read(void* buffer, uint32_t count) override {
        // This cannot wrap below zero, because Read and Seek both keep m_position at or under the
        // size. With 10 bytes, position 8 and a count of 5, two bytes are copied and the next call
        // returns 0.
        const size_t left = m_bytes.size() - m_position;
        const size_t n = count < left ? count : left;
        // An empty vector may give a null data pointer, which memcpy must not receive even for
        // zero bytes.
        if (n != 0) std::memcpy(buffer, m_bytes.data() + m_position, n);
        m_position += n;
        return static_cast<uint32_t>(n);
    }
    // A seek past the end stops at the end, which keeps the subtraction in Read valid.
    void Seek(uint32_t position) override { m_position = position < m_bytes.size() ? position : m_bytes.size(); }
    int64_t GetSize() override { return static_cast<int64_t>(m_bytes.size()); }
    int64_t Tell() override { return static_cast<int64_t>(m_position); }
    bool IsOpen() const override { return true; }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
};

bool PlayVideo(const uint8_t* data, size_t size) {
    CGVideo2Clip* clip = new CGVideo2Clip();
    // The clip takes ownership of the source here.
    clip->OpenSource(std::make_unique<ByteSource>(data, size), VPF_BGRX);
    clip->SetLoop(true);
    clip->Play();
    for (int i = 0; i < 60; ++i) {
        clip->Update(0.1f);
        // The jump back to the start comes after 31 updates, about 3.1 seconds in, so the seek is
        // exercised in mid-play with 29 updates still to follow.
        if (i == 30) clip->SetTime(0.0f);
        clip->ClearNewFrame();
    }
    // The answer is taken before Stop and Release, since the clip must not be touched once its
    // reference is given up.
    const bool decodable = clip->HasDecoder();
    clip->Stop();
    clip->Release();
    return decodable;
}

void WriteVideoSeeds(Seeds& seeds) {
    kv3tools::TestClipSettings small;
    small.width = 16;
    small.height = 16;
    small.frames = 6;
    small.keyFrameInterval = 2;
    // Copying the small settings leaves the other stream as the only difference between the two
    // clips.
    kv3tools::TestClipSettings mixed = small;
    mixed.otherStream = true;
    for (const kv3tools::TestClipSettings& settings : {small, mixed}) {
        kv3tools::TestClip clip;
        if (kv3tools::TestClip_Make(settings, &clip)) seeds.push_back(clip.bytes);
    }
}

}  // namespace

FuzzTarget VideoTarget() { return {"video", PlayVideo, WriteVideoSeeds}; }

}  // namespace KV3::fuzz
