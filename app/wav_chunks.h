// The RIFF/WAVE chunk walk behind the Read button.
#pragma once

// Opens the named file, checks the RIFF and WAVE ids, walks the chunks and
// prints each with its format fields into the Messages window, ending with
// the message that says why a file can't be analysed. On an uncompressed
// mono PCM file with a data chunk it fills the signal state (but for
// signal_loaded) and returns true. wav_stream is closed on return.
bool read_wav_chunks(const char* name);
