#!/usr/bin/env python3
"""Writes the seed corpora and the hostile corpus of the fuzz targets.

Seeds are small good inputs of each parser; the hostile corpus holds the
inputs that once hung or misled the program (streamed RIFF sizes, sizes that
wrap around 32 bits, out-of-range counts). Run from anywhere; rewrites
the files it names in fuzz/seeds/ and fuzz/hostile/ beside this file; the
inputs that fuzzing found (hostile/*/found-*) are kept as they are."""
import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

def u16(v): return struct.pack('<H', v & 0xFFFF)
def u32(v): return struct.pack('<I', v & 0xFFFFFFFF)

def chunk(cid, contents):
    c = cid + u32(len(contents)) + contents
    return c + (b'\0' if len(contents) & 1 else b'')

def fmt(tag, channels, rate, bits, extra=None):
    align = channels * (bits // 8)
    body = u16(tag) + u16(channels) + u32(rate) + u32(rate * align) + u16(align) + u16(bits)
    if extra is not None:
        body += u16(len(extra)) + extra
    return chunk(b'fmt ', body)

def riff(chunks, size=None):
    return b'RIFF' + u32(len(chunks) + 4 if size is None else size) + b'WAVE' + chunks

GUID_TAIL = bytes.fromhex('000000001000800000aa00389b71')
def guid(code): return u16(code) + GUID_TAIL

def extensible(channels, rate, container, valid, mask, code):
    return fmt(0xFFFE, channels, rate, container, u16(valid) + u32(mask) + guid(code))

def tone(n, width):
    out = b''
    for i in range(n):
        v = math.sin(i * 0.3) * 0.8
        if width == 1: out += bytes([int(128 + 127 * v)])
        else: out += int(v * (2 ** (8 * width - 1) - 1)).to_bytes(width, 'little', signed=True)
    return out

def floats(n, fmtchar):
    return b''.join(struct.pack('<' + fmtchar, math.sin(i * 0.3) * 1.2) for i in range(n))

def wav_seeds():
    return {
        'pcm8': riff(fmt(1, 1, 11025, 8) + chunk(b'data', tone(40, 1))),
        'pcm16': riff(fmt(1, 1, 22050, 16) + chunk(b'data', tone(40, 2))),
        'pcm24': riff(fmt(1, 1, 48000, 24) + chunk(b'data', tone(20, 3))),
        'pcm32': riff(fmt(1, 1, 48000, 32) + chunk(b'data', tone(20, 4))),
        'stereo16': riff(fmt(1, 2, 44100, 16) + chunk(b'data', tone(20, 2))),
        'list_odd': riff(chunk(b'LIST', b'abc') + fmt(1, 1, 8000, 8) + chunk(b'data', tone(5, 1))),
        'adpcm': riff(fmt(2, 1, 8000, 4, u16(500) + u16(2) + u16(256) + u16(0) + u16(512) + u16(0xff00))
                      + chunk(b'data', b'\0' * 8)),
        'ima': riff(fmt(0x11, 1, 8000, 4, u16(505)) + chunk(b'data', b'\0' * 8)),
        'float32': riff(fmt(3, 1, 8000, 32, b'') + chunk(b'fact', u32(12)) + chunk(b'data', floats(12, 'f'))),
        'float64': riff(fmt(3, 1, 8000, 64, b'') + chunk(b'data', floats(12, 'd'))),
        'float32_short_fmt': riff(fmt(3, 1, 8000, 32) + chunk(b'data', floats(6, 'f'))),
        'ext_pcm24': riff(extensible(1, 48000, 24, 24, 4, 1) + chunk(b'data', tone(10, 3))),
        'ext_pcm24in32': riff(extensible(1, 48000, 32, 24, 4, 1) + chunk(b'data', tone(10, 4))),
        'ext_float': riff(extensible(1, 48000, 32, 32, 4, 3) + chunk(b'data', floats(10, 'f'))),
        'ext_stereo': riff(extensible(2, 48000, 16, 16, 3, 1) + chunk(b'data', tone(10, 2))),
    }

def wav_hostile():
    f8 = fmt(1, 1, 11025, 8)
    data = chunk(b'data', tone(16, 1))
    return {
        'riff_ffffffff': riff(f8 + data, 0xFFFFFFFF),
        'riff_fffffff8': riff(f8 + data, 0xFFFFFFF8),
        'riff_ffffffff_data_ffffffff': riff(f8 + b'data' + u32(0xFFFFFFFF) + tone(16, 1), 0xFFFFFFFF),
        'riff_fffffff0_chunk_wraps_to_itself': riff(f8 + b'junk' + u32(0xFFFFFFF8) + b'j' * 16, 0xFFFFFFF0),
        'riff_fffffff0_chunk_wraps_back': riff(f8 + b'junk' + u32(0xFFFFFFF0) + b'j' * 16, 0xFFFFFFF0),
        'chunk_ffffffff_odd': riff(f8 + b'junk' + u32(0xFFFFFFFF) + data, 0xFFFFFFFF),
        'data_larger_than_file': riff(f8 + b'data' + u32(50000) + b'd' * 10, 100000),
        'data_before_fmt': riff(data + f8),
        'fmt_cut': b'RIFF' + u32(100000) + b'WAVE' + b'fmt ' + u32(16) + u16(1) + u16(1) + b'\x11',
        'adpcm_65535_pairs_cut': riff(b'fmt ' + u32(60) + u16(2) + u16(1) + u32(8000) + u32(0) + u16(0)
                                      + u16(4) + u16(40) + u16(500) + u16(0xFFFF) + b'\x01\x02' * 4),
        'bits_0': riff(fmt(1, 1, 8000, 0) + data),
        'bits_40': riff(fmt(1, 1, 8000, 40) + data),
        'float_16bit': riff(fmt(3, 1, 8000, 16, b'') + data),
        'float_stereo': riff(fmt(3, 2, 8000, 32, b'') + chunk(b'data', floats(8, 'f'))),
        'float_nan_inf': riff(fmt(3, 1, 8000, 32, b'') + chunk(b'data',
            struct.pack('<ffffff', float('nan'), float('inf'), -float('inf'), 1e30, -1e30, -1.0))),
        'ext_cut_guid': riff(b'fmt ' + u32(40) + u16(0xFFFE) + u16(1) + u32(8000) + u32(16000) + u16(2)
                             + u16(16) + u16(22) + u16(16) + u32(4) + b'\x01\x00\x00'),
        'ext_short_extra': riff(fmt(0xFFFE, 1, 8000, 16, u16(16)) + chunk(b'data', tone(8, 2))),
        'ext_other_guid': riff(fmt(0xFFFE, 1, 8000, 16, u16(16) + u32(4) + u16(1) + b'\x11' * 14)
                               + chunk(b'data', tone(8, 2))),
        'ext_float64': riff(extensible(1, 8000, 64, 64, 4, 3) + chunk(b'data', floats(8, 'd'))),
        'ext_float_24': riff(extensible(1, 8000, 24, 24, 4, 3) + chunk(b'data', tone(8, 3))),
        'two_fmt_float_then_pcm': riff(fmt(3, 1, 8000, 64, b'') + f8 + data),
        'only_riff': b'RIFF',
        'empty': b'',
    }

TWO_SECTIONS = (b'SR=8000\nbiquads 2\n'
                b'A1= 0.3 C1= 0.2 F1= 0.9 L1= 0.4 B1= 0.7 H1= -0.25\n'
                b'A2= 0.6 C2= 0.05 F2= 0.3 L2= 1.1 B2= -0.8 H2= -1.3\n')

def filter_seeds():
    return {
        'two_sections': TWO_SECTIONS,
        'none': b'SR 8000 n 0\n',
        'pass_through': b'SR=11025 n 1 A 0 C 0 F 0 L 0 B 0 H -1\n',
        'negative_count': b'SR=8000 n -4 A 1',
    }

def filter_hostile():
    thirty_one = b'SR=8000 n 31\n' + b'A 0 C 0 F 0 L 0 B 0 H -1\n' * 31
    return {
        'sr_only': b'SR',
        'lower_sr': b'sr=8000 n 0',
        'count_overflows': b'SR=8000 n 99999999999999999999',
        'count_below_short': b'SR=8000 n -32769',
        'rate_nan': b'SR=nan n 0',
        'rate_inf': b'SR=1e999 n 0',
        'coefficient_nan': b'SR=8000 n 1 A nan C 0 F 0 L 0 B 0 H -1',
        'coefficient_cut': b'SR=8000 n 2 A 1 C 2 F 3 L 4 B 5 H 6 A 1',
        'thirty_one': thirty_one,
        'nul_bytes': b'SR\0' + b'8000\0n\0 1\0A\0' * 4,
        'long_label': b'SR=8000 ' + b'x' * 3000 + b' 0',
    }

def stream_input(width, offset, first, count_less_1, rate, rows, file):
    b = bytes([width - 1, offset]) + u16(first) + u16(count_less_1) + u16(rate) + bytes([len(rows)])
    for row in rows:
        for c in row:
            b += bytes([0]) + u16(int(c * 8192) + 32768)
    return b + file

def stream_seeds():
    pcm16 = riff(fmt(1, 1, 8000, 16) + chunk(b'data', tone(300, 2)))
    pcm8 = riff(fmt(1, 1, 8000, 8) + chunk(b'data', tone(300, 1)))
    rows = [[0.3, 0.2, 0.9, 0.4, 0.7, -0.25], [0.6, 0.05, 0.3, 1.1, -0.8, -1.3]]
    return {
        'pcm16_two': stream_input(2, 44, 1, 96, 5333, rows, pcm16),
        'pcm8_pass': stream_input(1, 44, 1, 90, 5333, [[0, 0, 0, 0, 0, -1]], pcm8),
        'pcm16_long': stream_input(2, 44, 1, 0xFFFE, 5333, rows, pcm16),
        'pcm24_before_start': stream_input(3, 44, -20, 100, 5333, rows, pcm16),
        'pcm32_past_end': stream_input(4, 44, 100, 0xFF10, 5333, rows, pcm16),
    }

def apply_input(flags, filter_text, first, segments, wav):
    return bytes([flags]) + u16(len(filter_text)) + filter_text + u16(first) + u16(segments) + wav

def apply_seeds():
    pcm16 = riff(fmt(1, 1, 8000, 16) + chunk(b'data', tone(300, 2)))
    pcm8 = riff(fmt(1, 1, 8000, 8) + chunk(b'data', tone(301, 1)))
    pcm24 = riff(extensible(1, 8000, 24, 24, 4, 1) + chunk(b'data', tone(100, 3)))
    return {
        'pcm16_two': apply_input(0, TWO_SECTIONS, 1, 299, pcm16),
        'pcm8_odd': apply_input(0, b'SR 8000 n 0', 1, 300, pcm8),
        'pcm24_ext': apply_input(0, TWO_SECTIONS, 1, 99, pcm24),
        'ring_out': apply_input(0, TWO_SECTIONS, 250, 900, pcm16),
    }

def apply_hostile():
    f32 = riff(fmt(3, 1, 8000, 32, b'') + chunk(b'data', floats(50, 'f')))
    f64 = riff(fmt(3, 1, 8000, 64, b'') + chunk(b'data', floats(50, 'd')))
    streamed = riff(fmt(1, 1, 8000, 16) + b'data' + u32(0xFFFFFFFF) + tone(100, 2), 0xFFFFFFFF)
    bad = riff(fmt(1, 1, 8000, 0) + chunk(b'data', b'\0' * 10))
    return {
        'float32': apply_input(0, TWO_SECTIONS, 1, 49, f32),
        'float64': apply_input(0, TWO_SECTIONS, 1, 49, f64),
        'float32_after_good_read': apply_input(1, TWO_SECTIONS, 1, 49, f32),
        'streamed_riff': apply_input(0, TWO_SECTIONS, 1, 99, streamed),
        'zero_width_after_good_read': apply_input(1, TWO_SECTIONS, 1, 9, bad),
        'first_far_before': apply_input(2, TWO_SECTIONS, 0x8000, 5, streamed),
        'negative_segments': apply_input(4, TWO_SECTIONS, 1, 70, streamed),
        'filter_nan': apply_input(0, b'SR 8000 n 1 A nan C 0 F 0 L 0 B 0 H 1', 1, 9, streamed),
    }

def palette_seeds():
    ramp = bytes(range(256)) + bytes(256) + bytes(256)
    grey = bytes(range(256)) * 3
    return {'red_ramp': ramp, 'grey': grey, 'short': bytes(range(200))}

def palette_hostile():
    return {'missing': b'', 'one_short': bytes(767), 'long': bytes(range(256)) * 12}

def bmp(w, h, bits=4, compression=0, rows=None, header_w=None, header_h=None):
    row_bytes = (w + 7) // 8 * 4
    size = 118 + row_bytes * max(h, 0)
    b = bytearray(118)
    b[0:2] = b'BM'
    b[2:6] = u32(size)
    b[10:14] = u32(118)
    b[14:18] = u32(40)
    b[18:22] = u32(w if header_w is None else header_w)
    b[22:26] = u32(h if header_h is None else header_h)
    b[26:28] = u16(1)
    b[28:30] = u16(bits)
    b[30:34] = u32(compression)
    b[46:50] = u32(16)
    for i in range(16):
        b[54 + 4 * i:58 + 4 * i] = bytes([8 * i + 3, 255 - 16 * i, 16 * i, 0])
    body = bytes((x * 17 + y) & 0xFF for y in range(max(h, 0)) for x in range(row_bytes))
    return bytes(b) + (body if rows is None else rows)

def bmp_seeds():
    return {'8x4': bmp(8, 4), '3x3': bmp(3, 3), '17x9': bmp(17, 9), '40x20': bmp(40, 20)}

def bmp_hostile():
    return {
        'width_664': bmp(664, 2),
        'width_665': bmp(665, 2),
        'height_0': bmp(8, 0),
        'height_negative': bmp(8, 4, header_h=-4),
        'width_negative': bmp(8, 4, header_w=-8),
        'height_huge': bmp(8, 4, header_h=0x7FFFFFFF),
        'rle': bmp(8, 4, compression=2),
        'bits_8': bmp(8, 4, bits=8),
        'rows_missing': bmp(16, 16, rows=b'\x11' * 30),
        'header_cut': bmp(8, 4)[:117],
    }

def script_seeds():
    return {
        'read': b'# read the bundled file\nclick 60 48\nshot after-read.png\nquit\n',
        'keys': b'key Enter\nkey F10\nkey Ctrl+A\ntype hello # world\nkey Esc\n',
        'drag': b'move 1 2\ndown left\ndrag 10 10 300 200 right\nup left\nshift on\ncaps off\nscroll on\n',
    }

def script_hostile():
    return {
        'huge_number': b'move 99999999999999999999999 1\n',
        'negative': b'move -1 -1\n',
        'no_newline_long_type': b'type ' + b'x' * 5000,
        'unknown_key': b'key Ctrl+\nkey F11\n',
        'nul_and_cr': b'click 1 2\r\n\0key A\n',
        'many_steps': b'click 1 1\n' * 2000,
        'only_comment': b'#' * 100,
    }

def editor_input(pos, length, insert, text, keys):
    return bytes([pos & 0xFF, length, insert]) + text + b'\0' + keys

def editor_seeds():
    ext = lambda scan: b'\0' + bytes([scan])
    return {
        'type': editor_input(1, 20, 0, b'abc', b'hello'),
        'move_and_delete': editor_input(4, 10, 1, b'abcdef', ext(71) + ext(77) + ext(83) + b'X\x08'),
        'recall': editor_input(1, 60, 0, b'x.wav', b'\x12' + ext(79) + b'yz'),
    }

def editor_hostile():
    ext = lambda scan: b'\0' + bytes([scan])
    return {
        'full_insert': editor_input(60, 5, 1, b'a' * 59, b'b' * 200),
        'far_right': editor_input(127, 1, 0, b'a' * 80, ext(77) * 100 + ext(79) + b'z' * 70),
        'backspaces': editor_input(-128, 79, 0, b'', b'\x08' * 100 + ext(75) * 50),
        'enter_inside': editor_input(3, 8, 1, b'abc', b'x\ry\rz' * 30 + ext(82) * 3),
    }

def write(kind, target, files):
    folder = os.path.join(HERE, kind, target)
    # Inputs kept from fuzzing runs (found-*) stay beside the written ones.
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)

def main():
    write('seeds', 'wav_chunks', wav_seeds())
    write('hostile', 'wav_chunks', wav_hostile())
    write('seeds', 'filter_file', filter_seeds())
    write('hostile', 'filter_file', filter_hostile())
    write('seeds', 'filter_stream', stream_seeds())
    write('seeds', 'filter_apply', apply_seeds())
    write('hostile', 'filter_apply', apply_hostile())
    write('seeds', 'palette', palette_seeds())
    write('hostile', 'palette', palette_hostile())
    write('seeds', 'bmp_picture', bmp_seeds())
    write('hostile', 'bmp_picture', bmp_hostile())
    write('seeds', 'script', script_seeds())
    write('hostile', 'script', script_hostile())
    write('seeds', 'line_editor', editor_seeds())
    write('hostile', 'line_editor', editor_hostile())

main()
