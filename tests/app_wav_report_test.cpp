// The Read button's report, as the user sees it in the Messages window:
// whole sessions typing a file name and pressing Read.
#include "tests/app_fixture.h"

namespace {

// Reads `name` from a folder holding `bytes` under that name and returns
// what the session printed after the banner.
std::string report(const std::string& name, const std::string& bytes, int* status = nullptr) {
    TempFolder folder;
    // EXPECT is used here because gtest's ASSERT macros return without a value, which a function
    // returning a string can't do. A failed write therefore marks the test as failed, but the
    // session still runs. The palette is 768 bytes, three planes of 256.
    EXPECT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    EXPECT_TRUE(folder.write(name, bytes));
    // The session's exit status goes to the caller's pointer, if one was given, and the banner is
    // cut off, so the expected texts can start at "Reading file".
    return after_banner(run_session(folder, read_script(name), status));
}

// These lines are what fmt_pcm(1, 11025, 8) must produce: block align 1 * 8 / 8 = 1 and 11025 * 1
// = 11025 bytes per second. A case may use the constant only if its format chunk has exactly these
// values.
const std::string PCM_8BIT_LINES =
    "Chunk ID: fmt ; Size 16\n"
    "  Format tag 0001h:  WAVE_FORMAT_PCM\n"
    "  1 channels\n"
    "  11025 samples per second\n"
    "  11025 average bytes per second\n"
    "  Block align 1\n"
    "  8 bits per sample\n";

TEST(WavReport, TypicalEightBitMonoFile) {
    // With 8-bit mono one sample is one byte, so the data chunk's size is the sample count. The
    // file adds 44 bytes to it: 12 for RIFF, size and WAVE, 24 for the format chunk and 8 for the
    // data header, giving 35324.
    std::string output = report("x.wav", mono_8bit(35280));
    EXPECT_EQ(
        "Reading file x.wav:\n"
        "File size: 35324 bytes\n" +
            PCM_8BIT_LINES +
            "Chunk ID: data; Size 35280\n"
            "The file x.wav is valid\n",
        output);
}

TEST(WavReport, TheBannerComesFirst) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    // This takes the raw session text, since after_banner would remove what is being tested.
    // Position 0 means that nothing may be printed before the banner.
    std::string output = run_session(folder, "quit\n");
    EXPECT_EQ(0u, output.find("Sonolyx, Version 1.0c - 23/2/2004\n")) << output;
}

