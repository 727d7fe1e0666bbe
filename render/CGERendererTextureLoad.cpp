// Texture loaders of the renderer: image files (one, or a colour file with
// an alpha file), 32-bit images in memory, blank textures, and 8-bit masks.
#include <algorithm>
#include <string>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/SurfaceOps.h"
#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "render/CGImg32.h"
#include "render/CGImg8.h"

namespace KV3 {
namespace {

using plat::gfx::Format;
using plat::gfx::Pool;
using plat::gfx::Result;
using plat::gfx::Texture;

// Why a load failed: the result name the log prints and, for files that do
// not decode, the decoder's reason.
struct LoadFailure {
    const char16_t* resultName = nullptr;
    std::u16string reason;
};

// Image files are read whole; none that decodes comes near this (the
// decoder's largest image is 64 MiB of pixels).
constexpr uint32_t kMaxImageFileBytes = 256u * 1024 * 1024;

const char16_t* FormatName(Format format) { return CGERenderer::GetFormatName(static_cast<uint32_t>(format)); }

// Reads a file whole: through the search folders, then under its disguised
// name the same way. Tells whether the file was found in a search folder.
// Image names come from data (materials, scene objects, masks), so a name
// that is absolute or leaves its folder is refused for the loader before
// anything is opened.
bool ReadImageFile(const char16_t* name, CGByteBuffer& bytes, bool* foundInSearch, const char16_t* loader) {
    *foundInSearch = false;
    CGDiskFile file;
    const bool open = DataFile_Open(file, loader, name);
    *foundInSearch = open && file.IsFoundInSearchFolder();
    const bool read = open && file.GetSize(true) <= kMaxImageFileBytes && file.ReadAll(bytes);
    file.Close();
    return read;
}

// The file decoded into a padded image and converted into a new texture of
// the format; false for data that does not decode (the text in `error`) or
// with the device's failure in `result`.
bool DecodeConverted(plat::gfx::Device& device, const CGByteBuffer& bytes, int32_t levels, Format format, Pool pool,
                     std::unique_ptr<Texture>* texture, Result* result, std::string* error) {
    plat::gfx::PaddedImage image;
    if (!plat::gfx::DecodeImageToPowerOfTwo(bytes.GetData(), bytes.GetSize(), image, *error)) return false;
    *result = device.CreateTexture(image.textureWidth, image.textureHeight, static_cast<uint32_t>(std::max(levels, 0)),
                                   0, format, pool, texture);
    if (plat::gfx::Failed(*result)) return true;
    const plat::gfx::PixelRect whole{0, 0, static_cast<int32_t>(image.textureWidth),
                                     static_cast<int32_t>(image.textureHeight)};
    *result = plat::gfx::LoadSurfaceFromMemory(**texture, 0, nullptr, image.pixels.data(), Format::A8R8G8B8,
                                               image.textureWidth * 4, whole);
    return true;
}

// Decodes the file straight into level 0 of a new A8R8G8B8 texture of its
// power-of-two size (fresh texture memory is zero, which is the padding);
// false with the device's result when the texture cannot be made or locked.
bool DecodeIntoTexture(plat::gfx::Device& device, const CGByteBuffer& bytes, const plat::gfx::ImageInfo& image,
                       int32_t levels, Pool pool, std::unique_ptr<Texture>* texture, Result* result,
                       std::string* error) {
    const uint32_t width = plat::gfx::NextPowerOfTwo(image.width), height = plat::gfx::NextPowerOfTwo(image.height);
    *result = device.CreateTexture(width, height, static_cast<uint32_t>(std::max(levels, 0)), 0, Format::A8R8G8B8,
                                   pool, texture);
    if (plat::gfx::Failed(*result)) return false;
    plat::gfx::LockedRect locked;
    *result = (*texture)->LockRect(0, &locked, nullptr, 0);
    if (plat::gfx::Failed(*result)) return false;
    const bool decoded = plat::gfx::DecodeImageInto(bytes.GetData(), bytes.GetSize(), image,
                                                    static_cast<uint32_t*>(locked.bits),
                                                    static_cast<uint32_t>(locked.pitch / 4), *error);
    (*texture)->UnlockRect(0);
    return decoded;
}

// A file decoded into a new texture of its power-of-two size, the image at
// the top left; lower levels box filtered. A8R8G8B8 textures are decoded in
// place; other formats go through a padded image and a conversion.
std::unique_ptr<Texture> DecodeFileTexture(plat::gfx::Device& device, const char16_t* name, int32_t levels,
                                           Format format, Pool pool, CGERTextureFileInfo* info, LoadFailure* failure) {
    CGByteBuffer bytes;
    if (!ReadImageFile(name, bytes, &info->foundInSearch, u"CGERenderer::CreateTexture()")) {
        failure->resultName = plat::gfx::ResultName(Result::InvalidCall);
        return nullptr;
    }
    plat::gfx::ImageInfo header;
    std::string error;
    std::unique_ptr<Texture> texture;
    Result result = Result::Ok;
    bool decoded = plat::gfx::GetImageInfo(bytes.GetData(), bytes.GetSize(), header, error);
    if (decoded && format == Format::A8R8G8B8) {
        decoded = DecodeIntoTexture(device, bytes, header, levels, pool, &texture, &result, &error);
        if (plat::gfx::Failed(result)) {
            failure->resultName = plat::gfx::ResultName(result);
            return nullptr;
        }
    } else if (decoded) {
        decoded = DecodeConverted(device, bytes, levels, format, pool, &texture, &result, &error);
        if (plat::gfx::Failed(result)) {
            failure->resultName = plat::gfx::ResultName(result);
            return nullptr;
        }
    }
    if (!decoded) {
        failure->resultName = u"D3DXERR_INVALIDDATA";
        failure->reason = plat::Utf8ToUtf16(error);
        return nullptr;
    }
    result = plat::gfx::FilterMipLevels(*texture);
    if (plat::gfx::Failed(result)) {
        failure->resultName = plat::gfx::ResultName(result);
        return nullptr;
    }
    info->imageWidth = header.width;
    info->imageHeight = header.height;
    return texture;
}

void LogFailureReason(const LoadFailure& failure) {
    if (!failure.reason.empty()) GLog_Write(nullptr, u"CGERenderer::CreateTexture() ->> %s", failure.reason);
}

// Every texel of the colour level takes the red channel of the alpha level
// as its alpha; levels of different sizes are left alone.
void CombineAlphaLevel(Texture& colour, const Texture& alpha, uint32_t level) {
    const uint32_t width = colour.LevelWidth(level);
    const uint32_t height = colour.LevelHeight(level);
    if (width != alpha.LevelWidth(level) || height != alpha.LevelHeight(level)) return;
    plat::gfx::LockedRect locked;
    if (plat::gfx::Failed(colour.LockRect(level, &locked, nullptr, 0))) return;
    const auto* alphaTexels = reinterpret_cast<const uint32_t*>(alpha.LevelBits(level));
    for (uint32_t y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + size_t{y} * locked.pitch);
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t red = (alphaTexels[size_t{y} * width + x] >> 16) & 0xFFu;
            row[x] = (row[x] & 0x00FFFFFFu) | red << 24;
        }
    }
    colour.UnlockRect(level);
}

