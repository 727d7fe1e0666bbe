#pragma once

namespace KV3 {

class CGLevelObject;

// What the dialog player drives of a video object (factory id 63): put the
// clip back to its start, play it (the object shows itself) and stop it
// (the object hides itself). The video object kind implements it.
class IGVideoPlayback {
public:
    virtual void Rewind() = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;

protected:
    ~IGVideoPlayback() = default;
};

// The playback operations of a video object of id 63; null for any other
// object and for null.
IGVideoPlayback* VideoPlayback_Of(CGLevelObject* object);

}  // namespace KV3
