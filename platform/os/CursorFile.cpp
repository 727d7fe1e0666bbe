/*
 * Decodes cursor, icon and animated cursor files from memory into frames of 0xAARRGGBB pixels and
 * a list of timed steps. ReadCursorFile picks a reader by the RIFF tag; both readers end in
 * ReadIconFile, which chooses one image from a directory and sends it to the PNG or the bitmap
 * decoder. The pieces passed around are spans into the caller's bytes, which must stay alive until
 * the reader returns. One pixel budget covers all frames of a file, and the caller's output is
 * replaced only on success.
 */
#include "platform/os/CursorFile.h"

#include <cstring>
#include <span>
#include <utility>

namespace plat {
namespace {

using Bytes = std::span<const uint8_t>;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Each byte is widened before its shift; left as an int, a top byte of 0x80 or more would be
// shifted into the sign bit. The bytes 28 00 00 00 give 40.
uint32_t Le32(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint32_t Be32(const uint8_t* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

bool IdIs(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Makes a chunk id fit for an error message. Bytes from 0x80 up become '?' as well, whether char
// is signed (they are then below 0x20) or not.
std::string IdText(const uint8_t* p) {
    std::string text(reinterpret_cast<const char*>(p), 4);
    for (char& c : text) {
        if (c < 0x20 || c > 0x7E) c = '?';
    }
    return text;
}

// Always returns false, so a caller can set the message and leave in one statement.
bool Fail(std::string& error, std::string text) {
    error = std::move(text);
    return false;
}

// The part [offset, offset + length) of `bytes`, when it lies inside.
bool Slice(Bytes bytes, uint64_t offset, uint64_t length, Bytes& out) {
    // Subtracting after the first test avoids offset + length, which could wrap. In 100 bytes,
    // offset 90 with length 20 fails because 20 > 10, while offset 100 with length 0 gives an
    // empty slice.
    if (offset > bytes.size() || length > bytes.size() - offset) return false;
    out = bytes.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
    return true;
}

// Takes `pixels` from what the file's frames may still use together.
bool TakePixels(uint64_t pixels, uint64_t& budget, std::string& error) {
    // Callers charge the budget before they allocate or decode pixels, so a small file that
    // announces many large frames is stopped early. A refused request leaves the budget as it was.
    if (pixels > budget) return Fail(error, "cursor: the frames are larger than the bound together");
    budget -= pixels;
    return true;
}

// ---------------------------------------------------------------------------
// PNG-compressed images

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

bool IsPng(Bytes data) { return data.size() >= 8 && std::memcmp(data.data(), kPngSignature, 8) == 0; }

// Expects data that passed IsPng. After the 8 signature bytes come the chunk's length at 8, its id
// at 12, the width at 16 and the height at 20, so 24 bytes are enough to learn the size.
bool DecodePngImage(Bytes data, const CursorReadOptions& options, uint64_t& budget, CursorFrame& frame,
                    std::string& error) {
    // The size comes from the header chunk, checked before any decoding.
    if (data.size() < 24 || Be32(data.data() + 8) != 13 || !IdIs(data.data() + 12, "IHDR")) {
        return Fail(error, "cursor: PNG image without a valid header");
    }
    const uint32_t width = Be32(data.data() + 16);
    const uint32_t height = Be32(data.data() + 20);
    if (width < 1 || height < 1 || width > kMaxCursorSide || height > kMaxCursorSide) {
        return Fail(error, "cursor: PNG image of " + std::to_string(width) + " x " + std::to_string(height) +
                               " pixels is out of range");
    }
    if (!options.decodePng) return Fail(error, "cursor: PNG-compressed images need an image decoder");
    if (!TakePixels(uint64_t{width} * height, budget, error)) return false;
    uint32_t decodedWidth = 0;
    uint32_t decodedHeight = 0;
    std::vector<uint32_t> pixels;
    std::string decodeError;
    if (!options.decodePng(data.data(), data.size(), decodedWidth, decodedHeight, pixels, decodeError)) {
        return Fail(error, "cursor: " + decodeError);
    }
    // The budget was charged for the header's size, and users of the frame rely on it holding
    // exactly width * height pixels, so a decoder that disagrees is refused.
    if (decodedWidth != width || decodedHeight != height || pixels.size() != uint64_t{width} * height) {
        return Fail(error, "cursor: the PNG decoder gave an image of another size");
    }
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(pixels);
    return true;
}

// ---------------------------------------------------------------------------
// Device-independent bitmaps with their AND mask

constexpr uint32_t kBitmapHeaderBytes = 40;

// Where the parts of one bitmap lie. The spans point into the file's bytes and own nothing; the
// strides are whole rows in bytes, padding included.
struct BitmapLayout {
    uint32_t width = 0;
    uint32_t height = 0;  // of the picture: half the header's height
    uint32_t bitCount = 0;
    uint32_t colorCount = 0;  // palette entries, 0 above 8 bits
    Bytes palette;
    Bytes colorRows;  // bottom row first
    Bytes maskRows;   // bottom row first; empty when a 32-bit image has none
    uint64_t colorStride = 0;
    uint64_t maskStride = 0;
};

bool SupportedBitCount(uint32_t bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }

// Checks the header, then places the palette, the colour rows and the mask one after another
// behind it. The sides are bounded before any byte count is computed, which keeps the 64-bit
// products far from overflow. The layout may be used only when this returns true.
bool ReadBitmapLayout(Bytes data, BitmapLayout& layout, std::string& error) {
    const uint8_t* p = data.data();
    if (data.size() < kBitmapHeaderBytes) return Fail(error, "cursor: bitmap header cut short");
    const uint32_t headerBytes = Le32(p);
    if (headerBytes < kBitmapHeaderBytes || headerBytes > data.size()) {
        return Fail(error, "cursor: bitmap header size " + std::to_string(headerBytes) + " is not valid");
    }
    // Both sizes are read as signed, so a negative height, which marks a bitmap stored from the
    // top down, fails the range test below.
    const auto width = static_cast<int32_t>(Le32(p + 4));
    const auto doubleHeight = static_cast<int32_t>(Le32(p + 8));
    layout.bitCount = Le16(p + 14);
    const uint32_t compression = Le32(p + 16);
    const uint32_t colorsUsed = Le32(p + 32);
    // The header's height counts the picture and its mask together: a 32 x 32 cursor says 64. The
    // smallest height that leaves one row is therefore 2.
    if (width < 1 || static_cast<uint32_t>(width) > kMaxCursorSide || doubleHeight < 2 ||
        static_cast<uint32_t>(doubleHeight / 2) > kMaxCursorSide) {
        return Fail(error, "cursor: bitmap of " + std::to_string(width) + " x " + std::to_string(doubleHeight / 2) +
                               " pixels is out of range");
    }
    if (!SupportedBitCount(layout.bitCount)) {
        return Fail(error, "cursor: bitmaps of " + std::to_string(layout.bitCount) + " bits are not supported");
    }
    if (compression != 0) return Fail(error, "cursor: compressed bitmaps are not supported");
    layout.width = static_cast<uint32_t>(width);
    layout.height = static_cast<uint32_t>(doubleHeight / 2);
    if (layout.bitCount <= 8) {
        // A used-colour count of 0 stands for the full palette, 16 entries at 4 bits. A smaller
        // count is accepted and shortens the palette, which moves the pixels forward in the file.
        const uint32_t maxColors = 1u << layout.bitCount;
        layout.colorCount = colorsUsed ? colorsUsed : maxColors;
        if (layout.colorCount > maxColors) return Fail(error, "cursor: bitmap palette larger than its bits allow");
    }
    // Rows are padded to 4 bytes. A 4-bit image 10 pixels wide needs 40 bits, so (40 + 31) / 32 =
    // 2 words or 8 bytes; its mask row needs (10 + 31) / 32 = 1 word or 4 bytes.
    layout.colorStride = (uint64_t{layout.width} * layout.bitCount + 31) / 32 * 4;
    layout.maskStride = (uint64_t{layout.width} + 31) / 32 * 4;
    const uint64_t paletteBytes = uint64_t{layout.colorCount} * 4;
    const uint64_t colorBytes = layout.colorStride * layout.height;
    if (!Slice(data, headerBytes, paletteBytes, layout.palette) ||
        !Slice(data, headerBytes + paletteBytes, colorBytes, layout.colorRows)) {
        return Fail(error, "cursor: bitmap pixels run past the end of the image");
    }
    const uint64_t maskOffset = headerBytes + paletteBytes + colorBytes;
    // When the mask does not fit, Slice leaves maskRows empty, and MaskBitAt then answers false
    // for each pixel.
    const bool hasMask = Slice(data, maskOffset, layout.maskStride * layout.height, layout.maskRows);
    // A 32-bit image may carry its transparency in its alpha alone.
    if (!hasMask && layout.bitCount != 32) return Fail(error, "cursor: bitmap mask runs past the end of the image");
    return true;
}

// The pixel's colour as 0x00RRGGBB (32-bit images: 0xAARRGGBB as stored).
// Palette indices beyond the palette read as black.
uint32_t ColorAt(const BitmapLayout& layout, const uint8_t* row, uint32_t x) {
    switch (layout.bitCount) {
        // The stored bytes are B, G, R, A, so reading them with the lowest byte first gives
        // 0xAARRGGBB directly.
        case 32: return Le32(row + x * 4);
        case 24: return uint32_t{row[x * 3]} | uint32_t{row[x * 3 + 1]} << 8 | uint32_t{row[x * 3 + 2]} << 16;
        default: break;
    }
    const uint32_t bits = layout.bitCount;
    const uint32_t bitOffset = x * bits;
    // Pixels are packed from the top bit of each byte down. At 4 bits, x = 3 starts at bit 12:
    // byte 1 with a shift of 8 - 4 - 4 = 0, the low half of that byte.
    const uint32_t shift = 8 - bits - bitOffset % 8;
    const uint32_t index = (row[bitOffset / 8] >> shift) & ((1u << bits) - 1);
    if (index >= layout.colorCount) return 0;
    // Palette entries take four bytes; the top one is not alpha here and is cleared.
    return Le32(layout.palette.data() + index * 4) & 0x00FFFFFFu;
}

bool MaskBitAt(const BitmapLayout& layout, uint32_t fileRow, uint32_t x) {
    if (layout.maskRows.empty()) return false;
    const uint8_t* row = layout.maskRows.data() + fileRow * layout.maskStride;
    // The leftmost pixel is the top bit: x = 10 reads byte 1 shifted right by 7 - 2 = 5.
    return (row[x / 8] >> (7 - x % 8)) & 1;
}

// Tells a 32-bit image that uses its alpha from one whose top bytes are all zero. Taken as it
// stands, the second kind would be wholly invisible, so its caller turns to the mask instead.
bool AnyAlpha(const std::vector<uint32_t>& pixels) {
    for (const uint32_t pixel : pixels) {
        if (pixel >> 24) return true;
    }
    return false;
}

// The picture: a 32-bit image with any alpha keeps its alpha and ignores the
// mask. Otherwise the mask decides: clear bits are opaque colour, set bits
// over black are transparent, and set bits over a colour (which would invert
// the screen, something a colour cursor cannot do) become opaque black.
bool DecodeBitmapImage(Bytes data, uint64_t& budget, CursorFrame& frame, std::string& error) {
    BitmapLayout layout;
    if (!ReadBitmapLayout(data, layout, error)) return false;
    if (!TakePixels(uint64_t{layout.width} * layout.height, budget, error)) return false;
    std::vector<uint32_t> pixels(size_t{layout.width} * layout.height);
    for (uint32_t y = 0; y < layout.height; ++y) {
        // The file stores the bottom row first, while frames start at the top: with a height of
        // 32, output row 0 comes from file row 31. The mask pass below flips its rows in the same
        // way.
        const uint32_t fileRow = layout.height - 1 - y;
        const uint8_t* row = layout.colorRows.data() + fileRow * layout.colorStride;
        for (uint32_t x = 0; x < layout.width; ++x) pixels[size_t{y} * layout.width + x] = ColorAt(layout, row, x);
    }
    if (layout.bitCount != 32 || !AnyAlpha(pixels)) {
        for (uint32_t y = 0; y < layout.height; ++y) {
            const uint32_t fileRow = layout.height - 1 - y;
            for (uint32_t x = 0; x < layout.width; ++x) {
                uint32_t& pixel = pixels[size_t{y} * layout.width + x];
                const uint32_t color = pixel & 0x00FFFFFFu;
                if (!MaskBitAt(layout, fileRow, x)) {
                    pixel = 0xFF000000u | color;
                } else {
                    pixel = color == 0 ? 0u : 0xFF000000u;
                }
            }
        }
    }
    frame.width = layout.width;
    frame.height = layout.height;
    frame.pixels = std::move(pixels);
    return true;
}

// ---------------------------------------------------------------------------
// Icon and cursor directories

constexpr uint32_t kDirectoryHeaderBytes = 6;
constexpr uint32_t kDirectoryEntryBytes = 16;
constexpr uint16_t kIconDirectory = 1;
constexpr uint16_t kCursorDirectory = 2;

// One image as its directory lists it. The width and height serve only to choose among entries;
// the frame's size comes from the image's own header.
struct DirectoryEntry {
    uint32_t width = 0;
    uint32_t height = 0;
    // Cursor directories: the hot spot (icons store planes and bit count here).
    uint16_t hotSpotX = 0;
    uint16_t hotSpotY = 0;
    uint32_t depth = 0;  // bits per pixel of the image itself; PNG counts as 32
    Bytes image;
};

// Offset 14 is where ReadBitmapLayout finds the bit count too. An image too short to hold it
// counts as 0, so it loses a tie to any deeper one and is left for the decoder to refuse if
// chosen.
uint32_t ImageDepth(Bytes image) {
    if (IsPng(image)) return 32;
    return image.size() >= 16 ? Le16(image.data() + 14) : 0;
}

// Lists the images without decoding them. One entry that lies outside the file fails the whole
// read, even if another entry would have been chosen.
bool ReadDirectory(Bytes file, uint16_t& type, std::vector<DirectoryEntry>& entries, std::string& error) {
    if (file.size() < kDirectoryHeaderBytes) return Fail(error, "cursor: file shorter than its directory header");
    const uint8_t* p = file.data();
    type = Le16(p + 2);
    if (Le16(p) != 0 || (type != kIconDirectory && type != kCursorDirectory)) {
        return Fail(error, "cursor: neither a cursor nor an icon file");
    }
    const uint32_t count = Le16(p + 4);
    if (count == 0) return Fail(error, "cursor: the directory lists no image");
    // Entries are counted by dividing the space behind the header: a file of 38 bytes has room for
    // (38 - 6) / 16 = 2. The check precedes the loop, which reads each entry without a test of its
    // own.
    if (count > (file.size() - kDirectoryHeaderBytes) / kDirectoryEntryBytes) {
        return Fail(error, "cursor: the directory runs past the end of the file");
    }
    entries.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = p + kDirectoryHeaderBytes + i * kDirectoryEntryBytes;
        DirectoryEntry& entry = entries[i];
        // A side is stored in one byte, where 0 stands for 256.
        entry.width = e[0] ? e[0] : 256;
        entry.height = e[1] ? e[1] : 256;
        entry.hotSpotX = Le16(e + 4);
        entry.hotSpotY = Le16(e + 6);
        // The length is at 8 and the offset at 12. Offsets count from the start of this icon file,
        // which inside an animation is the start of the chunk's content.
        if (!Slice(file, Le32(e + 12), Le32(e + 8), entry.image)) {
            return Fail(error, "cursor: image " + std::to_string(i) + " lies outside the file");
        }
        entry.depth = ImageDepth(entry.image);
    }
    return true;
}

// Adds the differences of both sides: a 48 x 32 entry is 16 away from a side of 32. The smaller
// value is taken from the larger because the unsigned difference would wrap otherwise.
uint64_t SizeDistance(const DirectoryEntry& entry, uint32_t side) {
    const auto apart = [](uint32_t a, uint32_t b) { return uint64_t{a > b ? a - b : b - a}; };
    return apart(entry.width, side) + apart(entry.height, side);
}

// Needs at least one entry, which ReadDirectory ensures by refusing a count of 0. Equal distances
// go to the deeper image, and full ties to the earlier one. For a side of 32, the entries 16 x 16,
// 32 x 32 at 4 bits and 32 x 32 at 32 bits yield the third.
size_t ChooseEntry(const std::vector<DirectoryEntry>& entries, uint32_t preferredSize) {
    size_t best = 0;
    for (size_t i = 1; i < entries.size(); ++i) {
        const uint64_t distance = SizeDistance(entries[i], preferredSize);
        const uint64_t bestDistance = SizeDistance(entries[best], preferredSize);
        if (distance < bestDistance || (distance == bestDistance && entries[i].depth > entries[best].depth)) best = i;
    }
    return best;
}

// One picture from a whole ".cur" or ".ico" file.
bool ReadIconFile(Bytes file, const CursorReadOptions& options, uint64_t& budget, CursorFrame& frame,
                  std::string& error) {
    uint16_t type = 0;
    std::vector<DirectoryEntry> entries;
    if (!ReadDirectory(file, type, entries, error)) return false;
    const DirectoryEntry& entry = entries[ChooseEntry(entries, options.preferredSize)];
    const bool decoded = IsPng(entry.image) ? DecodePngImage(entry.image, options, budget, frame, error)
                                            : DecodeBitmapImage(entry.image, budget, frame, error);
    if (!decoded) return false;
    // Icons keep other values in the hot spot fields, so they point with their centre instead: 16,
    // 16 for a 32 x 32 image. A cursor's hot spot is passed on as stored, even if it lies outside
    // the picture.
    if (type == kCursorDirectory) {
        frame.hotSpotX = entry.hotSpotX;
        frame.hotSpotY = entry.hotSpotY;
    } else {
        frame.hotSpotX = static_cast<int32_t>(frame.width / 2);
        frame.hotSpotY = static_cast<int32_t>(frame.height / 2);
    }
    return true;
}

// ---------------------------------------------------------------------------
// Animated cursors

constexpr uint32_t kAniHeaderBytes = 36;
constexpr uint32_t kAniFlagIcon = 1;  // frames are whole icon or cursor files

// What the walk over the chunks gathers before it is judged as a whole. The spans point into the
// file. The separate flags record that a chunk was present, which an empty span could not show.
struct AniChunks {
    bool hasHeader = false;
    uint32_t frameCount = 0;
    uint32_t stepCount = 0;
    uint32_t defaultJiffies = 0;
    uint32_t flags = 0;
    bool hasRates = false;
    bool hasSequence = false;
    Bytes rates;
    Bytes sequence;
    std::vector<Bytes> icons;
};

// Calls visit(id, content) for each chunk of a RIFF chunk list, in order.
// A chunk that runs past the list is an error; bytes too few for another
// chunk header at the end, and a missing pad byte, are tolerated.
template <class Visit>
bool ForEachChunk(Bytes list, std::string& error, Visit visit) {
    uint64_t position = 0;
    // The subtraction cannot wrap: the position starts at 0, and the loop is left as soon as it
    // passes the end of the list.
    while (list.size() - position >= 8) {
        const uint8_t* header = list.data() + position;
        const uint32_t length = Le32(header + 4);
        Bytes content;
        if (!Slice(list, position + 8, length, content)) {
            return Fail(error, "cursor: chunk '" + IdText(header) + "' runs past the end");
        }
        // A visitor that returns false has already set the error and ends the walk.
        if (!visit(header, content)) return false;
        // Chunks start at even offsets, so 5 bytes of content move the position by 8 + 5 + 1 = 14.
        // The pad byte may lie just past the end, which the next test allows for.
        position += 8 + uint64_t{length} + (length & 1);
        if (position > list.size()) break;
    }
    return true;
}

// Copies the fields as they stand; CheckAniChunks and BuildSteps judge their values later. A
// second header is refused because it would silently replace the counts of the first.
bool ReadAniHeader(Bytes content, AniChunks& chunks, std::string& error) {
    if (chunks.hasHeader) return Fail(error, "cursor: two 'anih' headers");
    if (content.size() < kAniHeaderBytes) return Fail(error, "cursor: 'anih' header cut short");
    const uint8_t* p = content.data();
    chunks.hasHeader = true;
    chunks.frameCount = Le32(p + 4);
    chunks.stepCount = Le32(p + 8);
    chunks.defaultJiffies = Le32(p + 28);
    chunks.flags = Le32(p + 32);
    return true;
}

bool KeepOnce(Bytes content, bool& seen, Bytes& kept, const char* id, std::string& error) {
    if (seen) return Fail(error, std::string("cursor: two '") + id + "' chunks");
    seen = true;
    kept = content;
    return true;
}

// Icons past the limit are dropped without an error. CheckAniChunks refuses a frame count above
// the same limit, so no accepted file lacks a frame because of this.
bool CollectFrames(Bytes list, AniChunks& chunks, std::string& error) {
    return ForEachChunk(list, error, [&](const uint8_t* id, Bytes content) {
        // Only as many icons as a file may show are kept.
        if (IdIs(id, "icon") && chunks.icons.size() < kMaxCursorFrames) chunks.icons.push_back(content);
        return true;
    });
}

bool CollectAniChunks(Bytes body, AniChunks& chunks, std::string& error) {
    return ForEachChunk(body, error, [&](const uint8_t* id, Bytes content) {
        if (IdIs(id, "anih")) return ReadAniHeader(content, chunks, error);
        if (IdIs(id, "rate")) return KeepOnce(content, chunks.hasRates, chunks.rates, "rate", error);
        if (IdIs(id, "seq ")) return KeepOnce(content, chunks.hasSequence, chunks.sequence, "seq ", error);
        // The first four bytes of a LIST name its kind, and the nested chunks begin behind them.
        // Lists of another kind are skipped.
        if (IdIs(id, "LIST") && content.size() >= 4 && IdIs(content.data(), "fram")) {
            return CollectFrames(content.subspan(4), chunks, error);
        }
        return true;  // other chunks (names, authors) are skipped
    });
}

// The steps: the "seq " chunk, when there is one, gives each step's frame
// (whatever the header's flags say), else step i shows frame i modulo the
// frame count; the "rate" chunk gives each step's time, else the header's.
// A step of 0 jiffies lasts one, so an animation always moves on.
bool BuildSteps(const AniChunks& chunks, std::vector<CursorStep>& steps, std::string& error) {
    // A step count of 0 falls back to one step per frame. The bound is tested before the resize,
    // so a header cannot ask for a huge list.
    const uint32_t count = chunks.stepCount ? chunks.stepCount : chunks.frameCount;
    if (count > kMaxCursorSteps) return Fail(error, "cursor: " + std::to_string(count) + " steps are too many");
    // Entries take 4 bytes, so 8 steps need at least 32. Dividing the size avoids a product that
    // could overflow, and surplus entries are ignored.
    if (chunks.hasSequence && chunks.sequence.size() / 4 < count) {
        return Fail(error, "cursor: the 'seq ' chunk is shorter than its " + std::to_string(count) + " steps");
    }
    if (chunks.hasRates && chunks.rates.size() / 4 < count) {
        return Fail(error, "cursor: the 'rate' chunk is shorter than its " + std::to_string(count) + " steps");
    }
    steps.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        CursorStep& step = steps[i];
        // The remainder needs a frame count above 0, so CheckAniChunks has to run first. With 3
        // frames and 5 steps and no sequence, the frames are 0, 1, 2, 0, 1.
        step.frame = chunks.hasSequence ? Le32(chunks.sequence.data() + i * 4) : i % chunks.frameCount;
        if (step.frame >= chunks.frameCount) {
            return Fail(error, "cursor: step " + std::to_string(i) + " shows frame " + std::to_string(step.frame) +
                                   " of " + std::to_string(chunks.frameCount));
        }
        step.jiffies = chunks.hasRates ? Le32(chunks.rates.data() + i * 4) : chunks.defaultJiffies;
        if (step.jiffies == 0) step.jiffies = 1;
    }
    return true;
}

// Establishes what BuildSteps and the frame loop rely on: between 1 and kMaxCursorFrames frames,
// with an icon at hand for each. It runs after the whole walk because the chunks may come in any
// order.
bool CheckAniChunks(const AniChunks& chunks, std::string& error) {
    if (!chunks.hasHeader) return Fail(error, "cursor: no 'anih' header");
    if (!(chunks.flags & kAniFlagIcon)) return Fail(error, "cursor: frames stored as raw bitmaps are not supported");
    if (chunks.frameCount == 0 || chunks.frameCount > kMaxCursorFrames) {
        return Fail(error, "cursor: frame count " + std::to_string(chunks.frameCount) + " is out of range");
    }
    if (chunks.icons.size() < chunks.frameCount) {
        return Fail(error, "cursor: " + std::to_string(chunks.frameCount) + " frames announced, " +
                               std::to_string(chunks.icons.size()) + " found");
    }
    return true;
}

bool IsRiff(Bytes file) { return file.size() >= 4 && IdIs(file.data(), "RIFF"); }

}  // namespace

bool ReadCurFile(const uint8_t* bytes, size_t size, CursorData& out, std::string& error,
                 const CursorReadOptions& options) {
    if (!bytes) return Fail(error, "cursor: no data");
    uint64_t budget = kMaxCursorPixels;
    CursorData data;
    data.frames.resize(1);
    if (!ReadIconFile(Bytes(bytes, size), options, budget, data.frames[0], error)) return false;
    // A still image has a single step that shows frame 0. Its time stays 0, whereas the steps of
    // an animation last at least 1.
    data.steps.push_back(CursorStep{0, 0});
    out = std::move(data);
    return true;
}

bool ReadAniFile(const uint8_t* bytes, size_t size, CursorData& out, std::string& error,
                 const CursorReadOptions& options) {
    if (!bytes) return Fail(error, "cursor: no data");
    const Bytes file(bytes, size);
    if (size < 12 || !IsRiff(file) || !IdIs(bytes + 8, "ACON")) {
        return Fail(error, "cursor: not an animated cursor (RIFF ACON) file");
    }
    // The form's length counts from byte 8 and so includes the four bytes of "ACON"; the chunks
    // take the remaining riffBytes - 4 from byte 12 on. In a file of 100 bytes it may be at most
    // 92. Bytes behind the form are ignored.
    const uint32_t riffBytes = Le32(bytes + 4);
    if (riffBytes < 4 || riffBytes > size - 8) return Fail(error, "cursor: the RIFF form runs past the end");
    AniChunks chunks;
    if (!CollectAniChunks(file.subspan(12, riffBytes - 4), chunks, error)) return false;
    if (!CheckAniChunks(chunks, error)) return false;
    CursorData data;
    data.animated = true;
    // The steps are built before any image is decoded, so a faulty sequence or rate chunk fails
    // before the costly work.
    if (!BuildSteps(chunks, data.steps, error)) return false;
    uint64_t budget = kMaxCursorPixels;
    data.frames.resize(chunks.frameCount);
    // Icons beyond the announced frame count are not decoded; no step can refer to them.
    for (uint32_t i = 0; i < chunks.frameCount; ++i) {
        if (!ReadIconFile(chunks.icons[i], options, budget, data.frames[i], error)) {
            error = "frame " + std::to_string(i) + ": " + error;
            return false;
        }
    }
    out = std::move(data);
    return true;
}

bool ReadCursorFile(const uint8_t* bytes, size_t size, CursorData& out, std::string& error,
                    const CursorReadOptions& options) {
    // A null pointer skips the tag test and reaches ReadCurFile, which reports it as missing data.
    if (bytes && IsRiff(Bytes(bytes, size))) return ReadAniFile(bytes, size, out, error, options);
    return ReadCurFile(bytes, size, out, error, options);
}

}  // namespace plat
