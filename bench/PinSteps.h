// The child side of the pin benchmarks: `terrox_bench --pin-step <make|save|load|redraw>
// <pins> <result file>` times one step in a fresh process and writes its seconds.
#pragma once

int RunPinStep(int argc, char** argv);
