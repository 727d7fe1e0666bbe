/*
 * Writes an Image as a PNG or JPEG file into a byte vector. EncodePng and EncodeJpeg check the
 * image, prepare a job record and call the writer for their format, which drives the library. PNG
 * output is appended to a vector through a callback, while JPEG output gathers in a buffer that
 * libjpeg allocates and is copied afterwards. Library errors put their text in the job and jump
 * back into the writer, which cleans up and returns false; the caller's vector is assigned only
 * after the writer has succeeded.
 */
#include "platform/gfx/ImageEncoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs the declarations of <cstdio> first.
#include <jpeglib.h>
#include <png.h>

namespace plat::gfx {
namespace {

// As in the decoder, the functions that set jump points (RunPngWriter,
// RunJpegWriter) hold nothing with a destructor: the output vector, the row
// pointers and the error text belong to their callers.

constexpr size_t kEncoderErrorLength = 240;

// The writers compute row addresses from width and height without further tests, so the vector
// must hold exactly that many words. The 64-bit product cannot wrap.
bool CheckImage(const Image& image, const char* prefix, std::string& error) {
    const uint64_t pixels = uint64_t{image.width} * image.height;
    if (image.width > 0 && image.height > 0 && image.width <= kMaxImageSide && image.height <= kMaxImageSide &&
        pixels <= kMaxImagePixels && image.pixels.size() == pixels) {
        return true;
    }
    error = std::string(prefix) + "image is empty, inconsistent or larger than the bound";
    return false;
}

// ---------------------------------------------------------------- PNG

struct PngWriteJob {
    // Owned by EncodePng; it may hold part of a file after a failure.
    std::vector<uint8_t>* out;
    char error[kEncoderErrorLength];
};

// Keeps the text, then leaves libpng for the jump point in RunPngWriter instead of returning.
void OnPngWriteError(png_structp png, png_const_charp message) {
    auto* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
    std::snprintf(job->error, kEncoderErrorLength, "PNG: %s", message);
    png_longjmp(png, 1);
}

void OnPngWriteWarning(png_structp, png_const_charp) {}

// libpng delivers the file in pieces and in order, so appending is enough.
void AppendPngBytes(png_structp png, png_bytep data, size_t n) {
    auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
    job->out->insert(job->out->end(), data, data + n);
}

// Given explicitly because libpng would otherwise use its own flush, which expects a FILE.
void FlushPng(png_structp) {}

// Needs one pointer for each of the height rows, each to width words of 4 bytes.
bool RunPngWriter(PngWriteJob* job, uint32_t width, uint32_t height, png_bytep* rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, OnPngWriteError, OnPngWriteWarning);
    if (!png) {
        std::snprintf(job->error, kEncoderErrorLength, "PNG: out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(job->error, kEncoderErrorLength, "PNG: out of memory");
        return false;
    }
    // From here on errors land in this branch; the create calls above report theirs by returning
    // null.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, job, AppendPngBytes, FlushPng);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The header has to be written before the pixels, and it takes its fields from the IHDR values
    // set just above.
    png_write_info(png, info);
    // The words 0xAARRGGBB lie in memory as B, G, R, A.
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---------------------------------------------------------------- JPEG

struct JpegWriteJob {
    // As in decoding, libjpeg holds pointers into this record, so it stays in place until the
    // compressor is destroyed.
    jpeg_compress_struct cinfo;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    // Null at the start, which makes jpeg_mem_dest allocate the memory itself.
    unsigned char* buffer;
    unsigned long size;
    char error[kEncoderErrorLength];
};

[[noreturn]] void OnJpegWriteError(j_common_ptr cinfo) {
    auto* job = static_cast<JpegWriteJob*>(cinfo->client_data);
    char message[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, message);
    std::snprintf(job->error, kEncoderErrorLength, "JPEG: %s", message);
    std::longjmp(job->jump, 1);
}

bool RunJpegWriter(JpegWriteJob* job, const Image* image, int quality) {
    j_compress_ptr cinfo = &job->cinfo;
    cinfo->err = jpeg_std_error(&job->errors);
    // The default handler would end the process, so it is replaced before the first call that can
    // fail.
    job->errors.error_exit = OnJpegWriteError;
    cinfo->client_data = job;
    // Set before creation so that its errors are caught too; this relies on the caller having
    // zeroed the job.
    if (setjmp(job->jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    cinfo->client_data = job;
    jpeg_mem_dest(cinfo, &job->buffer, &job->size);
    cinfo->image_width = image->width;
    cinfo->image_height = image->height;
    // B, G, R and an unused fourth byte per pixel, straight from the words.
    cinfo->input_components = 4;
    cinfo->in_color_space = JCS_EXT_BGRX;
    // Derives the file's colour space from in_color_space, so the input format must be set first.
    // It also resets the quality, which is why that follows.
    jpeg_set_defaults(cinfo);
    // TRUE limits the quantisation tables to 8-bit values, as baseline JPEG requires even at low
    // quality.
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);
    while (cinfo->next_scanline < cinfo->image_height) {
        const uint32_t* row = image->pixels.data() + size_t{cinfo->next_scanline} * image->width;
        // The library's row type is not const, though it only reads the samples.
        JSAMPROW samples = reinterpret_cast<JSAMPROW>(const_cast<uint32_t*>(row));
        jpeg_write_scanlines(cinfo, &samples, 1);
    }
    // Writes out the remaining data and stores the final buffer and size in the job; neither is
    // usable before this.
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

}  // namespace

// Collects the file in a local vector, so out keeps its old contents on failure.
bool EncodePng(const Image& image, std::vector<uint8_t>& out, std::string& error) {
    if (!CheckImage(image, "PNG: ", error)) return false;
    std::vector<png_bytep> rows(image.height);
    for (uint32_t y = 0; y < image.height; ++y) {
        rows[y] = reinterpret_cast<png_bytep>(const_cast<uint32_t*>(image.pixels.data() + size_t{y} * image.width));
    }
    std::vector<uint8_t> bytes;
    PngWriteJob job{};
    job.out = &bytes;
    if (!RunPngWriter(&job, image.width, image.height, rows.data())) {
        error = job.error;
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool EncodeJpeg(const Image& image, int quality, std::vector<uint8_t>& out, std::string& error) {
    if (!CheckImage(image, "JPEG: ", error)) return false;
    // jpeg_set_quality would quietly clamp such a value; here the caller is told.
    if (quality < 1 || quality > 100) {
        error = "JPEG: quality must lie between 1 and 100";
        return false;
    }
    JpegWriteJob job{};
    const bool ok = RunJpegWriter(&job, &image, quality);
    // Copied before the library's buffer is released. That buffer comes from malloc, hence free
    // and not delete.
    if (ok && job.buffer) out.assign(job.buffer, job.buffer + job.size);
    std::free(job.buffer);
    if (!ok) error = job.error;
    return ok && !out.empty();
}

}  // namespace plat::gfx
