#pragma once
// Pictures of the game compared with committed golden pictures at half the
// design size: two pixels differ when a channel differs by more than
// kGoldenChannelTolerance, and at most kGoldenDifferingShare of the pixels
// (about 100) may differ. KV3_UPDATE_GOLDEN=1 rewrites the golden picture
// from the run instead of comparing (then check it by eye).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Display.h"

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

// The picture at half size, each pixel the mean of a 2 x 2 block (opaque).
inline plat::gfx::Image Halved(const plat::gfx::Image& picture) {
    plat::gfx::Image half;
    half.width = picture.width / 2;
    half.height = picture.height / 2;
    half.pixels.resize(size_t{half.width} * half.height);
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy) {
                    for (uint32_t dx = 0; dx < 2; ++dx) {
                        sum += (picture.pixels[(2 * y + dy) * picture.width + 2 * x + dx] >> shift) & 0xFF;
                    }
                }
                out |= ((sum + 2) / 4) << shift;
            }
            half.pixels[size_t{y} * half.width + x] = out;
        }
    }
    return half;
}

// The mean colour (red, green, blue) of each of columns x rows cells of a
// rectangle of a picture, row by row.
inline std::vector<std::array<double, 3>> CellMeans(const plat::gfx::Image& picture, const plat::ScreenRect& rect,
                                                    int columns, int rows) {
    std::vector<std::array<double, 3>> means;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int32_t x0 = rect.left + rect.Width() * column / columns;
            const int32_t x1 = rect.left + rect.Width() * (column + 1) / columns;
            const int32_t y0 = rect.top + rect.Height() * row / rows;
            const int32_t y1 = rect.top + rect.Height() * (row + 1) / rows;
            std::array<double, 3> sum{};
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    const uint32_t pixel = picture.pixels[static_cast<size_t>(y) * picture.width + x];
                    for (int channel = 0; channel < 3; ++channel) sum[channel] += (pixel >> (16 - 8 * channel)) & 0xFF;
                }
            }
            const double count = static_cast<double>((x1 - x0) * (y1 - y0));
            for (double& channel : sum) channel /= count;
            means.push_back(sum);
        }
    }
    return means;
}

// Where the design is drawn in a picture of the back buffer: scaled to fit
// and centred, with bars where the proportions differ.
inline plat::ScreenRect DesignArea(const plat::gfx::Image& picture) {
    const double scale =
        std::min(double(picture.width) / kGoldenDesignWidth, double(picture.height) / kGoldenDesignHeight);
    const auto w = static_cast<int32_t>(std::lround(kGoldenDesignWidth * scale));
    const auto h = static_cast<int32_t>(std::lround(kGoldenDesignHeight * scale));
    const auto left = (static_cast<int32_t>(picture.width) - w) / 2;
    const auto top = (static_cast<int32_t>(picture.height) - h) / 2;
    return {left, top, left + w, top + h};
}

// A picture drawn at another size looks like the golden picture: the
// design's area, cell by cell, within `tolerance` per channel (so that
// resampling does not count but a part of the design drawn elsewhere does).
inline testing::AssertionResult LooksLikeGolden(const plat::gfx::Image& shot, const plat::gfx::Image& golden,
                                                double tolerance) {
    constexpr int kColumns = 16, kRows = 9;
    const auto shown = CellMeans(shot, DesignArea(shot), kColumns, kRows);
    const auto expected = CellMeans(
        golden, {0, 0, static_cast<int32_t>(golden.width), static_cast<int32_t>(golden.height)}, kColumns, kRows);
    for (size_t cell = 0; cell < shown.size(); ++cell) {
        for (int channel = 0; channel < 3; ++channel) {
            if (std::abs(shown[cell][channel] - expected[cell][channel]) > tolerance) {
                return testing::AssertionFailure() << "cell " << cell << " channel " << channel << ": "
                                                   << shown[cell][channel] << " for " << expected[cell][channel];
            }
        }
    }
    return testing::AssertionSuccess();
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
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    out.close();
    if (!out) *error = "cannot write the file";
    return static_cast<bool>(out);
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
