// Filled by the spectrum plot and the filter.
