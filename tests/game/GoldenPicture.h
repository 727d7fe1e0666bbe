#pragma once
// Pictures of the game compared with committed golden pictures at half the
// design size: two pixels differ when a channel differs by more than
// kGoldenChannelTolerance, and at most kGoldenDifferingShare of the pixels
// (about 100) may differ. KV3_UPDATE_GOLDEN=1 rewrites the golden picture
// from the run instead of comparing (then check it by eye).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageEncoder.h"

namespace gametest {

constexpr int kGoldenChannelTolerance = 12;
constexpr double kGoldenDifferingShare = 0.0002;
constexpr uint32_t kGoldenDesignWidth = 1366;
constexpr uint32_t kGoldenDesignHeight = 768;

inline std::filesystem::path TestDataRoot() {
    const char* data = std::getenv("KV3_TEST_DATA");
    return data ? std::filesystem::path(data) : std::filesystem::path("data");
}

// The golden folder of a test folder below tests/game ("screens", "play").
inline std::filesystem::path GoldenFolder(const char* testFolder) {
    return TestDataRoot() / ".." / "tests" / "game" / testFolder / "golden";
}

inline bool UpdatingGoldens() {
    const char* update = std::getenv("KV3_UPDATE_GOLDEN");
    return update && std::string(update) == "1";
}

// The picture's area from (left, top), `width` x `height` source pixels
// (fractions allowed), resampled to outW x outH: each pixel the mean of the
// source pixels whose centres fall in its part of the area (opaque).
inline plat::gfx::Image Resampled(const plat::gfx::Image& picture, double left, double top, double width,
                                  double height, uint32_t outW, uint32_t outH) {
    plat::gfx::Image out;
    out.width = outW;
    out.height = outH;
    out.pixels.resize(size_t{outW} * outH);
    const double sx = width / outW, sy = height / outH;
    for (uint32_t y = 0; y < outH; ++y) {
        const auto y0 = static_cast<uint32_t>(std::max(0.0, std::ceil(top + y * sy - 0.5)));
        const auto y1 =
            static_cast<uint32_t>(std::clamp(std::ceil(top + (y + 1) * sy - 0.5), 0.0, double(picture.height)));
        for (uint32_t x = 0; x < outW; ++x) {
            const auto x0 = static_cast<uint32_t>(std::max(0.0, std::ceil(left + x * sx - 0.5)));
            const auto x1 =
                static_cast<uint32_t>(std::clamp(std::ceil(left + (x + 1) * sx - 0.5), 0.0, double(picture.width)));
            uint32_t sums[3] = {0, 0, 0};
            uint32_t count = 0;
            for (uint32_t py = y0; py < y1; ++py) {
                for (uint32_t px = x0; px < x1; ++px, ++count) {
                    const uint32_t pixel = picture.pixels[size_t{py} * picture.width + px];
                    for (int c = 0; c < 3; ++c) sums[c] += (pixel >> (8 * c)) & 0xFF;
                }
            }
            uint32_t value = 0xFF000000u;
            for (int c = 0; c < 3 && count; ++c) value |= ((sums[c] + count / 2) / count) << (8 * c);
            out.pixels[size_t{y} * outW + x] = value;
        }
    }
    return out;
}

// The picture at half size, each pixel the mean of a 2 x 2 block.
inline plat::gfx::Image Halved(const plat::gfx::Image& picture) {
    return Resampled(picture, 0, 0, picture.width & ~1u, picture.height & ~1u, picture.width / 2,
                     picture.height / 2);
}

// The design area of a picture drawn at another size (the design scaled to
// fit and centred), resampled to half the design size.
inline plat::gfx::Image DesignAreaHalved(const plat::gfx::Image& picture) {
    const double scale =
        std::min(double(picture.width) / kGoldenDesignWidth, double(picture.height) / kGoldenDesignHeight);
    const double w = kGoldenDesignWidth * scale, h = kGoldenDesignHeight * scale;
    return Resampled(picture, (picture.width - w) / 2, (picture.height - h) / 2, w, h, kGoldenDesignWidth / 2,
                     kGoldenDesignHeight / 2);
}

// How many pixels of two pictures of one size differ by more than the
// tolerance in a channel.
inline size_t DifferingPixels(const plat::gfx::Image& a, const plat::gfx::Image& b, int tolerance) {
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int ca = static_cast<int>((a.pixels[i] >> shift) & 0xFF);
            const int cb = static_cast<int>((b.pixels[i] >> shift) & 0xFF);
            if (std::abs(ca - cb) > tolerance) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

inline bool ReadPicture(const std::filesystem::path& path, plat::gfx::Image* picture, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return plat::gfx::DecodeImage(bytes.data(), bytes.size(), *picture, *error);
}

inline bool WritePicture(const std::filesystem::path& path, const plat::gfx::Image& picture, std::string* error) {
    std::vector<uint8_t> png;
    if (!plat::gfx::EncodePng(picture, png, *error)) return false;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return true;
}

// The shot matches the golden picture at `path` (or, when updating, has
// been written there).
inline testing::AssertionResult MatchesGolden(const plat::gfx::Image& shot, const std::filesystem::path& path) {
    std::string error;
    if (UpdatingGoldens()) {
        if (!WritePicture(path, shot, &error)) return testing::AssertionFailure() << path << ": " << error;
        return testing::AssertionSuccess() << "rewrote " << path;
    }
    plat::gfx::Image golden;
    if (!ReadPicture(path, &golden, &error)) return testing::AssertionFailure() << path << ": " << error;
    if (golden.width != shot.width || golden.height != shot.height) {
        return testing::AssertionFailure() << path << " is " << golden.width << " x " << golden.height << ", the shot "
                                           << shot.width << " x " << shot.height;
    }
    const size_t differing = DifferingPixels(shot, golden, kGoldenChannelTolerance);
    if (static_cast<double>(differing) > kGoldenDifferingShare * static_cast<double>(shot.pixels.size())) {
        return testing::AssertionFailure() << path << ": " << differing << " of " << shot.pixels.size()
                                           << " pixels differ";
    }
    return testing::AssertionSuccess();
}

}  // namespace gametest
