/*
 * Turns picture descriptions into PNG and JPEG bytes through libpng and libjpeg. The public
 * functions own the buffers, and the two Run functions drive the libraries inside a jump point. A
 * library error jumps back there, the library's structs are freed and false is returned, which the
 * public function turns into an empty vector.
 */
#include "tests/platform/gfx/ImageEncoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

namespace {

// The functions that set jump points keep nothing with a destructor; the
// output vectors and row pointers belong to their callers.

void AppendPng(png_structp png, png_bytep data, size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    // libpng calls this many times, in file order, so each piece is added at the end.
    out->insert(out->end(), data, data + n);
}

// Nothing is buffered, but the function is still needed: given a null pointer, libpng uses its own
// flush, which treats the I/O pointer as a FILE.
void FlushPng(png_structp) {}

void SetPngChunks(png_structp png, png_infop info, const PngDesc& desc) {
    png_set_IHDR(png, info, desc.width, desc.height, desc.bitDepth, desc.colourType,
                 desc.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!desc.palette.empty()) {
        std::vector<png_color> colours(desc.palette.size() / 3);
        for (size_t i = 0; i < colours.size(); ++i) {
            colours[i] = {desc.palette[3 * i], desc.palette[3 * i + 1], desc.palette[3 * i + 2]};
        }
        // libpng copies the palette, so the local vector need not outlive this call.
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (!desc.paletteAlpha.empty()) {
        // There may be fewer alpha values than palette entries; the entries left over are opaque.
        png_set_tRNS(png, info, desc.paletteAlpha.data(), static_cast<int>(desc.paletteAlpha.size()), nullptr);
    }
    if (desc.hasColourKey) {
        // libpng uses the grey field or the three colour fields according to the colour type, so
        // filling all of them is harmless.
        png_color_16 key{};
        key.red = desc.keyRed;
        key.green = desc.keyGreen;
        key.blue = desc.keyBlue;
        key.gray = desc.keyGrey;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
}

bool RunPngWriter(const PngDesc* desc, png_bytep* rows, bool headerOnly, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    // The jump point must be set before any call that can report an error. png and info do not
    // change after it, so their values still hold when a jump lands here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPng, FlushPng);
    SetPngChunks(png, info, *desc);
    png_write_info(png, info);
    // With headerOnly the rows are not touched and may be null.
    if (!headerOnly) {
        png_write_image(png, rows);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return true;
}

size_t PngRowBytes(const PngDesc& desc) {
    int channels = 1;
    if (desc.colourType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (desc.colourType == PNG_COLOR_TYPE_RGBA) channels = 4;
    if (desc.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    // Rounds up to whole bytes: 3 palette pixels of 4 bits are 12 bits, and (12 + 7) / 8 = 2.
    // Palette and plain grey images have one channel.
    return (size_t{desc.width} * channels * desc.bitDepth + 7) / 8;
}

struct JpegWriteError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that this handler does not return; its default one ends the process. The jump
// buffer is reached through client_data.
[[noreturn]] void OnJpegWriteError(j_common_ptr cinfo) {
    std::longjmp(static_cast<JpegWriteError*>(cinfo->client_data)->jump, 1);
}

// Lives in EncodeJpeg, outside the function that sets the jump point, so the buffer pointer and
// size are still valid after a jump and the caller can free the memory.
struct JpegWriteJob {
    jpeg_compress_struct cinfo;
    JpegWriteError error;
    unsigned char* buffer;
    unsigned long size;
};

bool RunJpegWriter(const JpegDesc* desc, JpegWriteJob* job) {
    j_compress_ptr cinfo = &job->cinfo;
    // The error handler and jump point come before jpeg_create_compress, because that call can
    // already fail.
    cinfo->err = jpeg_std_error(&job->error.manager);
    job->error.manager.error_exit = OnJpegWriteError;
    cinfo->client_data = &job->error;
    if (setjmp(job->error.jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);
    cinfo->client_data = &job->error;
    jpeg_mem_dest(cinfo, &job->buffer, &job->size);
    cinfo->image_width = desc->width;
    cinfo->image_height = desc->height;
    cinfo->input_components = desc->kind == JpegKind::Grey ? 1 : desc->kind == JpegKind::Rgb ? 3 : 4;
    cinfo->in_color_space = desc->kind == JpegKind::Grey  ? JCS_GRAYSCALE
                            : desc->kind == JpegKind::Rgb ? JCS_RGB
                                                          : JCS_CMYK;
    // Needs the input colour space set above, and resets the other settings, so quality and
    // progression must follow it. For CMYK it also turns on the Adobe marker.
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, desc->quality, TRUE);
    if (desc->progressive) jpeg_simple_progression(cinfo);
    jpeg_start_compress(cinfo, TRUE);
    const size_t stride = size_t{desc->width} * cinfo->input_components;
    while (cinfo->next_scanline < cinfo->image_height) {
        // libjpeg takes a pointer that is not const but only reads the row. jpeg_write_scanlines
        // moves next_scanline on, which ends the loop.
        JSAMPROW row = const_cast<JSAMPROW>(desc->samples.data() + cinfo->next_scanline * stride);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngDesc& desc) {
    std::vector<uint8_t> out;
    const size_t rowBytes = PngRowBytes(desc);
    // A wrong amount of row data gives an empty result, so the row pointers below stay inside
    // desc.rows.
    if (desc.rows.size() != rowBytes * desc.height) return out;
    std::vector<png_bytep> rows(desc.height);
    for (uint32_t y = 0; y < desc.height; ++y) {
        rows[y] = const_cast<png_bytep>(desc.rows.data() + y * rowBytes);
    }
    // An error may come after some bytes were written, so the partial file is thrown away.
    if (!RunPngWriter(&desc, rows.data(), false, &out)) out.clear();
    return out;
}

std::vector<uint8_t> EncodePngHeader(uint32_t width, uint32_t height) {
    PngDesc desc;
    desc.width = width;
    desc.height = height;
    desc.colourType = PNG_COLOR_TYPE_RGB;
    std::vector<uint8_t> out;
    if (!RunPngWriter(&desc, nullptr, true, &out)) out.clear();
    return out;
}

std::vector<uint8_t> EncodeJpeg(const JpegDesc& desc) {
    // Zeroed so that the buffer starts as null, which tells jpeg_mem_dest to allocate one.
    JpegWriteJob job{};
    std::vector<uint8_t> out;
    if (RunJpegWriter(&desc, &job) && job.buffer) out.assign(job.buffer, job.buffer + job.size);
    // The memory comes from malloc inside libjpeg and belongs to the caller, on failure too;
    // freeing null does nothing.
    std::free(job.buffer);
    return out;
}
