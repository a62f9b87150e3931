// The waveform's samples drawn the plain way: every sample joined to the
// previous one by lineto, with a key test after every segment. Slow on long
// stretches (most segments fall inside one pixel column), and kept as the
// picture the fast trace must reproduce pixel for pixel.
#include "app/base/plot_axes.h"
#include "app/waveform/waveform.h"
#include "app/waveform/waveform_trace.h"
#include "platform/graphics.h"
#include "toolkit/events.h"

void trace_waveform_reference(SampleStream* stream, long long first, long long last) {
    const PlotMapping& m = waveform_mapping;
    short block[WAVEFORM_BLOCK];
    int have = 0, used = 0;
    bool at_end = false;
    short v = 0;  // a read past the end of the file leaves the previous value
    for (long long n = first; n <= last; n++) {
        if (used == have && !at_end) {
            long long remaining = last - n + 1;
            int want = remaining < WAVEFORM_BLOCK ? (int)remaining : WAVEFORM_BLOCK;
            have = read_samples(stream, block, want);
            used = 0;
            at_end = have < want;
        }
        if (used < have) v = block[used++];
        short x = scale_clamp((double)n, m.x.scale, m.x.offset, m.left, m.right);
        short y = scale_clamp(v, m.y.scale, m.y.offset, m.top, m.bottom);
        if (n == first) {
            moveto(x, y);
        } else {
            lineto(x, y);
            if (key_pending()) break;
        }
    }
}

void paint_waveform_reference(Widget*) { paint_waveform_using(trace_waveform_reference); }
