#pragma once

namespace KV3 {

// What a frame asks of its balloon-message objects when it closes the open
// ones. The balloon kind implements it next to CGLevelObject.
class IGBalloonClose {
public:
    // Starts closing the balloon; true when it was open.
    virtual bool CloseBalloon() = 0;

protected:
    ~IGBalloonClose() = default;
};

}  // namespace KV3
