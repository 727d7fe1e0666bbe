/*
 * Keeps one shared first-in, first-out queue that joins messages posted by the program with those
 * made from SDL events. PeekMessage drains SDL only once the queue is empty, so messages already
 * waiting go ahead of newer input. A quit request is kept apart as a flag and an exit code, and is
 * handed out when the queue has run dry.
 */
#include "platform/os/MessageQueue.h"

#include "platform/os/Display.h"
#include "platform/os/SdlEventTranslator.h"
#include "platform/os/Window.h"

#include <deque>

namespace plat {
namespace {

struct Queue {
    std::deque<Message> messages;
    bool quitPending = false;
    int32_t exitCode = 0;
    SdlEventTranslator translator;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

uint32_t EventWindowId(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: return event.motion.windowID;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: return event.button.windowID;
    case SDL_MOUSEWHEEL: return event.wheel.windowID;
    case SDL_KEYDOWN:
    case SDL_KEYUP: return event.key.windowID;
    case SDL_TEXTINPUT: return event.text.windowID;
    case SDL_WINDOWEVENT: return event.window.windowID;
    default: return 0;
    }
}

void PumpSdlEvents(Queue& queue) {
    if (!HasDisplay()) return;
    std::vector<Message> messages;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_QUIT) {
            // A request from outside (a signal, the session ending) closes every window.
            for (Window* window : LiveWindows()) queue.translator.Translate(event, window, &messages);
            continue;
        }
        // Events of other types give id 0, which SDL assigns to no window. An event without a
        // known window does not reach the translator.
        Window* window = WindowFromSdlId(EventWindowId(event));
        if (window != nullptr) queue.translator.Translate(event, window, &messages);
    }
    queue.messages.insert(queue.messages.end(), messages.begin(), messages.end());
}

}  // namespace

bool PeekMessage(Message* out) {
    Queue& queue = TheQueue();
    if (queue.messages.empty()) PumpSdlEvents(queue);
    if (!queue.messages.empty()) {
        *out = queue.messages.front();
        queue.messages.pop_front();
        return true;
    }
    if (!queue.quitPending) return false;
    queue.quitPending = false;
    *out = Message{};
    out->kind = MessageKind::Quit;
    out->exitCode = queue.exitCode;
    return true;
}

void PostMessage(const Message& message) {
    if (message.kind == MessageKind::Quit) {
        PostQuitMessage(message.exitCode);
        return;
    }
    TheQueue().messages.push_back(message);
}

void PostQuitMessage(int32_t exitCode) {
    Queue& queue = TheQueue();
    queue.quitPending = true;
    // A second call before the quit is handed out replaces the code: 1 and then 2 give a single
    // Quit with 2.
    queue.exitCode = exitCode;
}

void DispatchMessage(const Message& message) {
    // The window may have gone while its message waited in the queue, so it is looked up before
    // the pointer is used.
    if (message.kind == MessageKind::Quit || !IsWindow(message.window)) return;
    message.window->Deliver(message);
}

void ClearMessageQueue() {
    Queue& queue = TheQueue();
    // The translator is left alone, so its mouse position and held buttons outlast the clearing.
    queue.messages.clear();
    queue.quitPending = false;
    queue.exitCode = 0;
}

}  // namespace plat
