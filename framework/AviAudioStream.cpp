/*
 * Keeps one borrowed sink, never deleted here, so it must be cleared before the stream is
 * destroyed; buffers finishing without a sink are still counted.
 */
#include "framework/AviAudioStream.h"

namespace {
AviAudioSink* playingSink = nullptr;
unsigned long buffersDone = 0;
} // namespace

void AviAudioStreamSetSink(AviAudioSink* sink) { playingSink = sink; }

AviAudioSink* AviAudioStreamSink() { return playingSink; }

void AviAudioStreamOnMessage(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != MM_WOM_DONE)
        return;
    ++buffersDone;
    if (playingSink)
        playingSink->onBufferDone(wParam, lParam);
}

unsigned long AviAudioBuffersDone() { return buffersDone; }