TEST(WavReport, EachRefusal) {
    // Nine channels of 16 bits make a block of 18 bytes, so 36 bytes are two whole frames and the
    // rate is 22050 * 18 = 396900. The channel count is then the one thing wrong with the file.
    const std::string nine_16 = riff(fmt_pcm(9, 22050, 16) + data_chunk(36));
    // The report is printed while the file is being read, so each expected text also shows how far
    // reading got before the refusal. The size comes from the RIFF header plus 8: the AVI case
    // holds 20 bytes but reports 100 + 8 = 108. Channel count, bit depth and sampling rate are
    // judged only at the data chunk, after their lines and the data line are out. Block align is
    // rounded down to whole bytes, so 4 bits mono gives 0.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;
    } cases[] = {
        {"not RIFF", "RIFX" + u32(4) + "WAVE", "Reading file f.wav:\nNot a RIFF format file\n"},
        {"empty file", "", "Reading file f.wav:\nNot a RIFF format file\n"},
        {"not WAVE, size as the header says", "RIFF" + u32(100) + "AVI " + std::string(8, 'x'),
         "Reading file f.wav:\nFile size: 108 bytes\nNot a WAVE file\n"},
        {"data before fmt", riff(data_chunk(4) + fmt_pcm(1, 11025, 8)),
         "Reading file f.wav:\nFile size: 48 bytes\nChunk ID: data; Size 4\n"
         "Format chunk not defined before data chunk\n"},
        {"nine channels", nine_16,
         "Reading file f.wav:\nFile size: 80 bytes\nChunk ID: fmt ; Size 16\n"
         "  Format tag 0001h:  WAVE_FORMAT_PCM\n  9 channels\n  22050 samples per second\n"
         "  396900 average bytes per second\n  Block align 18\n  16 bits per sample\n"
         "Chunk ID: data; Size 36\nFiles of 9 channels are not supported\n"},
        {"no channels", riff(chunk("fmt ", fmt_contents(1, 0, 8000, 16)) + data_chunk(4)),
         "Reading file f.wav:\nFile size: 48 bytes\nChunk ID: fmt ; Size 16\n"
         "  Format tag 0001h:  WAVE_FORMAT_PCM\n  0 channels\n  8000 samples per second\n"
         "  0 average bytes per second\n  Block align 0\n  16 bits per sample\n"
         "Chunk ID: data; Size 4\nFiles of 0 channels are not supported\n"},
        {"fewer than 8 bits", riff(chunk("fmt ", fmt_contents(1, 1, 11025, 4)) + data_chunk(4)),
         "Reading file f.wav:\nFile size: 48 bytes\nChunk ID: fmt ; Size 16\n"
         "  Format tag 0001h:  WAVE_FORMAT_PCM\n  1 channels\n  11025 samples per second\n"
         "  0 average bytes per second\n  Block align 0\n  4 bits per sample\n"
         "Chunk ID: data; Size 4\nUnsupported format\n"},
        {"more than 32 bits", riff(chunk("fmt ", fmt_contents(1, 1, 8000, 40)) + data_chunk(10)),
         "Reading file f.wav:\nFile size: 54 bytes\nChunk ID: fmt ; Size 16\n"
         "  Format tag 0001h:  WAVE_FORMAT_PCM\n  1 channels\n  8000 samples per second\n"
         "  40000 average bytes per second\n  Block align 5\n  40 bits per sample\n"
         "Chunk ID: data; Size 10\nUnsupported format\n"},
        {"no data chunk", riff(fmt_pcm(1, 11025, 8)),
         "Reading file f.wav:\nFile size: 36 bytes\n" + PCM_8BIT_LINES + "Data chunk not found\n"},
        {"a sampling rate of 0", riff(fmt_pcm(1, 0, 8) + data_chunk(4)),
         "Reading file f.wav:\nFile size: 48 bytes\nChunk ID: fmt ; Size 16\n"
         "  Format tag 0001h:  WAVE_FORMAT_PCM\n  1 channels\n  0 samples per second\n"
         "  0 average bytes per second\n  Block align 1\n  8 bits per sample\n"
         "Chunk ID: data; Size 4\nA sampling rate of 0 can't be analysed\n"},
    };
    // Each case runs in a fresh folder and a fresh session, so no case can see the file or state
    // of the one before.
    for (const auto& c : cases) EXPECT_EQ(c.expected, report("f.wav", c.bytes)) << c.what;
}

// Files of 2 to 8 channels are valid, and a line after the verdict says
// that the plots show their mix.
TEST(WavReport, MultiChannelFilesAreValid) {
    // The pairs cover both ends of the accepted channel range, 2 and 8, and sample widths of 1, 2,
    // 3 and 4 bytes.
    const struct { unsigned channels, bits; } cases[] = {{2, 16}, {2, 8}, {6, 24}, {8, 32}};
    for (const auto& c : cases) {
        // Bytes per frame, from which the other numbers follow. For 6 channels of 24 bits it is
        // 18: three frames are 54 data bytes, the file has 44 + 54 = 98 bytes and the rate is 8000
        // * 18 = 144000.
        unsigned align = c.channels * c.bits / 8;
        std::string output =
            report("f.wav", riff(fmt_pcm(c.channels, 8000, c.bits) + data_chunk(3 * align)));
        std::string channels = std::to_string(c.channels);
        EXPECT_EQ("Reading file f.wav:\nFile size: " + std::to_string(44 + 3 * align) +
                      " bytes\nChunk ID: fmt ; Size 16\n  Format tag 0001h:  WAVE_FORMAT_PCM\n  " +
                      channels + " channels\n  8000 samples per second\n  " +
                      std::to_string(8000 * align) + " average bytes per second\n  Block align " +
                      std::to_string(align) + "\n  " + std::to_string(c.bits) +
                      " bits per sample\nChunk ID: data; Size " + std::to_string(3 * align) +
                      "\nThe file f.wav is valid\n" + channels +
                      " channels: the plots show their mix (C picks a channel)\n",
                  output)
            << channels << " channels of " << c.bits << " bits";
    }
}

TEST(WavReport, AMissingFileIsNamedAndNothingElse) {
    TempFolder folder;
    ASSERT_TRUE(folder.write("sonolyx.xpl", std::string(768, '\0')));
    // Comparing the whole output, not searching in it, is what proves that no "Reading file" line
    // or second message appears.
    EXPECT_EQ("File gone.wav not found\n",
              after_banner(run_session(folder, read_script("gone.wav"))));
}

