#pragma once
// The logic machine's trace lines, for its own source files.
#include "foundation/GLog.h"
#include "scene/CGLogicVM.h"

namespace KV3 {

template <class... Args>
void CGLogicVM::Trace(const char16_t* format, const Args&... args) {
    if (m_blTrace) GLog_Write(kScenarioLog, format, args...);
}

}  // namespace KV3