// Copies every level of the combined texture into the final one, the
// rectangle halving from the image size at each level.
Result CopyLevels(Texture& target, const Texture& combined, uint32_t width, uint32_t height) {
    for (uint32_t level = 0; level < target.Levels(); ++level) {
        const plat::gfx::PixelRect rect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)};
        const Result result = plat::gfx::LoadSurfaceFromSurface(target, level, &rect, combined, level, &rect);
        if (plat::gfx::Failed(result)) return result;
        width = std::max(1u, width / 2);
        height = std::max(1u, height / 2);
    }
    return Result::Ok;
}

}  // namespace

plat::gfx::Format CGERenderer::ResolveTextureFormat(Format format) const {
    return format == Format::Unknown ? m_defaultTextureFormat : format;
}

plat::gfx::Pool CGERenderer::ResolveTexturePool(Pool pool) const {
    // The reference rasteriser keeps every texture in system memory.
    if (m_pDevice && m_pDevice->GetCaps().deviceType == plat::gfx::DeviceType::Reference) return Pool::SystemMemory;
    return pool;
}

std::unique_ptr<Texture> CGERenderer::CreateTexture(const char16_t* name, uint32_t /*colorKey*/, int32_t levels,
                                                     Format format, uint32_t /*filter*/, uint32_t /*mipFilter*/,
                                                     Pool pool, CGERTextureFileInfo* info) {
    CGERTextureFileInfo ignored;
    if (info == nullptr) info = &ignored;
    *info = CGERTextureFileInfo{};
    if (name == nullptr || !m_pDevice) return nullptr;
    format = ResolveTextureFormat(format);
    LoadFailure failure;
    std::unique_ptr<Texture> texture =
        DecodeFileTexture(*m_pDevice, name, levels, format, ResolveTexturePool(pool), info, &failure);
    if (!texture) {
        GLog_Write(nullptr, u"CGERenderer::CreateTexture() error: Can't create texture: \"%s\", %s, %s", name,
                   FormatName(format), failure.resultName);
        LogFailureReason(failure);
    }
    return texture;
}

