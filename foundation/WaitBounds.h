#pragma once

namespace KV3 {

// Every wait of play ends. The times and rates that start a wait (a delay,
// a timer, the speed of a fade or of a flight) come from files, properties
// and events, where any float fits; play takes them through these bounds,
// so whatever was stored, the wait it starts runs for a bounded time.

// The longest delay play runs: a message's delay, a dialog line's time, a
// frame's close timer. A minute.
constexpr float kWaitLongestDelay = 60.0f;
// The longest a fade or a flight takes: ten seconds.
constexpr float kWaitLongestMotion = 10.0f;
// The longest an effect plays without saying it is complete before play
// takes it as complete: half a minute.
constexpr float kWaitLongestEffect = 30.0f;

// `seconds` at most kWaitLongestDelay; a value that is not a number counts
// as the longest. What lies below stays, for owners to whom a delay of 0
// or below says something (off, none, until another end).
float Wait_CappedDelay(float seconds);
// `seconds` within 0 .. kWaitLongestDelay, for delays that only count down.
float Wait_Delay(float seconds);

// The rate (units per second) at which a change over `span` units runs:
// `rate` when it covers the span within kWaitLongestMotion, else the rate
// that takes that long. A rate of 0 or below, or one that is not a number,
// covers any span at once, and any rate covers a span of 0 at once: the
// answer is then the largest float, so any step of time ends the change
// and a step of no time leaves it.
float Wait_MotionRate(float rate, float span);
// `value` after one step `delta` of such a change. A step too small for
// the value's precision (a slow rate over a span of a few float steps)
// moves it by one float step all the same, so every step of time brings
// the change nearer its end; a step of 0 leaves the value.
float Wait_MotionStep(float value, float delta);

}  // namespace KV3
