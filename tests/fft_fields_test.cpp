// The FFT length and Window notifies of the Spectrogram parameters window.
#include <gtest/gtest.h>

#include "analysis/fft_fields.h"
#include "analysis/kernel/fft.h"
#include "analysis/spectrogram_params.h"
#include "app/base/windows.h"
#include "app/layout.h"
#include "toolkit/events.h"

// Each case puts a number in the field as if typed and calls the notify directly. Setting
// spectrogram_drawn to 1 first makes the later 0 proof that the notify cleared it, even for 256
// and 1, which are kept as typed.
TEST(FftFields, TheLengthIsRoundedUpToAPowerOfTwoAndShown) {
    init_toolkit(0, 0);
    create_layout();
    struct Case {
        int typed, kept;
        const char* shown;
    } cases[] = {{300, 512, "512"}, {20000, 16384, "16384"}, {256, 256, "256"}, {1, 1, "1"}};
    for (const Case& c : cases) {
        sg_fft_length->int_value = c.typed;
        spectrogram_drawn = 1;
        fft_length_changed(sg_fft_length);
        EXPECT_EQ(sg_fft_length->int_value, c.kept);
        EXPECT_STREQ(sg_fft_length->text, c.shown);
        EXPECT_TRUE(spectrogram_params_frame->is_open);
        EXPECT_EQ(spectrogram_drawn, 0);
    }
}

TEST(FftFields, TheWindowNormaliserFollowsLengthAndChoice) {
    init_toolkit(0, 0);
    create_layout();
    sg_window->value = WINDOW_PARAB;
    sg_fft_length->int_value = 4;
    fft_length_changed(sg_fft_length);
    // With n = 4 the parabolic weights before scaling are 0, 0.75, 1 and 0.75, whose mean is 2.5 /
    // 4 = 0.625, the same as 2/3 - 2/48.
    EXPECT_DOUBLE_EQ(window_mean, 2.0 / 3.0 - 2.0 / (3.0 * 16.0));
    sg_window->value = WINDOW_RECTANG;
    window_changed(sg_window);
    EXPECT_DOUBLE_EQ(window_mean, 1.0);

    // The field-reading form windows exactly the chosen length.
    sg_window->value = WINDOW_TRIANG;
    window_changed(sg_window);
    // The length is still 4, so the two sevens lie past the block and must stay.
    double block[6] = {1, 1, 1, 1, 7, 7};
    apply_window(block);
    const double expected[6] = {0, 1, 2, 1, 7, 7};
    for (int i = 0; i < 6; i++) EXPECT_DOUBLE_EQ(block[i], expected[i]) << i;
}
