// The values an axis or legend is labelled at: a first value and a fixed step.
#pragma once

// Calls `visit` with first, first + step, first + 2 step, ... while `more` holds for the
// value. The walk ends after a value the step no longer moves (a step too small for the
// value's size, or an infinite one) and after at most 64 values, so every range, even an
// infinite or undefined one, gives a short list.
template <class More, class Visit> void ForEachLabelStep(double first, double step, More more, Visit visit) {
    constexpr int kMostLabelSteps = 64;
    double value = first;
    for (int i = 0; i < kMostLabelSteps && more(value); ++i) {
        visit(value);
        const double next = value + step;
        if (next == value)
            break;
        value = next;
    }
}
