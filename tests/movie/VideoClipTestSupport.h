#pragma once
#include <gtest/gtest.h>

#include <string>

#include "foundation/SearchFolders.h"
#include "movie/CGVideo2Clip.h"
#include "movie/MovieKinds.h"
#include "tests/support/RendererTest.h"
#include "tests/support/TempFolder.h"
#include "tools/testclip/TestClip.h"

namespace kv3test {

// A temporary folder made current while the object lives, where clips are
// written under relative names (video names from data must stay inside
// their folder).
class ClipFolder {
public:
    ClipFolder() : m_previousCurrent(KV3::Dir_GetCurrent()), m_previousRemembered(KV3::Dir_GetRemembered()) {
        m_current = folder.Valid() && KV3::Dir_SetCurrent(folder.Path16().c_str(), true);
        KV3::SearchFolders_Clear();
    }
    ~ClipFolder() {
        KV3::Dir_SetCurrent(m_previousRemembered.c_str(), true);
        KV3::Dir_SetCurrent(m_previousCurrent.c_str(), false);
    }
    ClipFolder(const ClipFolder&) = delete;
    ClipFolder& operator=(const ClipFolder&) = delete;

    bool Ok() const { return m_current; }

    // Encodes the clip and writes it under the name; the clip's bytes.
    kv3tools::TestClip Write(const std::string& name, const kv3tools::TestClipSettings& settings = {}) {
        kv3tools::TestClip clip;
        EXPECT_TRUE(kv3tools::TestClip_Make(settings, &clip));
        folder.WriteBytes(name, clip.bytes);
        return clip;
    }

    TempFolder folder{"kv3video"};

private:
    std::u16string m_previousCurrent;
    std::u16string m_previousRemembered;
    bool m_current = false;
};

class VideoClipTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_files.Ok()); }

    kv3tools::TestClip Write(const std::string& name, const kv3tools::TestClipSettings& settings = {}) {
        return m_files.Write(name, settings);
    }

    // The frame the clip shows, told by the luma of a flat clip's pixel in
    // the Y'CbCr layout (-1 without a new frame or pixels).
    static int32_t ShownFrame(const KV3::CGVideo2Clip& clip) {
        KV3::CGVideo2FrameView view;
        if (!clip.GetFrame(&view) || view.pixels == nullptr) return -1;
        const uint8_t* pixel = view.pixels + (view.rowWidth * 20 + 30) * 3;
        return kv3tools::TestClip_FrameOfLuma(pixel[0]);
    }

private:
    ClipFolder m_files;

protected:
    TempFolder& folder = m_files.folder;
};

// The video objects' tests: a renderer, the movie kinds registered and the
// default 3 s clip written as "clip.ogv".
class VideoObjectTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_TRUE(files.Ok());
        ASSERT_TRUE(Create());
        KV3::Movie_RegisterKinds();
        files.Write("clip.ogv");
    }

    ClipFolder files;
};

}  // namespace kv3test
