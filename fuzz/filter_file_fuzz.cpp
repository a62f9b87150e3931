// The filter file reader on the input as a text file.
#include "fuzz/fuzz_target.h"
#include "spectrum/kernel/biquad_file.h"

// Parses arbitrary bytes as a filter file and checks that the status, the declared count and the
// sections stored agree with each other, for rejected input as well as accepted.
extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* file = open_bytes(data, size, "r");
    FilterFile filter;
    read_filter_file(file, &filter);
    std::fclose(file);

    FUZZ_CHECK(filter.status >= FILTER_FILE_NOT_SR && filter.status <= FILTER_FILE_OK);
    FUZZ_CHECK(filter.sections_read >= 0 && filter.sections_read <= MAX_BIQUADS);
    FUZZ_CHECK(filter.cascade.count == filter.sections_read);
    // Depends on the order of the status values: reordering them changes which outcomes have their
    // count bounded here.
    if (filter.status > FILTER_FILE_TOO_MANY) FUZZ_CHECK(filter.count <= MAX_BIQUADS);
    // A count of zero or below can still be OK, but with no sections: -3 must give sections_read
    // 0.
    if (filter.status == FILTER_FILE_OK)
        FUZZ_CHECK(filter.sections_read == (filter.count > 0 ? filter.count : 0));
    if (filter.status == FILTER_FILE_TOO_MANY) FUZZ_CHECK(filter.count > MAX_BIQUADS);
    // Runs whatever the status, so sections kept from a file that failed partway must hold these
    // zeros too.
    for (int i = 0; i < filter.sections_read; i++) {
        FUZZ_CHECK(filter.cascade.sections[i].s1 == 0.0);
        FUZZ_CHECK(filter.cascade.sections[i].s2 == 0.0);
    }
    return 0;
}
