#include "render/CGERTexture.h"

namespace KV3 {

void CGERTexture::Touch(uint32_t frame, CGERRenderer* /*renderer*/) { m_nLastUse = frame; }

}  // namespace KV3
