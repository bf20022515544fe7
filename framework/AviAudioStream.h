// The sound track of a playing AVI is streamed through wave-out buffers whose completions
// arrive as MM_WOM_* messages at a framework window. The window dispatcher hands them here.
#pragma once

#include "platform/win.h"

// The stream being played: told of each finished buffer so it can queue the next one.
class AviAudioSink {
public:
    virtual ~AviAudioSink() = default;
    virtual void onBufferDone(WPARAM waveOut, LPARAM header) = 0;
};

// Makes `sink` the playing stream (null: none).
void AviAudioStreamSetSink(AviAudioSink* sink);
AviAudioSink* AviAudioStreamSink();

// MM_WOM_DONE counts one buffer as finished and lets the playing stream refill the output
// queue; MM_WOM_OPEN and MM_WOM_CLOSE are ignored.
void AviAudioStreamOnMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Buffers reported finished since start.
unsigned long AviAudioBuffersDone();
