// The last views of a plot, for Backspace to go back through: the values of
// the fields that make up the view, before each change by a key, a drag, the
// wheel or Z.
#pragma once

#include "toolkit/widgets.h"

enum { VIEW_STEPS = 32, VIEW_FIELDS = 6 };

// The values of a plot's view fields, in the order its controls list them.
struct PlotView {
    double values[VIEW_FIELDS];
};

// A ring of the last VIEW_STEPS views; older ones are forgotten.
struct ViewHistory {
    PlotView views[VIEW_STEPS];
    int newest;  // where the last remembered view is
    int count;   // how many can be taken back, at most VIEW_STEPS
};

// The real values of the fields (a null-terminated list of at most
// VIEW_FIELDS).
PlotView view_of(Widget* const* const* fields);
// Puts the values back into the fields.
void set_view(Widget* const* const* fields, const PlotView& view);
bool same_view(const PlotView& a, const PlotView& b);

void remember_view(ViewHistory* history, const PlotView& view);
// The last remembered view, taken out of the history; false when none is left.
bool take_last_view(ViewHistory* history, PlotView* view);
void forget_views(ViewHistory* history);
