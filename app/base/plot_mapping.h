// Where a plot draws and how it maps its two ranges onto that place: the
// record each plot's paint fills and its event procedure reads back.
#pragma once

// Where a plot draws inside a canvas of the given size: room at the left
// for the vertical labels and below for the horizontal ones, the same in
// all three plots.
struct PlotArea {
    short left, top, right, bottom;
};
inline PlotArea plot_area(int canvas_width, int canvas_height) {
    return PlotArea{65, 3, (short)(canvas_width - 5), (short)(canvas_height - 11)};
}

// One axis: a value v lies at position scale * v + offset (a pixel column or
// row, or a palette entry), and position p shows the value (p - offset) /
// scale.
struct LinearMap {
    double scale, offset;
};

// The map of the given scale that puts value at position: offset = position
// - scale * value, the order in which each plot defines its offsets.
inline LinearMap map_through(double scale, double position, double value) {
    return LinearMap{scale, position - scale * value};
}
inline double position_of(const LinearMap& map, double value) {
    return map.scale * value + map.offset;
}
inline double value_at(const LinearMap& map, double position) {
    return (position - map.offset) / map.scale;
}

// The plot area of the last paint and its two axes: x across (sample
// numbers or frequencies), y up (sample values, frequencies or transformed
// magnitudes), in canvas coordinates with y growing down.
struct PlotMapping {
    short left, top, right, bottom;
    LinearMap x, y;
};

inline PlotMapping mapping_of_area(PlotArea area) {
    PlotMapping m{};
    m.left = area.left;
    m.top = area.top;
    m.right = area.right;
    m.bottom = area.bottom;
    return m;
}
