#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "platform/os/FileSystem.h"
#include "platform/os/Text.h"
#include "render/CFontSymbolsMarkup.h"
#include "render/CGImgFont.h"
#include "tools/gamedata/GameData.h"

namespace kv3tools {
namespace {

constexpr int32_t kAtlasWidth = 512;
// Transparent texels around every glyph cell, the atlas's edges included: a
// glyph drawn scaled is filtered, and filtering at a cell's edge reads the
// texel beyond it, which must never be a neighbour's stroke.
constexpr int32_t kCellGap = 1;
// A texel without coverage: white with no alpha, so that filtering between
// a stroke and its empty neighbours fades the stroke's alpha alone and never
// darkens its colour.
constexpr uint32_t kClearTexel = 0x00FFFFFFu;

struct Range {
    int32_t first;
    int32_t last;
};
constexpr Range kRanges[] = {{32, 126}, {160, 255}};

struct FontSource {
    const char* file;  // below the language folder
    const char* face;  // in the TrueType folder
    int32_t pixelSize;
};
constexpr FontSource kFonts[] = {
    {"Font_system.fnt", "DejaVuSans.ttf", 14},
    {"Font_big.fnt", "DejaVuSans-Bold.ttf", 28},
    {"Font_gui_big.fnt", "DejaVuSans-Bold.ttf", 32},
    {"Font_Candara_19i.fnt", "DejaVuSans-Oblique.ttf", 19},
    // Running text: the story book, the journal and the guide.
    {"Font_book.fnt", "DejaVuSerif.ttf", 21},
};

// A rendered font: glyph cells of one line height, in rows kCellGap apart
// with kCellGap between neighbours, in an atlas of white texels whose alpha
// is the glyph's coverage (0 between the cells).
struct RenderedFont {
    int32_t lineHeight = 0;
    std::vector<std::vector<KV3::CGFontGlyph>> groups;
    int32_t atlasHeight = 0;
    std::vector<uint32_t> atlas;
};

void Blit(const FT_Bitmap& bitmap, int32_t left, int32_t top, int32_t cellX, int32_t cellY, int32_t cellW,
          int32_t cellH, std::vector<uint32_t>& atlas) {
    for (uint32_t row = 0; row < bitmap.rows; ++row) {
        const int32_t y = top + static_cast<int32_t>(row);
        if (y < 0 || y >= cellH) continue;
        for (uint32_t column = 0; column < bitmap.width; ++column) {
            const int32_t x = left + static_cast<int32_t>(column);
            if (x < 0 || x >= cellW) continue;
            const uint32_t coverage = bitmap.buffer[row * static_cast<uint32_t>(bitmap.pitch) + column];
            uint32_t& pixel = atlas[static_cast<size_t>(cellY + y) * kAtlasWidth + cellX + x];
            pixel = std::max(pixel, (coverage << 24) | kClearTexel);
        }
    }
}

bool Render(FT_Face face, RenderedFont& out, std::string& error) {
    const int32_t ascender = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
    const int32_t descender = static_cast<int32_t>((-face->size->metrics.descender + 63) >> 6);
    out.lineHeight = ascender + descender;
    int32_t penX = kCellGap;
    int32_t penY = kCellGap;
    for (const Range& range : kRanges) {
        std::vector<KV3::CGFontGlyph> glyphs;
        for (int32_t code = range.first; code <= range.last; ++code) {
            if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER) != 0) {
                error = "FreeType cannot render character " + std::to_string(code);
                return false;
            }
            const FT_GlyphSlot slot = face->glyph;
            const int32_t width = std::max<int32_t>(1, static_cast<int32_t>((slot->advance.x + 63) >> 6));
            if (penX + width + kCellGap > kAtlasWidth) {
                penX = kCellGap;
                penY += out.lineHeight + kCellGap;
            }
            out.atlasHeight = penY + out.lineHeight + kCellGap;
            out.atlas.resize(static_cast<size_t>(out.atlasHeight) * kAtlasWidth, kClearTexel);
            Blit(slot->bitmap, slot->bitmap_left, ascender - slot->bitmap_top, penX, penY, width, out.lineHeight,
                 out.atlas);
            glyphs.push_back({penX, penY, width, out.lineHeight, 0, 0, 0});
            penX += width + kCellGap;
        }
        out.groups.push_back(std::move(glyphs));
    }
    return true;
}

bool WriteInt(KV3::CGDiskFile& file, int32_t value) { return file.Write(&value, sizeof value) == sizeof value; }

// The font file: header, markup flag and glyph groups, atlas flag and image.
bool WriteFont(const std::string& path, const RenderedFont& font) {
    KV3::CGDiskFile file;
    if (!file.Create(plat::Utf8ToUtf16(path).c_str(), KV3::GENERIC_WRITE)) return false;
    const KV3::CGFontHeader header{font.lineHeight, 0, 0, 0};
    bool good = file.Write(&header, sizeof header) == sizeof header && WriteInt(file, 1) &&
                WriteInt(file, static_cast<int32_t>(font.groups.size()));
    for (size_t i = 0; good && i < font.groups.size(); ++i) {
        const auto& glyphs = font.groups[i];
        const uint32_t bytes = static_cast<uint32_t>(glyphs.size() * sizeof(KV3::CGFontGlyph));
        good = WriteInt(file, kRanges[i].first) && WriteInt(file, kRanges[i].last) &&
               WriteInt(file, static_cast<int32_t>(glyphs.size())) && file.Write(glyphs.data(), bytes) == bytes;
    }
    const uint32_t pixelBytes = static_cast<uint32_t>(font.atlas.size() * sizeof(uint32_t));
    good = good && WriteInt(file, 1) && WriteInt(file, kAtlasWidth) && WriteInt(file, font.atlasHeight) &&
           WriteInt(file, 1) && file.Write(font.atlas.data(), pixelBytes) == pixelBytes;
    file.Close();
    return good;
}

}  // namespace

int32_t GameData_FontPixelSize(const std::string& file) {
    for (const FontSource& source : kFonts) {
        if (file == source.file) return source.pixelSize;
    }
    return 0;
}

bool GameData_WriteFonts(const std::string& exeFolder, const std::string& fontFolder, std::string& error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        error = "FreeType does not start";
        return false;
    }
    const std::string folder = exeFolder + "/" + kLanguageFolder;
    bool good = plat::CreateFolders(folder);
    for (const FontSource& source : kFonts) {
        if (!good) break;
        FT_Face face = nullptr;
        const std::string ttf = fontFolder + "/" + source.face;
        if (FT_New_Face(library, ttf.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, source.pixelSize) != 0) {
            error = "cannot open the font " + ttf;
            good = false;
        } else {
            RenderedFont font;
            good = Render(face, font, error);
            if (good && !WriteFont(folder + "/" + source.file, font)) {
                error = std::string("cannot write ") + source.file;
                good = false;
            }
        }
        if (face) FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return good;
}

}  // namespace kv3tools
