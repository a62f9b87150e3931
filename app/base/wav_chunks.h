// The RIFF/WAVE chunk walk behind the Read button.
#pragma once

#include "app/base/messages.h"

// Where the walk prints its report: show_message unless set otherwise (a
// fuzzing harness runs the walk without any window).
extern MessageSink wav_report_sink;

// Opens the named file, checks the RIFF and WAVE ids, walks the chunks and
// prints each with its format fields into the Messages window, ending with
// the message that says why a file can't be analysed. On an uncompressed
// mono file with a data chunk it fills the signal state (but for
// signal_loaded) and returns true. Only a regular file is opened: a folder,
// pipe or device is refused with a message. wav_stream is closed on return.
bool read_wav_chunks(const char* name);

// The same walk over wav_stream, already open at its first byte; reports
// the file under `name`. wav_stream is closed on return.
bool report_wav_stream(const char* name);

// After "The file %s is valid": for a file of more than one channel, the
// line that says the plots show the mix of its channels and how to pick one.
void report_channel_use();