TEST(WavReport, ChunkEdgeCases) {
    // The two bytes after the usual 16 are the extra size, here 0. The chunk size becomes 18 and
    // the report gains its "0 bytes of extra information" line.
    const std::string fmt_0055 = chunk("fmt ", fmt_contents(0x55, 1, 8000, 8) + u16(0));
    // ADPCM: extra size, samples per block, 4 coefficient pairs.
    const std::string adpcm =
        chunk("fmt ", fmt_contents(2, 1, 8000, 4) + u16(20) + u16(500) + u16(4) + u16(256) +
                          u16(0) + u16(512) + u16(0xff00) + u16(0) + u16(0) + u16(192) + u16(64));
    // The ADPCM chunk has 16 + 2 + 20 = 38 bytes, the 20 being two words and four pairs of words.
    // Its 0xff00 must be listed as 65280, so coefficients print unsigned. In the two-format cases
    // the line about the mix is the telling part: it must be absent when the mono chunk comes last
    // and present when the stereo one does.
    const struct {
        const char* what;
        std::string bytes;
        std::string expected;  // after the file size line
    } cases[] = {
        {"odd-sized unknown chunk and its pad byte",
         riff(chunk("LIST", "abc") + fmt_pcm(1, 11025, 8) + data_chunk(3)),
         "Chunk ID: LIST; Size 3\nWarning: Unknown chunk\n" + PCM_8BIT_LINES +
             "Chunk ID: data; Size 3\nThe file f.wav is valid\n"},
        {"two fmt chunks: the later decides",
         riff(fmt_pcm(2, 11025, 8) + fmt_pcm(1, 11025, 8) + data_chunk(2)),
         "Chunk ID: fmt ; Size 16\n  Format tag 0001h:  WAVE_FORMAT_PCM\n  2 channels\n"
         "  11025 samples per second\n  22050 average bytes per second\n  Block align 2\n"
         "  8 bits per sample\n" +
             PCM_8BIT_LINES + "Chunk ID: data; Size 2\nThe file f.wav is valid\n"},
        {"two fmt chunks: a later stereo one decides",
         riff(fmt_pcm(1, 11025, 8) + fmt_pcm(2, 11025, 8) + data_chunk(2)),
         PCM_8BIT_LINES +
             "Chunk ID: fmt ; Size 16\n  Format tag 0001h:  WAVE_FORMAT_PCM\n  2 channels\n"
             "  11025 samples per second\n  22050 average bytes per second\n  Block align 2\n"
             "  8 bits per sample\nChunk ID: data; Size 2\nThe file f.wav is valid\n"
             "2 channels: the plots show their mix (C picks a channel)\n"},
        {"tag 0055h", riff(fmt_0055 + data_chunk(2)),
         "Chunk ID: fmt ; Size 18\n  Format tag 0055h:  WAVE_FORMAT_UNKNOWN\n  1 channels\n"
         "  8000 samples per second\n  8000 average bytes per second\n  Block align 1\n"
         "  8 bits per sample\n  0 bytes of extra information\n"
         "Chunk ID: data; Size 2\nUnsupported format\n"},
        {"ADPCM with four coefficient pairs", riff(adpcm + data_chunk(2)),
         "Chunk ID: fmt ; Size 38\n  Format tag 0002h:  WAVE_FORMAT_ADPCM\n  1 channels\n"
         "  8000 samples per second\n  0 average bytes per second\n  Block align 0\n"
         "  4 bits per sample\n  20 bytes of extra information\n  500 samples per block\n"
         "  4 coefficients:\n    256  0\n    512  65280\n    0  0\n    192  64\n"
         "Chunk ID: data; Size 2\nUnsupported format\n"},
    };
    for (const auto& c : cases) {
        std::string output = report("f.wav", c.bytes);
        // These files carry true RIFF sizes, so the number of bytes built is also the size the
        // report takes from the header.
        std::string head =
            "Reading file f.wav:\nFile size: " + std::to_string(c.bytes.size()) + " bytes\n";
        EXPECT_EQ(head + c.expected, output) << c.what;
    }
}

