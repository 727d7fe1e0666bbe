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
    out->insert(out->end(), data, data + n);
}

void FlushPng(png_structp) {}

void SetPngChunks(png_structp png, png_infop info, const PngSpec& spec) {
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty()) {
        std::vector<png_color> colours(spec.palette.size() / 3);
        for (size_t i = 0; i < colours.size(); ++i) {
            colours[i] = {spec.palette[3 * i], spec.palette[3 * i + 1], spec.palette[3 * i + 2]};
        }
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (!spec.paletteAlpha.empty()) {
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    }
    if (spec.hasColourKey) {
        png_color_16 key{};
        key.red = spec.keyRed;
        key.green = spec.keyGreen;
        key.blue = spec.keyBlue;
        key.gray = spec.keyGrey;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
}

bool RunPngWriter(const PngSpec* spec, png_bytep* rows, bool headerOnly, std::vector<uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendPng, FlushPng);
    SetPngChunks(png, info, *spec);
    png_write_info(png, info);
    if (!headerOnly) {
        png_write_image(png, rows);
        png_write_end(png, nullptr);
    }
    png_destroy_write_struct(&png, &info);
    return true;
}

size_t PngRowBytes(const PngSpec& spec) {
    int channels = 1;
    if (spec.colourType == PNG_COLOR_TYPE_RGB) channels = 3;
    if (spec.colourType == PNG_COLOR_TYPE_RGBA) channels = 4;
    if (spec.colourType == PNG_COLOR_TYPE_GRAY_ALPHA) channels = 2;
    return (size_t{spec.width} * channels * spec.bitDepth + 7) / 8;
}

struct JpegWriteError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnJpegWriteError(j_common_ptr cinfo) {
    std::longjmp(static_cast<JpegWriteError*>(cinfo->client_data)->jump, 1);
}

struct JpegWriteJob {
    jpeg_compress_struct cinfo;
    JpegWriteError error;
    unsigned char* buffer;
    unsigned long size;
};

bool RunJpegWriter(const JpegSpec* spec, JpegWriteJob* job) {
    j_compress_ptr cinfo = &job->cinfo;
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
    cinfo->image_width = spec->width;
    cinfo->image_height = spec->height;
    cinfo->input_components = spec->kind == JpegKind::Grey ? 1 : spec->kind == JpegKind::Rgb ? 3 : 4;
    cinfo->in_color_space = spec->kind == JpegKind::Grey  ? JCS_GRAYSCALE
                            : spec->kind == JpegKind::Rgb ? JCS_RGB
                                                          : JCS_CMYK;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, spec->quality, TRUE);
    if (spec->progressive) jpeg_simple_progression(cinfo);
    jpeg_start_compress(cinfo, TRUE);
    const size_t stride = size_t{spec->width} * cinfo->input_components;
    while (cinfo->next_scanline < cinfo->image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(spec->samples.data() + cinfo->next_scanline * stride);
        jpeg_write_scanlines(cinfo, &row, 1);
    }
    jpeg_finish_compress(cinfo);
    jpeg_destroy_compress(cinfo);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodePng(const PngSpec& spec) {
    std::vector<uint8_t> out;
    const size_t rowBytes = PngRowBytes(spec);
    if (spec.rows.size() != rowBytes * spec.height) return out;
    std::vector<png_bytep> rows(spec.height);
    for (uint32_t y = 0; y < spec.height; ++y) {
        rows[y] = const_cast<png_bytep>(spec.rows.data() + y * rowBytes);
    }
    if (!RunPngWriter(&spec, rows.data(), false, &out)) out.clear();
    return out;
}

std::vector<uint8_t> EncodePngHeader(uint32_t width, uint32_t height) {
    PngSpec spec;
    spec.width = width;
    spec.height = height;
    spec.colourType = PNG_COLOR_TYPE_RGB;
    std::vector<uint8_t> out;
    if (!RunPngWriter(&spec, nullptr, true, &out)) out.clear();
    return out;
}

std::vector<uint8_t> EncodeJpeg(const JpegSpec& spec) {
    JpegWriteJob job{};
    std::vector<uint8_t> out;
    if (RunJpegWriter(&spec, &job) && job.buffer) out.assign(job.buffer, job.buffer + job.size);
    std::free(job.buffer);
    return out;
}