std::unique_ptr<Texture> CGERenderer::CreateTexture(const char16_t* name, const char16_t* alphaName,
                                                     uint32_t /*colorKey*/, int32_t levels, Format format,
                                                     uint32_t /*filter*/, uint32_t /*mipFilter*/, Pool pool,
                                                     CGERTextureFileInfo* info) {
    CGERTextureFileInfo ignored;
    if (info == nullptr) info = &ignored;
    *info = CGERTextureFileInfo{};
    if (name == nullptr || alphaName == nullptr || !m_pDevice) return nullptr;
    format = ResolveTextureFormat(format);
    LoadFailure failure;
    CGERTextureFileInfo colourInfo;
    CGERTextureFileInfo alphaInfo;
    std::unique_ptr<Texture> colour =
        DecodeFileTexture(*m_pDevice, name, levels, Format::A8R8G8B8, Pool::SystemMemory, &colourInfo, &failure);
    std::unique_ptr<Texture> alpha =
        DecodeFileTexture(*m_pDevice, alphaName, levels, Format::A8R8G8B8, Pool::SystemMemory, &alphaInfo, &failure);
    info->foundInSearch = colourInfo.foundInSearch || alphaInfo.foundInSearch;
    info->imageWidth = colourInfo.imageWidth;
    info->imageHeight = colourInfo.imageHeight;

    std::unique_ptr<Texture> texture;
    if (colour && alpha) {
        for (uint32_t level = 0; level < colour->Levels(); ++level) CombineAlphaLevel(*colour, *alpha, level);
        alpha.reset();
        const uint32_t width = colourInfo.imageWidth;
        const uint32_t height = colourInfo.imageHeight;
        const uint32_t chain = std::min(colour->Levels(), Texture::FullChainLevels(width, height));
        Result result = m_pDevice->CreateTexture(width, height, chain, 0, format, ResolveTexturePool(pool), &texture);
        if (plat::gfx::Succeeded(result)) result = CopyLevels(*texture, *colour, width, height);
        if (plat::gfx::Failed(result)) {
            texture.reset();
            failure.resultName = plat::gfx::ResultName(result);
        }
    }
    if (!texture) {
        GLog_Write(nullptr, u"CGERenderer::CreateTexture() error: Can't create texture: [\"%s\", \"%s\"] %s", name,
                   alphaName, FormatName(format));
        GLog_Write(nullptr, u"CGERenderer::CreateTexture() ->> hr = %s", failure.resultName);
        LogFailureReason(failure);
    }
    return texture;
}

