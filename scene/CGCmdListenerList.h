#pragma once
#include <cstdint>
#include <vector>

namespace KV3 {

class IGCmdListener;

// The command listeners of a frame, not counted: the controls register
// themselves and outlive their registration.
class CGCmdListenerList {
public:
    // Appends the listener unless it is null or already registered.
    void Add(IGCmdListener* listener);
    // Drops the listener when registered; the others keep their order.
    void Remove(IGCmdListener* listener);
    // Calls OnCmd(command, data) on every listener in registration order.
    void Notify(int32_t command, void* data) const;
    int32_t GetCount() const { return static_cast<int32_t>(m_Listeners.size()); }

private:
    std::vector<IGCmdListener*> m_Listeners;
};

}  // namespace KV3