TEST(WavReport, FormatSpecificWordsOfTheOtherTags) {
    const struct {
        unsigned tag;
        std::string lines;  // name, then the lines after the extra size
    } cases[] = {
        {0x0011, "WAVE_FORMAT_DVI_ADPCM or WAVE_FORMAT_IMA_ADPCM\n"},
        {0x0022, "WAVE_FORMAT_DSPGROUP_TRUESPEECH\n"},
        {0x0021, "WAVE_FORMAT_SONARC\n"},
        {0x0200, "WAVE_FORMAT_CREATIVE_ADPCM\n"},
        {0x0006, "WAVE_FORMAT_ALAW\n"},
    };
    // Runs parallel to cases by index, so a new tag needs an entry in both. The same extra word,
    // 7, is reported under a different name for each tag, and A-law reports nothing about it.
    const char* words[] = {"  7 samples per block\n", "  7 samples per block\n", "  7 CompType\n",
                           "  Revision 7\n", ""};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; i++) {
        // The format chunk is the 16 common bytes, an extra size of 2 and the word 7. The plain
        // 8-bit mono values keep the common lines equal for all tags, so only the tag's own lines
        // vary.
        std::string bytes =
            riff(chunk("fmt ", fmt_contents(cases[i].tag, 1, 8000, 8) + u16(2) + u16(7)) +
                 data_chunk(2));
        std::string output = report("f.wav", bytes);
        char tag_line[64];
        // Four hexadecimal digits with leading zeros, as the report prints them: 0x11 becomes
        // 0011h.
        std::snprintf(tag_line, sizeof tag_line, "  Format tag %04Xh:  ", cases[i].tag);
        std::string expected = tag_line + cases[i].lines + "  1 channels\n" +
                               "  8000 samples per second\n  8000 average bytes per second\n"
                               "  Block align 1\n  8 bits per sample\n"
                               "  2 bytes of extra information\n" +
                               words[i] + "Chunk ID: data; Size 2\nUnsupported format\n";
        // A search is enough here, since the lines before the tag are covered by other tests. The
        // expected text still runs unbroken from the tag to the verdict, so an extra line in
        // between fails.
        EXPECT_NE(std::string::npos, output.find(expected)) << output;
    }
}

// Files that lie about their sizes end with a message; none hangs.
TEST(WavReport, TruncatedFilesAndWrappingSizesEnd) {
    // A valid format chunk, so that in the cases using it the outcome depends on the sizes alone.
    const std::string fmt = fmt_pcm(1, 11025, 8);
    // In the wrapping cases the junk header is at byte 36 and its contents at 44. Added in 32
    // bits, 0xfffffff8 steps back 8 to 36, the same header again, and 0xfffffff0 steps back 16 to
    // 28, inside the format chunk. Either could make a reader loop for ever, so the report must
    // give up looking for data instead. In the file of just "RIFF" the missing size counts as 0,
    // hence 8 bytes.
    const struct {
        const char* what;
        std::string bytes;
        std::string ending;  // the report's last lines
    } cases[] = {
        {"RIFF size larger than the file, no data chunk", "RIFF" + u32(100000) + "WAVE" + fmt,
         PCM_8BIT_LINES + "Data chunk not found\n"},
        {"cut inside the format chunk",
         "RIFF" + u32(100000) + "WAVE" + chunk_header("fmt ", 16) + u16(1) + u16(1) + "\x11",
         "  Format tag 0001h:  WAVE_FORMAT_PCM\n  1 channels\nUnsupported format\n"},
        {"cut inside a chunk header", "RIFF" + u32(100000) + "WAVE" + fmt + "da",
         PCM_8BIT_LINES + "Data chunk not found\n"},
        {"cut after RIFF", "RIFF", "File size: 8 bytes\nNot a WAVE file\n"},
        {"chunk size wrapping to the same position",
         "RIFF" + u32(0xfffffff0u) + "WAVE" + fmt + chunk_header("junk", 0xfffffff8u) +
             std::string(16, 'j'),
         "Chunk ID: junk; Size 4294967288\nWarning: Unknown chunk\nData chunk not found\n"},
        {"chunk size wrapping backwards",
         "RIFF" + u32(0xfffffff0u) + "WAVE" + fmt + chunk_header("junk", 0xfffffff0u) +
             std::string(16, 'j'),
         "Chunk ID: junk; Size 4294967280\nWarning: Unknown chunk\nData chunk not found\n"},
        {"data chunk larger than the file counts the samples that are there",
         "RIFF" + u32(100000) + "WAVE" + fmt + chunk_header("data", 50000) + std::string(10, 'd'),
         "Chunk ID: data; Size 50000\n  Only 10 bytes of it are in the file: 10 samples\n"
         "The file f.wav is valid\n"},
    };
    for (const auto& c : cases) {
        // Starting at -1 makes the check below fail if the session never stores a status.
        int status = -1;
        std::string output = report("f.wav", c.bytes, &status);
        EXPECT_EQ(0, status) << c.what;
        // Without this check a shorter output would make the unsigned subtraction below wrap, and
        // substr would throw instead of showing the output.
        ASSERT_GE(output.size(), c.ending.size()) << c.what << "\n" << output;
        // Only the tail is compared, because the claimed sizes make the first lines differ from
        // case to case.
        EXPECT_EQ(c.ending, output.substr(output.size() - c.ending.size())) << c.what << "\n"
                                                                            << output;
    }
}

}  // namespace
