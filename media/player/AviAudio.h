// The sound track of a frame-played AVI streamed through wave-out: up to 16 buffers of
// 16384 bytes in flight, refilled as each comes back (MM_WOM_DONE at the window given,
// which the window dispatcher hands to the playing stream through AviAudioStream.h).
// One stream plays at a time.
#pragma once

#include "platform/mmsystem.h"
#include "platform/vfw.h"

inline constexpr int kAviAudioBufferBytes = 16384;
inline constexpr int kAviAudioMaxBuffers = 16;

// Starts streaming samples [start, end) of `stream` (-1: its start, its end), or moves the
// end of a play in progress. Opens the output when needed: 0 when it cannot be opened (no
// stream, a sample size outside 1..16384 bytes, no device, fewer than 2 buffers), else 1.
int AviAudioPlay(HWND window, PAVISTREAM stream, LONG start, LONG end);
// Resets and closes the output and frees the buffers.
void AviAudioStop();
// Samples per second of the last opened stream.
LONG AviAudioSampleRate();
// The time played in milliseconds from the play's start sample; -1 when not streaming.
LONG AviAudioTime();

// Inspection: the output is open, a play is in progress, buffers written and not back.
bool AviAudioIsOpen();
bool AviAudioIsStreaming();
int AviAudioQueued();
int AviAudioBufferCount();
