/*
 * Turns PNG and JPEG bytes held in memory into 32-bit pixels, in a new Image or in memory the
 * caller supplies, and can pad an image to power-of-two sides. A request first passes CheckInput,
 * which picks the format, then fills a PngJob or JpegJob and hands it to RunPng or RunJpeg. These
 * run the library once per call, for the header alone or for the pixels too, depending on whether
 * the job has a target. The job also carries back the size found and the error text. Output
 * objects are assigned only after a whole decode has succeeded, while DecodeImageInto writes rows
 * straight into the caller's memory.
 */
#include "platform/gfx/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs the declarations of <cstdio> first.
#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace plat::gfx {
namespace {

// Both libraries report errors by jumping out of their own frames (libpng
// through png_longjmp, libjpeg through our error_exit). The functions that
// set the jump point (RunPng, RunJpeg) therefore keep all their state in a
// plain record owned by the caller and hold no object with a destructor;
// the caller makes the pixel buffer before and wraps the result after.
//
// Each decode runs in two passes over the same bytes: the first reads the
// header so the size can be checked and the buffer made outside the jump
// region, the second reads the header again and decodes into that buffer.

constexpr size_t kErrorLength = 240;
// Progressive JPEGs with absurd scan counts take unbounded time; real files
// have about ten.
constexpr int kMaxJpegScans = 500;

// The target must hold kErrorLength bytes; longer text is cut and still terminated. The library's
// text is passed as an argument, so a percent sign in it is not read as a format.
void CopyError(char* target, const char* prefix, const char* text) {
    std::snprintf(target, kErrorLength, "%s%s", prefix, text);
}

// The product is taken in 64 bits so it cannot wrap. Both limits matter: 8192 x 2048 is exactly
// 16,777,216 pixels and passes, 8192 x 2049 has allowed sides but too many pixels.
bool WithinBound(uint32_t width, uint32_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           uint64_t{width} * height <= kMaxImagePixels;
}

void CopyBoundError(char* target, const char* prefix, uint32_t width, uint32_t height) {
    std::snprintf(target, kErrorLength, "%simage of %u x %u pixels is empty or larger than the bound", prefix,
                  width, height);
}

// ---------------------------------------------------------------- PNG

struct PngJob {
    // The input is borrowed, so it must outlive the RunPng call.
    const uint8_t* data;
    size_t size;
    // Next byte to hand to libpng, never beyond size; each run needs a fresh job so that it starts
    // at 0.
    size_t position;
    // RunPng stores the size it read here. When rows is set the caller fills both in beforehand,
    // and they must match the file.
    uint32_t width;
    uint32_t height;
    bool hasAlpha;
    uint8_t** rows;  // null: read the header only
    char error[kErrorLength];
};

// Must not return to libpng. The text is copied first because the jump abandons the frames below,
// where the message may live.
void OnPngError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    CopyError(job->error, "PNG: ", message);
    png_longjmp(png, 1);
}

// An empty handler keeps libpng from printing warnings to stderr; decoding goes on after them.
void OnPngWarning(png_structp, png_const_charp) {}

// libpng expects exactly n bytes or an error. With size 100 and position 90, a request for 20
// exceeds the 10 left and ends the decode.
void ReadPngBytes(png_structp png, png_bytep out, size_t n) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    // Comparing with the remainder avoids a sum position + n that could overflow.
    if (n > job->size - job->position) png_error(png, "data ends early (truncated file)");
    std::memcpy(out, job->data + job->position, n);
    job->position += n;
}

