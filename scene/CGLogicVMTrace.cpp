/*
 * Writes the logic machine's trace output and bounds how deeply rule chains nest.
 */
#include "scene/CGLogicVMTrace.h"

namespace KV3 {

void CGLogicVM::RecreateTraceFiles() {
    for (const char16_t* name : {kScenarioLog, kDragLog, kTextHelpLog, kTextHelpNewLog}) GLog_Open(name, false);
}

void CGLogicVM::TraceIndent(bool raise) {
    if (!m_blTrace) return;
    if (raise) {
        GLog_Indent();
    } else {
        GLog_Unindent();
    }
}

CGLogicVM::CDepthGuard::CDepthGuard(CGLogicVM& vm, const char16_t* what) : m_vm(vm) {
    // After a cut no further guard enters until the depth is back at 0, so one overlong chain logs
    // a single line, not one per attempt.
    if (vm.m_blDepthCut) return;
    if (vm.m_nLogicDepth >= kMaxLogicDepth) {
        vm.m_blDepthCut = true;
        GLog_Write(nullptr, u"CGLogicVM: rule chain cut at depth %d at <%s>\n", kMaxLogicDepth, what ? what : u"");
        return;
    }
    ++vm.m_nLogicDepth;
    m_blEntered = true;
}

CGLogicVM::CDepthGuard::~CDepthGuard() {
    if (m_blEntered) --m_vm.m_nLogicDepth;
    if (m_vm.m_nLogicDepth == 0) m_vm.m_blDepthCut = false;
}

}  // namespace KV3
