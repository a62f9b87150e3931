/*
 * Copies plot fields to and from value records, and keeps the records in a ring used as a stack,
 * in and out at newest.
 */
#include "app/base/view_history.h"

#include <cstring>

PlotView view_of(Widget* const* const* fields) {
    // Zeroed, so that slots past the end of a short list match in same_view's byte comparison.
    PlotView view{};
    for (int i = 0; i < VIEW_FIELDS && fields[i]; i++) view.values[i] = (*fields[i])->real_value;
    return view;
}

void set_view(Widget* const* const* fields, const PlotView& view) {
    for (int i = 0; i < VIEW_FIELDS && fields[i]; i++) (*fields[i])->real_value = view.values[i];
}

// Bit for bit, so that a field that is not a number equals itself.
bool same_view(const PlotView& a, const PlotView& b) {
    return std::memcmp(a.values, b.values, sizeof a.values) == 0;
}

void remember_view(ViewHistory* history, const PlotView& view) {
    // With the ring full, this step lands on the oldest view, which is then overwritten.
    history->newest = (history->newest + 1) % VIEW_STEPS;
    history->views[history->newest] = view;
    if (history->count < VIEW_STEPS) history->count++;
}

bool take_last_view(ViewHistory* history, PlotView* view) {
    if (history->count == 0) return false;
    *view = history->views[history->newest];
    // Adding VIEW_STEPS keeps the remainder from going negative: 0 steps back to 31.
    history->newest = (history->newest + VIEW_STEPS - 1) % VIEW_STEPS;
    history->count--;
    return true;
}

void forget_views(ViewHistory* history) {
    history->newest = 0;
    history->count = 0;
}
