// The child side of the pin benchmarks: `terrox_bench --pin-step <make|save|load|redraw>
// <pins> <result file>` times one step in a fresh process and writes its seconds;
// `... <step> growth <result file>` writes the step's growth from 1,000 to 10,000 pins as
// measured inside that one process.
#pragma once

int RunPinStep(int argc, char** argv);
