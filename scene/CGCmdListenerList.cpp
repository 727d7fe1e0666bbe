#include "scene/CGCmdListenerList.h"

#include <algorithm>

#include "scene/IGCmdListener.h"

namespace KV3 {

void CGCmdListenerList::Add(IGCmdListener* listener) {
    if (listener == nullptr) return;
    if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end()) return;
    m_Listeners.push_back(listener);
}

void CGCmdListenerList::Remove(IGCmdListener* listener) {
    std::erase(m_Listeners, listener);
}

void CGCmdListenerList::Notify(int32_t command, void* data) const {
    // A copy, so a listener that registers another while being called
    // does not invalidate the walk; one removed meanwhile is not called.
    const std::vector<IGCmdListener*> listeners = m_Listeners;
    for (IGCmdListener* listener : listeners) {
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end()) continue;
        listener->OnCmd(command, data);
    }
}

}  // namespace KV3
