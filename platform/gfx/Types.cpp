/*
 * Pure helpers over pixel formats and row-vector matrices; they keep no state.
 */
#include "platform/gfx/Types.h"

namespace plat::gfx {

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    // A separate result lets a caller assign the product back to a or b, since both are read to
    // the end first.
    Matrix4 product;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.m[row][k] * b.m[k][column];
            product.m[row][column] = sum;
        }
    }
    return product;
}

uint32_t BytesPerPixel(Format format) {
    switch (format) {
    case Format::A8R8G8B8:
    case Format::X8R8G8B8: return 4;
    case Format::R8G8B8: return 3;
    case Format::A8: return 1;
    // Also reached by colour formats the enum does list, such as R5G6B5, so a caller must check
    // for 0 before sizing memory with it.
    default: return 0;
    }
}

bool IsDepthFormat(Format format) {
    switch (format) {
    case Format::D16Lockable:
    case Format::D32:
    case Format::D15S1:
    case Format::D24S8:
    case Format::D24X8:
    case Format::D24X4S4:
    case Format::D16:
    case Format::D32FLockable:
    case Format::D24FS8: return true;
    default: return false;
    }
}

bool HasStencil(Format format) {
    return format == Format::D15S1 || format == Format::D24S8 || format == Format::D24X4S4 ||
           format == Format::D24FS8;
}

}  // namespace plat::gfx