// Turns every colour type and depth into 8-bit B, G, R, A.
void SetBgraTransforms(png_structp png, png_infop info, bool hasAlpha) {
    // The steps are chosen from the type and depth in the file, before any conversion. For
    // example, 2-bit grey without transparency is widened to 8 bits, spread to three channels and
    // given a filler byte, so a row of 10 pixels grows from 3 bytes to 40.
    const png_byte colourType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    // Adds an alpha channel, which is why RunPng counts a tRNS chunk as alpha; otherwise a filler
    // would be requested as well.
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_scale_16(png);
    // Palette images have the colour bit set and are already RGB by now, so this catches only grey
    // with or without alpha.
    if ((colourType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // Opaque images get a fourth byte of 0xFF, which becomes the alpha of each word.
    if (!hasAlpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Has to follow all the transforms, because it recomputes the row size that RunPng checks
    // next.
    png_read_update_info(png, info);
}

// Returns false with job->error set on any failure. Both libpng structures are destroyed on every
// way out.
bool RunPng(PngJob* job) {
    // Until setjmp below has run there is nowhere to jump to, so failure of the two create calls
    // is seen as a null result.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    if (!png) {
        CopyError(job->error, "PNG: ", "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        CopyError(job->error, "PNG: ", "out of memory");
        return false;
    }
    // png and info get their values before setjmp and do not change until the final destroy, so
    // they are still defined when a jump lands here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, job, ReadPngBytes);
    // The size bound below gives the clearer message; libpng only checks validity.
    png_set_user_limits(png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(png, info);

    const uint32_t width = png_get_image_width(png, info);
    const uint32_t height = png_get_image_height(png, info);
    // png_read_info has read the chunks ahead of the image data, so a transparency chunk is known
    // by now.
    const bool hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                          png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    bool ok = WithinBound(width, height);
    if (!ok) CopyBoundError(job->error, "PNG: ", width, height);
    if (ok && job->rows) {
        // The rows were laid out for the size in the job; another size would make libpng write
        // outside them. png_error jumps back to the setjmp above.
        if (width != job->width || height != job->height) png_error(png, "header changed between reads");
        SetBgraTransforms(png, info, hasAlpha);
        // Last check before writing: each row pointer has room for width words of 4 bytes.
        if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected row layout");
        // Runs all interlace passes itself. Chunks after the image data are not examined, since
        // png_read_end is not called.
        png_read_image(png, job->rows);
    }
    job->width = width;
    job->height = height;
    job->hasAlpha = hasAlpha;
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

// IHDR must come first and libpng reads every chunk before the image data
// ahead of reporting the size, so the bound is checked on the raw IHDR first.
bool PngHeaderWithinBound(const uint8_t* bytes, size_t size, std::string& error) {
    // The signature takes 8 bytes and the chunk length 4, so the chunk type stands at 12, the
    // width at 16 and the height at 20. 24 bytes are enough for both sizes.
    if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return true;  // libpng reports it
    // PNG numbers are big-endian: the bytes 00 00 04 00 give 1024.
    const auto word = [bytes](size_t at) {
        return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
               bytes[at + 3];
    };
    if (WithinBound(word(16), word(20))) return true;
    char text[kErrorLength];
    CopyBoundError(text, "PNG: ", word(16), word(20));
    error = text;
    return false;
}

// Decodes the image whose size GetImageInfo read into rows `pitch` words apart.
bool ReadPngInto(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, uint32_t* pixels,
                 uint32_t pitch, std::string& error) {
    // One pointer per row lets libpng write into a wider target: with a pitch of 512, row 2 starts
    // at word 1024. The vector lives here, outside the function that sets the jump point.
    std::vector<uint8_t*> rows(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = reinterpret_cast<uint8_t*>(pixels + size_t{y} * pitch);
    PngJob decode{};
    decode.data = bytes;
    decode.size = size;
    decode.width = width;
    decode.height = height;
    decode.rows = rows.data();
    if (RunPng(&decode)) return true;
    error = decode.error;
    return false;
}

// Leaves image untouched unless both runs succeed.
bool DecodePng(const uint8_t* bytes, size_t size, Image& image, std::string& error) {
    if (!PngHeaderWithinBound(bytes, size, error)) return false;
    PngJob header{};
    header.data = bytes;
    header.size = size;
    if (!RunPng(&header)) {
        error = header.error;
        return false;
    }
    // The header run has already refused anything over the bound, which limits this allocation.
    std::vector<uint32_t> pixels(size_t{header.width} * header.height);
    if (!ReadPngInto(bytes, size, header.width, header.height, pixels.data(), header.width, error)) return false;
    image.width = header.width;
    image.height = header.height;
    image.pixels = std::move(pixels);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegJob {
    // libjpeg keeps pointers into this record (error manager, progress monitor, client_data), so
    // it must not move while RunJpeg works on it. Callers zero it first.
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    // Valid only while RunJpeg is still on the stack.
    std::jmp_buf jump;
    const uint8_t* data;
    size_t size;
    uint32_t width;
    uint32_t height;
    uint32_t* pixels;  // null: read the header only
    uint32_t pitch;    // words from one row of pixels to the next
    char error[kErrorLength];
};

// Replaces the library's default handler, which would end the process. client_data leads back to
// the job and its jump point.
[[noreturn]] void OnJpegError(j_common_ptr cinfo) {
    auto* job = static_cast<JpegJob*>(cinfo->client_data);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    CopyError(job->error, "JPEG: ", message);
    std::longjmp(job->jump, 1);
}

// Warnings are recoverable, except the end of the data: the library would
// fill the rest of the picture with grey and call it decoded.
void OnJpegMessage(j_common_ptr cinfo, int level) {
    // Negative levels are warnings and the others trace messages; apart from this one case both
    // are dropped, so nothing is printed.
    if (level < 0 && cinfo->err->msg_code == JWRN_JPEG_EOF) OnJpegError(cinfo);
}

// The library calls this repeatedly while it works, which lets a decode be stopped from inside.
// Scan 500 is still accepted, scan 501 ends it.
void OnJpegProgress(j_common_ptr cinfo) {
    auto* job = static_cast<JpegJob*>(cinfo->client_data);
    if (job->cinfo.input_scan_number <= kMaxJpegScans) return;
    CopyError(job->error, "JPEG: ", "too many scans");
    std::longjmp(job->jump, 1);
}

// a * b / 255 rounded to nearest, for values up to 255: 128 and 128 give 16511 / 255 = 64, and 255
// and 255 give 255.
uint8_t Mul255(uint32_t a, uint32_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }

// Adobe writes CMYK inverted (255 = no ink), as do our own encoders through
// libjpeg; files without the Adobe marker hold plain ink amounts.
void CmykRowToBgra(const JSAMPLE* in, uint32_t* out, uint32_t width, bool inverted) {
    for (uint32_t x = 0; x < width; ++x, in += 4) {
        // The formula below wants 255 to mean no ink. Plain full cyan (255, 0, 0, 0) flips to (0,
        // 255, 255, 255) and yields 0xFF00FFFF.
        uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = 0xFF000000u | uint32_t{Mul255(c, k)} << 16 | uint32_t{Mul255(m, k)} << 8 | Mul255(y, k);
    }
}

// Expects the header to be read and the size checked by RunJpeg, whose jump point it uses for its
// own failures too.
void ReadJpegPixels(JpegJob* job) {
    j_decompress_ptr cinfo = &job->cinfo;
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // libjpeg turns YCCK into CMYK but neither into RGB, so those files are converted here row by
    // row. Everything else comes out as finished B, G, R, A.
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(cinfo);
    // The target was laid out for job->width and job->height at four bytes per pixel, so any other
    // output shape must stop before the first row is written.
    if (cinfo->output_width != job->width || cinfo->output_height != job->height ||
        cinfo->output_components != 4) {
        CopyError(job->error, "JPEG: ", "unexpected output layout");
        std::longjmp(job->jump, 1);
    }
    JSAMPARRAY cmykRow = nullptr;
    if (cmyk) {
        // Taken from the library's image pool, so the row is released with the decompressor even
        // when an error jumps out.
        cmykRow = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                              job->width * 4, 1);
    }
    while (cinfo->output_scanline < cinfo->output_height) {
        uint32_t* target = job->pixels + size_t{cinfo->output_scanline} * job->pitch;
        // Ordinary rows are decoded in place; CMYK rows pass through the scratch row.
        JSAMPROW row = cmyk ? cmykRow[0] : reinterpret_cast<JSAMPROW>(target);
        if (jpeg_read_scanlines(cinfo, &row, 1) != 1) {
            CopyError(job->error, "JPEG: ", "decoding made no progress");
            std::longjmp(job->jump, 1);
        }
        if (cmyk) CmykRowToBgra(row, target, job->width, cinfo->saw_Adobe_marker);
    }
}

// Same contract as RunPng: false means job->error is set, and the decompressor is destroyed on
// both ways out.
bool RunJpeg(JpegJob* job) {
    j_decompress_ptr cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->errors);
    // jpeg_std_error fills in the defaults, so our handlers go in after it and before any call
    // that can fail.
    job->errors.error_exit = OnJpegError;
    job->errors.emit_message = OnJpegMessage;
    cinfo->client_data = job;
    // The jump point precedes creation because creating can fail as well. Destroying a structure
    // never created does nothing, provided the caller zeroed the job.
    if (setjmp(job->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    cinfo->client_data = job;
    // Creation clears the structure, so the monitor can be installed only after it.
    job->progress.progress_monitor = OnJpegProgress;
    cinfo->progress = &job->progress;
    jpeg_mem_src(cinfo, job->data, static_cast<unsigned long>(job->size));
    // TRUE makes a stream that holds only tables and no image an error.
    jpeg_read_header(cinfo, TRUE);

    const uint32_t width = cinfo->image_width;
    const uint32_t height = cinfo->image_height;
    bool ok = WithinBound(width, height);
    if (!ok) CopyBoundError(job->error, "JPEG: ", width, height);
    if (ok && job->pixels) {
        if (width != job->width || height != job->height) {
            CopyError(job->error, "JPEG: ", "header changed between reads");
            std::longjmp(job->jump, 1);
        }
        // Every row is read; a missing end marker after them is no error, so
        // the decompressor is destroyed without finishing.
        ReadJpegPixels(job);
    }
    job->width = width;
    job->height = height;
    jpeg_destroy_decompress(cinfo);
    return ok;
}

bool ReadJpegInto(const uint8_t* bytes, size_t size, uint32_t width, uint32_t height, uint32_t* pixels,
                  uint32_t pitch, std::string& error) {
    JpegJob decode{};
    decode.data = bytes;
    decode.size = size;
    decode.width = width;
    decode.height = height;
    decode.pixels = pixels;
    decode.pitch = pitch;
    if (RunJpeg(&decode)) return true;
    error = decode.error;
    return false;
}

bool DecodeJpeg(const uint8_t* bytes, size_t size, Image& image, std::string& error) {
    JpegJob header{};
    header.data = bytes;
    header.size = size;
    if (!RunJpeg(&header)) {
        error = header.error;
        return false;
    }
    std::vector<uint32_t> pixels(size_t{header.width} * header.height);
    if (!ReadJpegInto(bytes, size, header.width, header.height, pixels.data(), header.width, error)) return false;
    image.width = header.width;
    image.height = header.height;
    image.pixels = std::move(pixels);
    return true;
}

// Separates missing data from an unrecognised signature in the error text. On success format is
// Png or Jpeg, so callers need to test for only one of them.
bool CheckInput(const uint8_t* bytes, size_t size, ImageFileFormat& format, std::string& error) {
    format = DetectImageFormat(bytes, size);
    if (format != ImageFileFormat::Unknown) return true;
    error = bytes && size ? "image: neither a PNG nor a JPEG file" : "image: no data";
    return false;
}

}  // namespace

ImageFileFormat DetectImageFormat(const uint8_t* bytes, size_t size) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static constexpr uint8_t kJpeg[3] = {0xFF, 0xD8, 0xFF};
    // Null and input shorter than a signature give Unknown; the size is tested before each
    // comparison so nothing is read past the end.
    if (!bytes) return ImageFileFormat::Unknown;
    if (size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0) return ImageFileFormat::Png;
    if (size >= sizeof kJpeg && std::memcmp(bytes, kJpeg, sizeof kJpeg) == 0) return ImageFileFormat::Jpeg;
    return ImageFileFormat::Unknown;
}

// info is assigned only on success, so a failed call leaves the caller's value as it was.
bool GetImageInfo(const uint8_t* bytes, size_t size, ImageInfo& info, std::string& error) {
    ImageFileFormat format = ImageFileFormat::Unknown;
    if (!CheckInput(bytes, size, format, error)) return false;
    if (format == ImageFileFormat::Png) {
        if (!PngHeaderWithinBound(bytes, size, error)) return false;
        PngJob job{};
        job.data = bytes;
        job.size = size;
        if (!RunPng(&job)) {
            error = job.error;
            return false;
        }
        info = ImageInfo{job.width, job.height, format, job.hasAlpha};
        return true;
    }
    JpegJob job{};
    job.data = bytes;
    job.size = size;
    if (!RunJpeg(&job)) {
        error = job.error;
        return false;
    }
    info = ImageInfo{job.width, job.height, format, false};
    return true;
}

bool DecodeImage(const uint8_t* bytes, size_t size, Image& image, std::string& error) {
    ImageFileFormat format = ImageFileFormat::Unknown;
    if (!CheckInput(bytes, size, format, error)) return false;
    if (format == ImageFileFormat::Png) return DecodePng(bytes, size, image, error);
    return DecodeJpeg(bytes, size, image, error);
}

bool DecodeImageInto(const uint8_t* bytes, size_t size, const ImageInfo& info, uint32_t* pixels, uint32_t pitch,
                     std::string& error) {
    ImageFileFormat format = ImageFileFormat::Unknown;
    if (!CheckInput(bytes, size, format, error)) return false;
    // info comes from the caller, so it is checked again before it is used to lay out rows. That
    // the file really has this size is checked by the run itself.
    if (pixels == nullptr || pitch < info.width || format != info.fileFormat || !WithinBound(info.width, info.height)) {
        error = "image: the target does not fit the image";
        return false;
    }
    if (format == ImageFileFormat::Png) return ReadPngInto(bytes, size, info.width, info.height, pixels, pitch, error);
    return ReadJpegInto(bytes, size, info.width, info.height, pixels, pitch, error);
}

// Doubles from 1 until n is reached: 300 gives 512, 256 stays 256.
uint32_t NextPowerOfTwo(uint32_t n) {
    uint32_t p = 1;
    while (p < n) {
        // Another shift would give 0 and the loop would never end, so n above 0x80000000 returns
        // 0.
        if (p == 0x80000000u) return 0;
        p <<= 1;
    }
    return p;
}

bool PadToPowerOfTwo(const Image& image, PaddedImage& out, std::string& error) {
    // The copy below reads width x height words, so the vector must hold exactly that many.
    if (!WithinBound(image.width, image.height) ||
        image.pixels.size() != size_t{image.width} * image.height) {
        error = "image: empty, inconsistent or larger than the bound";
        return false;
    }
    PaddedImage padded;
    padded.imageWidth = image.width;
    padded.imageHeight = image.height;
    padded.textureWidth = NextPowerOfTwo(image.width);
    padded.textureHeight = NextPowerOfTwo(image.height);
    // The zero fill supplies the transparent border; only the image's own words are overwritten.
    padded.pixels.assign(size_t{padded.textureWidth} * padded.textureHeight, 0u);
    for (uint32_t y = 0; y < image.height; ++y) {
        // Source and target rows have different strides. A 300 x 200 image goes into 512 x 256, so
        // row 1 moves from word 300 to word 512.
        std::memcpy(padded.pixels.data() + size_t{y} * padded.textureWidth,
                    image.pixels.data() + size_t{y} * image.width, size_t{image.width} * 4);
    }
    out = std::move(padded);
    return true;
}

bool DecodeImageToPowerOfTwo(const uint8_t* bytes, size_t size, PaddedImage& out, std::string& error) {
    Image image;
    // Padding runs only after a successful decode, and error comes from whichever step failed.
    return DecodeImage(bytes, size, image, error) && PadToPowerOfTwo(image, out, error);
}

}  // namespace plat::gfx
