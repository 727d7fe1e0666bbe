/*
 * Builds the buffer and text writes and the progress figure on the virtual Write, Tell and
 * GetSize, so each kind of file shares them.
 */
#include "foundation/CGFile.h"

#include "foundation/CGByteBuffer.h"

namespace KV3 {

uint32_t CGFile::WriteBuffer(const CGByteBuffer& buffer) {
    return Write(buffer.GetData(), buffer.GetSize());
}

uint32_t CGFile::WriteText(const char16_t* text, bool newline) {
    uint32_t written = 0;
    if (text) {
        uint32_t units = 0;
        while (text[units]) ++units;
        // Write counts bytes, not units: "ab" with a newline gives 2 * 2 + 4 = 8.
        written += Write(text, units * static_cast<uint32_t>(sizeof(char16_t)));
    }
    if (newline) {
        static constexpr char16_t kLineEnd[] = {u'\r', u'\n'};
        written += Write(kLineEnd, sizeof kLineEnd);
    }
    return written;
}

float CGFile::GetProgress() {
    const uint32_t size = GetSize(false);
    if (size == 0) return 0.0f;
    return static_cast<float>(Tell()) / static_cast<float>(size);
}

}  // namespace KV3
