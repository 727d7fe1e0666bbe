#pragma once
#include "platform/os/Message.h"

namespace plat {

// The window thread's message queue.
//
// PeekMessage takes the oldest pending message. When none is queued it first
// turns the pending SDL events into messages. A quit request is handed out
// only when nothing else is pending, once per PostQuitMessage, so a loop
// that meets it early (for example while waiting for a lost device) can post
// it again and leave it for the main loop.
bool PeekMessage(Message* out);

// Appends a message for a window (or for no window) to the queue.
void PostMessage(const Message& message);

// Asks the main loop to end with the exit code.
void PostQuitMessage(int32_t exitCode);

// Hands the message to its window's procedure. Quit messages and messages
// for windows that no longer exist go nowhere.
void DispatchMessage(const Message& message);

// Drops every queued message and a pending quit request.
void ClearMessageQueue();

}  // namespace plat
