/*
 * Turns an image file into a reference-counted system cursor. Create reads the whole file, decodes
 * it to pixels and hands them to the platform with the hot spot at 0, 0; Apply later makes the
 * result current.
 */
#include "render/CGERMouseCursor.h"

#include <string>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileOpen.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/os/Cursor.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

bool ReadImageFile(const char16_t* fileName, CGByteBuffer& bytes) {
    CGDiskFile file;
    // The cursor list has checked the name it took from its table.
    return DataFile_Open(file, u"CGERMouseCursor::Create()", fileName, {.confine = false}) && file.ReadAll(bytes);
}

}  // namespace

CGERMouseCursor::~CGERMouseCursor() = default;

CGERMouseCursor* CGERMouseCursor::Create(const char16_t* fileName, CGERenderer* renderer) {
    if (!fileName || !renderer) return nullptr;
    CGByteBuffer bytes;
    if (!ReadImageFile(fileName, bytes)) return nullptr;
    plat::gfx::Image image;
    std::string error;
    if (!plat::gfx::DecodeImage(bytes.GetData(), bytes.GetSize(), image, error)) return nullptr;
    auto* cursor = new CGERMouseCursor();
    cursor->m_nWidth = image.width;
    cursor->m_nHeight = image.height;
    // A null picture is no failure here: the object is still returned with its size, and Apply
    // then answers false.
    cursor->m_pCursor = plat::Cursor::CreateFromPixels(image.pixels.data(), image.width, image.height,
                                                       cursor->m_nHotSpotX, cursor->m_nHotSpotY);
    return cursor;
}

bool CGERMouseCursor::Apply(CGERenderer* renderer) {
    // The device is only tested for presence; the cursor itself is set through the platform layer.
    if (!m_pCursor || !renderer || !renderer->GetDevice()) return false;
    plat::Cursor::SetCurrent(m_pCursor.get());
    return true;
}

}  // namespace KV3