std::unique_ptr<Texture> CGERenderer::CreateTexture(const CGImg32* image, int32_t levels, Format format) {
    if (image == nullptr || !m_pDevice) return nullptr;
    format = ResolveTextureFormat(format);
    const int32_t width = image->GetWidth();
    const int32_t height = image->GetHeight();
    std::unique_ptr<Texture> texture;
    Result result = Result::InvalidCall;
    if (image->GetPixels() != nullptr && width > 0 && height > 0) {
        result = m_pDevice->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                          static_cast<uint32_t>(std::max(levels, 0)), 0, format,
                                          ResolveTexturePool(Pool::Managed), &texture);
    }
    if (plat::gfx::Succeeded(result)) {
        const plat::gfx::PixelRect whole{0, 0, width, height};
        result = plat::gfx::LoadSurfaceFromMemory(*texture, 0, nullptr, image->GetPixels(), Format::A8R8G8B8,
                                                  static_cast<uint32_t>(width) * 4, whole);
    }
    if (plat::gfx::Succeeded(result)) result = plat::gfx::FilterMipLevels(*texture);
    if (plat::gfx::Failed(result)) {
        GLog_Write(nullptr, u"CGERenderer::CreateTexture() error: Can't create texture: %s, %s",
                   image->GetName().GetText(), FormatName(format));
        return nullptr;
    }
    return texture;
}

std::unique_ptr<Texture> CGERenderer::CreateTextureDirect(Pool pool, int32_t height, int32_t width, int32_t levels,
                                                           uint32_t usage, Format format) {
    if (!m_pDevice) return nullptr;
    format = ResolveTextureFormat(format);
    std::unique_ptr<Texture> texture;
    Result result = Result::InvalidCall;
    if (width > 0 && height > 0) {
        result = m_pDevice->CreateTexture(static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                          static_cast<uint32_t>(std::max(levels, 0)), usage, format, pool, &texture);
    }
    if (plat::gfx::Failed(result)) {
        GLog_Write(nullptr, u"CGERenderer::CreateTextureDirect() error: Can't create texture: %d x %d, %s", width,
                   height, FormatName(format));
        GLog_Write(nullptr, u"CGERenderer::CreateTextureDirect() ->> hr = %s", plat::gfx::ResultName(result));
        return nullptr;
    }
    return texture;
}

CGImg8* CGERenderer::LoadMaskImage(const char16_t* name) {
    if (name == nullptr || !m_pDevice) return nullptr;
    CGByteBuffer bytes;
    bool found = false;
    plat::gfx::Image image;
    std::string error = "the file cannot be read";
    if (!ReadImageFile(name, bytes, &found, u"CGERenderer::LoadMaskImage()") ||
        !plat::gfx::DecodeImage(bytes.GetData(), bytes.GetSize(), image, error)) {
        GLog_Write(nullptr, u"CGERenderer::LoadMaskImage() error: Can't load \"%s\": %s", name,
                   plat::Utf8ToUtf16(error));
        return nullptr;
    }
    auto* mask = new CGImg8();
    if (!mask->Create(static_cast<int32_t>(image.width), static_cast<int32_t>(image.height))) {
        mask->Release();
        return nullptr;
    }
    uint8_t* grey = mask->GetPixels();
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        const uint32_t texel = image.pixels[i];
        const float r = static_cast<float>((texel >> 16) & 0xFFu);
        const float g = static_cast<float>((texel >> 8) & 0xFFu);
        const float b = static_cast<float>(texel & 0xFFu);
        grey[i] = static_cast<uint8_t>(Math_TruncToInt(0.2125f * r + 0.7154f * g + 0.0721f * b));
    }
    return mask;
}

}  // namespace KV3
