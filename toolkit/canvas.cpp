// Canvases: the toolkit draws the outline and background, then the
// application's paint procedure draws the contents, clipped to the interior.
#include "toolkit/canvas.h"

#include "toolkit/events.h"

viewporttype canvas_interior(const Widget* f, const Widget* c) {
    viewporttype v;
    v.left = f->x + c->x + 6;
    v.top = f->y + c->y + 23;
    v.right = f->x + c->x + c->width + 4;
    v.bottom = f->y + c->y + c->height + 21;
    v.clip = 1;
    return v;
}

void draw_canvas(Widget* c) {
    setcolor(c->foreground);
    setfillstyle(SOLID_FILL, c->background);
    if (top_frame) {
        if (c->fill_width) c->width = top_frame->width - (c->x + 10);
        if (c->fill_height) c->height = top_frame->height - (c->y + 27);
    }
    bar3d(c->x, c->y, c->x + c->width, c->y + c->height, 0, 0);
    if (top_frame) {
        top_frame->viewport = canvas_interior(top_frame, c);
    }
    call_procedure(c->notify_proc, c);
}
