/*
 * Writes image files into a test folder, loads them through the renderer and compares the
 * resulting texels, sizes and log lines. Requests go through the texture manager, which finds the
 * file, has the renderer create the texture and keeps an entry only on success. Loads of a single
 * file pad the image to powers of two, while file pairs and in-memory images keep their size.
 * Failures are checked twice over: the caller gets null, and the log names the file and the result
 * code.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/DataFiles.h"
#include "render/CGImg32.h"
#include "render/CGImg8.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Pattern;
using kv3test::TexelAt;
using plat::gfx::Format;
using plat::gfx::Pool;

class TextureLoadTest : public kv3test::TextureTest {
protected:
    void WritePng(const std::string& relative, uint32_t width, uint32_t height,
                  const kv3test::TexelFunction& texel = Pattern) {
        folder.WriteBytes(relative, kv3test::PngBytes(width, height, texel));
    }
    // The true asks for a shared texture, so a failure is logged by the manager's
    // CreateSharedTexture() rather than CreateTexture(). A null result passes through Hold
    // unchanged, which the failure tests rely on.
    CGERTexture* Load(const char16_t* name, Format format) {
        return Hold(renderer->GetTexture(format, 1, Pool::Managed, 1, true, name, nullptr));
    }
};

TEST_F(TextureLoadTest, PngSitsUnscaledAtTheTopLeftOfAPowerOfTwoTexture) {
    WritePng("stone.png", 3, 5);
    CGERTexture* texture = Load(u"stone.png", Format::A8R8G8B8);
    ASSERT_NE(texture, nullptr);
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(texture->GetDesc(&desc));
    // 3 and 5 are rounded up separately to the next power of two, so the texture need not be
    // square.
    EXPECT_EQ(desc.width, 4u);
    EXPECT_EQ(desc.height, 8u);
    EXPECT_EQ(desc.format, Format::A8R8G8B8);
    EXPECT_EQ(desc.pool, Pool::Managed);
    EXPECT_EQ(desc.usage, 0u);
    EXPECT_EQ(texture->GetD3DTexture()->Levels(), 1u);
    EXPECT_EQ(texture->GetImageWidth(), 3u);
    EXPECT_EQ(texture->GetImageHeight(), 5u);
    // The image covers 3 of 4 columns and 5 of 8 rows, and the scale is that share on each axis.
    EXPECT_FLOAT_EQ(texture->GetUVScale().x, 0.75f);
    EXPECT_FLOAT_EQ(texture->GetUVScale().y, 0.625f);
    for (uint32_t y = 0; y < 8; ++y) {
        for (uint32_t x = 0; x < 4; ++x) {
            // Texels outside the 3 x 5 image are padding and must be zero, not stretched or
            // repeated image content.
            const uint32_t expected = x < 3 && y < 5 ? Pattern(x, y) : 0u;
            EXPECT_EQ(TexelAt(*texture->GetD3DTexture(), x, y), expected) << x << "," << y;
        }
    }
    EXPECT_FALSE(texture->GetDesc(nullptr));
}

TEST_F(TextureLoadTest, FormatsTakeWhatTheyStore) {
    // The four pixels have the alphas 0x00, 0x40, 0x80 and 0xC0 over one common colour, so a
    // texel's alpha tells which pixel it came from.
    WritePng("glyph.png", 2, 2, [](uint32_t x, uint32_t y) { return (x + 2 * y) * 0x40000000u | 0x00336699u; });
    CGERTexture* alpha = Load(u"glyph.png", Format::A8);
    CGERTexture* opaque = Load(u"glyph.png", Format::X8R8G8B8);
    ASSERT_NE(alpha, nullptr);
    ASSERT_NE(opaque, nullptr);
    // A8 keeps one byte per texel, the alpha, so the second row starts at bytes[2].
    const uint8_t* bytes = alpha->GetD3DTexture()->LevelBits(0);
    EXPECT_EQ(bytes[0], 0x00);
    EXPECT_EQ(bytes[1], 0x40);
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(bytes[3], 0xC0);
    // The file's alpha here is 0xC0; a format without alpha reads back as opaque with the colour
    // untouched.
    EXPECT_EQ(TexelAt(*opaque->GetD3DTexture(), 1, 1), 0xFF336699u);
}

TEST_F(TextureLoadTest, JpegLoadsOpaqueWithinTheCodecsError) {
    // Two flat halves meet at x = 8, a border of JPEG's 8 x 8 blocks, and the columns sampled
    // below stay away from it. That keeps the loss from compression within the tolerance of 8.
    const auto colour = [](uint32_t x, uint32_t) { return x < 8 ? 0xFF3366CCu : 0xFFE0A020u; };
    folder.WriteBytes("photo.jpg", kv3test::JpegBytes(16, 8, colour));
    CGERTexture* texture = Load(u"photo.jpg", Format::Unknown);
    ASSERT_NE(texture, nullptr);
    // An unknown format in the request leaves the choice to the loader, which takes A8R8G8B8.
    EXPECT_EQ(texture->GetFormat(), Format::A8R8G8B8);
    EXPECT_EQ(texture->GetImageWidth(), 16u);
    EXPECT_FLOAT_EQ(texture->GetUVScale().x, 1.0f);
    for (uint32_t x : {0u, 3u, 12u, 15u}) {
        EXPECT_TRUE(kv3test::NearColour(TexelAt(*texture->GetD3DTexture(), x, 4), colour(x, 4), 8)) << x;
    }
}

TEST_F(TextureLoadTest, FilesAreFoundUnderTheirDisguisedNames) {
    // The files written below depend on this mapping from png to hmp, so the test stops here if it
    // changes.
    ASSERT_EQ(plat::Utf16ToUtf8(FileNameMap_GetDisguisedName(u"x.png")), "x.hmp");
    WritePng("hidden.hmp", 3, 5);
    WritePng("loc/title.hmp", 2, 2);
    CGERTexture* hidden = Load(u"hidden.png", Format::A8R8G8B8);
    CGERTexture* title = Load(u"title.png", Format::A8R8G8B8);
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(TexelAt(*hidden->GetD3DTexture(), 2, 4), Pattern(2, 4));
    EXPECT_FALSE(hidden->IsFoundInSearchFolder());
    EXPECT_TRUE(title->IsFoundInSearchFolder());
    // The plain name wins over the disguised one.
    WritePng("both.png", 2, 2);
    // The two files differ in size, so the width of the loaded image shows which one was taken.
    WritePng("both.hmp", 4, 4);
    CGERTexture* both = Load(u"both.png", Format::A8R8G8B8);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetImageWidth(), 2u);
}

TEST_F(TextureLoadTest, FilePairTakesItsAlphaFromTheRedOfTheSecondFile) {
    WritePng("colour.png", 3, 2);
    // The largest value is 2 * 80 + 1 = 161, which fits in the red byte, and each of the six
    // pixels gets a different one.
    WritePng("loc/alpha.png", 3, 2, [](uint32_t x, uint32_t y) { return 0xFF000000u | (x * 80 + y) << 16; });
    CGERTexture* texture = Shared(u"colour.png", u"alpha.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetAlphaName().GetText(), std::u16string(u"alpha.png"));
    EXPECT_TRUE(texture->IsFoundInSearchFolder());
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(texture->GetDesc(&desc));
    // Unlike a single file, a pair is not padded: 3 x 2 stays 3 x 2 and the scale is 1.
    EXPECT_EQ(desc.width, 3u);
    EXPECT_EQ(desc.height, 2u);
    EXPECT_FLOAT_EQ(texture->GetUVScale().x, 1.0f);
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            // The colour file's own alpha is masked off and replaced. Texel (2, 1) gets alpha 161
            // = 0xA1.
            EXPECT_EQ(TexelAt(*texture->GetD3DTexture(), x, y), (Pattern(x, y) & 0xFFFFFFu) | (x * 80 + y) << 24);
        }
    }
    // The pair is its own key: the colour file alone is another texture.
    EXPECT_NE(Shared(u"colour.png"), texture);
    // Names are compared without regard to case, so this request returns the same texture object
    // and not a second copy.
    EXPECT_EQ(Shared(u"COLOUR.png", u"Alpha.PNG"), texture);
}

TEST_F(TextureLoadTest, FilePairOfDifferentSizesKeepsTheColourFilesAlpha) {
    WritePng("colour.png", 3, 2);
    // A 5 x 5 alpha file cannot be matched to 3 x 2 texels. It is left out without failing the
    // load; if it were used, the alpha would be 0xFF.
    WritePng("alpha.png", 5, 5, [](uint32_t, uint32_t) { return 0xFFFFFFFFu; });
    CGERTexture* texture = Shared(u"colour.png", u"alpha.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(TexelAt(*texture->GetD3DTexture(), 2, 1), Pattern(2, 1));
    EXPECT_EQ(texture->GetImageWidth(), 3u);
}

TEST_F(TextureLoadTest, FilePairFailsWhenEitherFileFails) {
    WritePng("colour.png", 3, 2);
    EXPECT_EQ(Shared(u"colour.png", u"missing.png"), nullptr);
    // The second request turns the pair round and is not shared, so it covers a failing first file
    // as well as the manager's other log line.
    EXPECT_EQ(Hold(renderer->GetTexture(Format::A8R8G8B8, 1, Pool::Managed, 1, false, u"missing.png", u"colour.png")),
              nullptr);
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTexture() error: Can't create texture: [\"colour.png\", "
                                     "\"missing.png\"] D3DFMT_A8R8G8B8\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTexture() ->> hr = D3DERR_INVALIDCALL\r\n"), 2);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::CreateSharedTexture() CAN NOT CREATE texture = [colour.png, "
                                     "missing.png]\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::CreateTexture() CAN NOT CREATE texture = [missing.png, "
                                     "colour.png]\r\n"),
              1);
    EXPECT_EQ(manager->GetCount(), 0);
}

// The first bytes of a PNG whose header names an image over the decoder's bound.
std::vector<uint8_t> OversizedPngHeader() {
    // PNG numbers are big-endian: 0x2328 is 9000. The header is well formed up to the size, so the
    // size is what gets it refused.
    std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,  // signature
                                  0, 0, 0, 13, 'I', 'H', 'D', 'R',              // chunk length and type
                                  0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28,           // 9000 x 9000
                                  8, 6, 0, 0, 0,                                // RGBA, 8 bits
                                  0, 0, 0, 0};                                  // CRC (not reached)
    return bytes;
}

TEST_F(TextureLoadTest, BadFilesGiveNothingAndALogLine) {
    const std::vector<uint8_t> png = kv3test::PngBytes(16, 16, Pattern);
    const std::vector<uint8_t> jpeg = kv3test::JpegBytes(16, 16, Pattern);
    std::vector<uint8_t> corrupt = png;
    // XOR with a nonzero value is sure to change each of the eight bytes, which writing a fixed
    // value would not be.
    for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 8; ++i) corrupt[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* result;
    };
    // Contents that cannot be decoded give D3DXERR_INVALIDDATA, while a file with no bytes at all
    // counts as a bad call and gives D3DERR_INVALIDCALL.
    const Case cases[] = {
        {"truncated PNG", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2), "D3DXERR_INVALIDDATA"},
        {"corrupt PNG", corrupt, "D3DXERR_INVALIDDATA"},
        {"PNG signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8), "D3DXERR_INVALIDDATA"},
        {"truncated JPEG", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + jpeg.size() / 2),
         "D3DXERR_INVALIDDATA"},
        {"over the decoder's bound", OversizedPngHeader(), "D3DXERR_INVALIDDATA"},
        {"not an image", {'t', 'e', 'x', 't'}, "D3DXERR_INVALIDDATA"},
        {"empty file", {}, "D3DERR_INVALIDCALL"},
    };
    for (const Case& c : cases) {
        // One name serves all cases. This works because a failed load leaves no entry in the
        // manager that could answer the next request.
        folder.WriteBytes("bad.png", c.bytes);
        const std::string before = log.Text();
        EXPECT_EQ(Load(u"bad.png", Format::A8R8G8B8), nullptr) << c.what;
        EXPECT_EQ(renderer->LoadMaskImage(u"bad.png"), nullptr) << c.what;
        // Cutting off the text logged before this case lets the counts below be exactly 1 for it.
        const std::string added = log.Text().substr(before.size());
        EXPECT_EQ(kv3test::CountOf(added, std::string("CGERenderer::CreateTexture() error: Can't create texture: "
                                                      "\"bad.png\", D3DFMT_A8R8G8B8, ") +
                                              c.result + "\r\n"),
                  1)
            << c.what << "\n" << added;
        EXPECT_EQ(
            kv3test::CountOf(added, "CTextureManager::CreateSharedTexture() CAN NOT CREATE texture = [bad.png]\r\n"), 1)
            << c.what;
        EXPECT_EQ(kv3test::CountOf(added, "CGERenderer::LoadMaskImage() error: Can't load \"bad.png\""), 1)
            << c.what;
    }
    EXPECT_EQ(manager->GetCount(), 0);
    EXPECT_EQ(manager->GetTotalBytes(), 0);
}

TEST_F(TextureLoadTest, MissingHugeAndRefusedFilesAreLogged) {
    EXPECT_EQ(Private(u"nowhere.png"), nullptr);
    // Within the decoder's bound but padded beyond the device's largest texture.
    WritePng("wide.png", 5000, 2);
    // The width 5000 rounds up to 8192 when padded.
    EXPECT_EQ(Load(u"wide.png", Format::A8R8G8B8), nullptr);
    // A file far larger than any image is not read at all (a sparse file here).
    folder.WriteBytes("huge.png", kv3test::PngBytes(2, 2, Pattern));
    // One byte over 256 MiB. The file still starts with a valid 2 x 2 PNG, so its size alone must
    // cause the refusal.
    std::filesystem::resize_file(folder.Sub("huge.png"), 256u * 1024 * 1024 + 1);
    EXPECT_EQ(Load(u"huge.png", Format::A8R8G8B8), nullptr);
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTexture() error: Can't create texture: \"huge.png\", "
                                     "D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTexture() error: Can't create texture: \"nowhere.png\", "
                                     "D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CTextureManager::CreateTexture() CAN NOT CREATE texture = [nowhere.png]\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTexture() error: Can't create texture: \"wide.png\", "
                                     "D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL\r\n"),
              1);
}

TEST_F(TextureLoadTest, ImageTexturesKeepTheImageSizeAndFilterTheirLevels) {
    auto* image = new CGImg32();
    ASSERT_TRUE(image->Create(4, 4, 0));
    image->GetName().Assign(u"atlas");
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < 4; ++x) *image->GetPixelAddress(x, y) = (x < 2 && y < 2) ? 0xFF804020u : 0x00000000u;
    }
    *image->GetPixelAddress(0, 0) = 0xFF804024u;
    CGERTexture* texture = Hold(renderer->CreateTextureFromImage(image, 0, Format::A8R8G8B8));
    ASSERT_NE(texture, nullptr);
    const plat::gfx::Texture& device = *texture->GetD3DTexture();
    // A level count of 0 asks for the full chain: 4 x 4, 2 x 2 and 1 x 1.
    ASSERT_EQ(device.Levels(), 3u);
    EXPECT_EQ(device.GetPool(), Pool::Managed);
    EXPECT_EQ(TexelAt(device, 0, 0), 0xFF804024u);
    EXPECT_EQ(TexelAt(device, 3, 3), 0u);
    // Each level the rounded mean of the four texels above it.
    EXPECT_EQ(TexelAt(device, 0, 0, 1), 0xFF804021u);
    EXPECT_EQ(TexelAt(device, 1, 1, 1), 0u);
    // The blue of the block above is (0x24 + 3 * 0x20) / 4 = 0x21. Averaged again with three clear
    // texels, alpha 255 / 4 = 63.75 rounds to 0x40, and 0x80, 0x40 and 0x21 become 0x20, 0x10 and
    // 0x08.
    EXPECT_EQ(TexelAt(device, 0, 0, 2), 0x40201008u);
    EXPECT_EQ(texture->GetKind(), CGERTexture::kKindImage);
    EXPECT_FLOAT_EQ(texture->GetUVScale().x, 1.0f);
    EXPECT_EQ(texture->GetName().GetText(), std::u16string(u"atlas"));

    // An image object can exist without pixels. Creating a texture from it fails, and the log line
    // uses the image's name since there is no file.
    image->FreePixels();
    image->GetName().Assign(u"empty");
    EXPECT_EQ(renderer->CreateTextureFromImage(image, 1, Format::A8R8G8B8), nullptr);
    image->Release();
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CGERenderer::CreateTexture() error: Can't create texture: empty, "
                                           "D3DFMT_A8R8G8B8\r\n"),
              1);
}

TEST_F(TextureLoadTest, MaskImagesAreWeightedGrey) {
    const uint32_t colours[] = {0xFF640000u, 0xFF006400u, 0x00000064u, 0x800A141Eu};
    // Stored under the disguised name but requested as mask.png, so masks go through the same name
    // lookup as textures.
    WritePng("mask.hmp", 4, 1, [&colours](uint32_t x, uint32_t) { return colours[x]; });
    CGImg8* mask = renderer->LoadMaskImage(u"mask.png");
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->GetWidth(), 4);
    EXPECT_EQ(mask->GetHeight(), 1);
    // 0.2125 R + 0.7154 G + 0.0721 B, truncated; alpha plays no part.
    const uint8_t expected[] = {21, 71, 7, 18};
    // 100 of one channel gives 21.25, 71.54 or 7.21. The last pixel (10, 20, 30) gives 2.125 +
    // 14.308 + 2.163 = 18.596, which truncates to 18.
    for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(*mask->GetPixelAddress(x, 0), expected[x]) << x;
    mask->Release();
    EXPECT_EQ(renderer->LoadMaskImage(u"missing.png"), nullptr);
    EXPECT_EQ(renderer->LoadMaskImage(nullptr), nullptr);
}

TEST_F(TextureLoadTest, DirectTexturesAreMadeAsAskedOrLogged) {
    std::unique_ptr<plat::gfx::Texture> made =
        renderer->CreateTextureDirect(Pool::Default, 16, 32, 1, CTextureManager::kUsageDynamic, Format::Unknown);
    ASSERT_NE(made, nullptr);
    // The height comes before the width in the call: 16, 32 makes a texture 32 wide and 16 high.
    EXPECT_EQ(made->LevelWidth(0), 32u);
    EXPECT_EQ(made->LevelHeight(0), 16u);
    EXPECT_EQ(made->GetFormat(), Format::A8R8G8B8);
    EXPECT_EQ(made->Usage(), CTextureManager::kUsageDynamic);
    made.reset();

    EXPECT_EQ(renderer->CreateTextureDirect(Pool::Managed, 16, 0, 1, 0, Format::A8R8G8B8), nullptr);
    // Dynamic textures cannot be managed.
    EXPECT_EQ(renderer->CreateDynamicTexture(8, 8, Format::X8R8G8B8, Pool::Managed), nullptr);
    const std::string text = log.Text();
    // The message puts the width first, so the call with height 16 and width 0 reads 0 x 16.
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTextureDirect() error: Can't create texture: 0 x 16, "
                                     "D3DFMT_A8R8G8B8\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTextureDirect() error: Can't create texture: 8 x 8, "
                                     "D3DFMT_X8R8G8B8\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::CreateTextureDirect() ->> hr = D3DERR_INVALIDCALL\r\n"), 2);
    EXPECT_EQ(manager->GetCount(), 0);
}

}  // namespace
}  // namespace KV3
