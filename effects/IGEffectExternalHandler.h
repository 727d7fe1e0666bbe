#pragma once

namespace KV3 {

class CGEffect;
class CGEffectEvent;

// The host of an effect tree. The root effect keeps it without a reference
// of its own, so the host must outlive the tree or detach itself first.
class IGEffectExternalHandler {
public:
    // The effect that held the handler is forgetting it (its Clear).
    virtual void OnDetach() = 0;
    // An event addressed "To External Handler" reached the tree. The host
    // marks it processed when it acts on it (in practice on the command
    // "Complete").
    virtual void OnEffectEvent(CGEffect* source, CGEffectEvent* event) = 0;

protected:
    ~IGEffectExternalHandler() = default;
};

}  // namespace KV3
