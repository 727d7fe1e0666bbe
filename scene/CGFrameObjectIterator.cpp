/*
 * Hands out a frame's own children first and then those of its enabled namespaces, one per call. A
 * namespace index of -1 marks the first phase, and the same object index counts through both. Init
 * must come first, since without a frame Next returns null.
 */
#include "scene/CGFrameObjectIterator.h"

#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGNamespace.h"

namespace KV3 {

void CGFrameObjectIterator::Init(CGLevelFrame* frame) {
    m_nNamespace = -1;
    m_nObject = 0;
    m_pFrame.Assign(frame);
}

bool CGFrameObjectIterator::NextNamespace() {
    const int32_t count = m_pFrame->GetNamespaceCount();
    for (++m_nNamespace; m_nNamespace < count; ++m_nNamespace) {
        CGCountedRef<CGNamespace> ns;
        ns.Adopt(m_pFrame->GetNamespace(m_nNamespace));
        if (ns->IsEnabled()) {
            m_nObject = 0;
            return true;
        }
    }
    return false;
}

CGLevelObject* CGFrameObjectIterator::Next() {
    if (!m_pFrame) return nullptr;
    if (m_nNamespace < 0) {
        if (m_nObject < m_pFrame->GetChildCount()) return m_pFrame->GetChild(m_nObject++);
        if (!NextNamespace()) return nullptr;
    }
    while (m_nNamespace < m_pFrame->GetNamespaceCount()) {
        CGCountedRef<CGNamespace> ns;
        ns.Adopt(m_pFrame->GetNamespace(m_nNamespace));
        if (m_nObject < ns->GetChildCount()) return ns->GetChild(m_nObject++);
        // NextNamespace has set the object index back to 0, so the loop tries the new namespace
        // from its first child.
        if (!NextNamespace()) return nullptr;
    }
    return nullptr;
}

}  // namespace KV3
