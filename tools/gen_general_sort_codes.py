#!/usr/bin/env python3
"""Writes general_sort_code_tables.cpp: what every character contributes to a text index key in the
Latin "General" sort orders, as runs of code units.

Input: the per-character code lists that Jackcess (Apache-2.0, see NOTICE) keeps as resources,
index_codes_gen_97.txt, index_codes_genleg.txt, index_codes_ext_genleg.txt, index_codes_gen.txt and
index_codes_ext_gen.txt. They are not part of this tree; fetch the Jackcess repository and run

    gen_general_sort_codes.py JACKCESS/src/main/resources/com/healthmarketscience/jackcess

One line per code unit: the first list covers 0x00-0xFF, the ext list the rest of the Basic
Multilingual Plane without the surrogates (0x100-0xD7FF, then 0xE000-0xFFFF). A line is a class
letter and comma-separated hex fields, a leading zero nibble left out:
    X             ignored
    S<sort>       sort bytes only
    G<sort>       (Jet 3) sort bytes; a position later accent codes count
    I<sort>,<acc> sort bytes, plus accent codes for its positions
    U<code>       unprintable: no sort bytes, its code goes after the text with its position
    P<code>       no sort bytes, adds its code to the accent of the position before it
    Z<sort>,<acc>,<small>  kana: sort bytes, accent codes, 1 for a small kana
"""
import os
import sys

SURROGATES = range(0xD800, 0xE000)

CLASS_NAMES = {
    'X': 'Ignored', 'S': 'Simple', 'G': 'Significant', 'I': 'International',
    'U': 'Unprintable', 'P': 'AccentOnly', 'Z': 'Kana',
}
ROWS_PER_LINE = 4


def hex_bytes(field):
    if not field:
        return b''
    if len(field) % 2:
        field = '0' + field
    return bytes.fromhex(field)


def read_lines(folder, name):
    with open(os.path.join(folder, name), encoding='ascii') as f:
        return [line.strip() for line in f if line.strip()]


def surrogate_entry(unit):
    # Not in the lists: every surrogate unit is one position with accent 0x3F. The high ones count up
    # from B0 02 through every byte value, the low ones go on from B4 F8 skipping the bytes 00 and 01
    # as the other sort codes do.
    if unit < 0xDC00:
        sort = (0xB002 + unit - 0xD800).to_bytes(2, 'big')
    else:
        n = (0xB4 - 2) * 254 + (0xF8 - 2) + unit - 0xDC00
        sort = bytes([n // 254 + 2, n % 254 + 2])
    return ('I', sort, b'\x3f', 0)


def parse(line):
    kind, fields = line[0], line[1:].split(',')
    if kind == 'X':
        return ('X', b'', b'', 0)
    if kind in 'SG':
        return (kind, hex_bytes(fields[0]), b'', 0)
    if kind == 'I':
        return ('I', hex_bytes(fields[0]), hex_bytes(fields[1]), 0)
    if kind in 'UP':
        return (kind, b'', b'', int(fields[0], 16))
    if kind == 'Z':
        return ('Z', hex_bytes(fields[0]), hex_bytes(fields[1]), int(fields[2] or '0', 16))
    raise ValueError('unknown class in line ' + line)


def load(folder, base, ext):
    lines = read_lines(folder, base)
    if len(lines) != 256:
        raise ValueError(base + ': expected 256 lines')
    entries = [parse(line) for line in lines]
    if ext is None:
        return entries
    rest = read_lines(folder, ext)
    if len(rest) != 0x10000 - 0x100 - len(SURROGATES):
        raise ValueError(ext + ': unexpected number of lines')
    before = SURROGATES.start - 0x100
    entries += [parse(line) for line in rest[:before]]
    entries += [surrogate_entry(u) for u in SURROGATES]
    entries += [parse(line) for line in rest[before:]]
    return entries


def legacy_weights(entries):
    # In the 2000-2007 order a sort byte that stands alone as some character's whole code is one
    # weight (a letter, a digit, a common sign); any other byte starts a two-byte weight.
    singles = {e[1][0] for e in entries if e[0] == 'S' and len(e[1]) == 1}

    def count(sort):
        n = i = 0
        while i < len(sort):
            i += 1 if sort[i] in singles else 2
            n += 1
        return n
    return count


def general_weights(sort):
    # Access 2010: two bytes a weight; ideographs take four, led by FD FF.
    n = i = 0
    while i < len(sort):
        i += 4 if sort[i:i + 2] == b'\xfd\xff' else 2
        n += 1
    return n


def with_positions(entries, weights):
    """Places a character takes up before an unprintable one: one per sort weight, as letters
    that sort as two (ß as "ss") do in files Access wrote."""
    out = []
    for kind, sort, accents, extra in entries:
        positions = 0
        if kind in 'SIZ':
            positions = max(weights(sort), len(accents)) if weights else 0
        out.append((kind, sort, accents, extra, positions))
    return out


def runs_of(entries):
    """Consecutive code units that differ only in the last sort byte, which grows by a fixed step."""
    runs = []
    for unit, (kind, sort, accents, extra, positions) in enumerate(entries):
        if runs:
            run = runs[-1]
            prev = entries[unit - 1]
            same_shape = (prev[0], len(prev[1]), prev[2], prev[3], prev[4]) == \
                (kind, len(sort), accents, extra, positions) and prev[1][:-1] == sort[:-1]
            step = sort[-1] - prev[1][-1] if sort and prev[1] else 0
            if same_shape and step >= 0 and (run['count'] == 1 or step == run['step']) and step < 256:
                if run['count'] == 1:
                    run['step'] = step
                run['count'] += 1
                continue
        runs.append({'first': unit, 'count': 1, 'step': 0, 'entry': entries[unit]})
    return runs


class Pool:
    def __init__(self):
        self.data = bytearray()
        self.at = {}

    def add(self, blob):
        if not blob:
            return 0
        if blob not in self.at:
            self.at[blob] = len(self.data)
            self.data += blob
        return self.at[blob]


# What CharSortCode (text_sort_codes.h) has room for.
MAX_SORT_BYTES = 8
MAX_ACCENTS = 3


def emit_runs(out, name, runs, pool):
    out.append('const SortCodeRun %s[] = {' % name)
    rows = []
    for run in runs:
        kind, sort, accents, extra, positions = run['entry']
        if len(sort) > MAX_SORT_BYTES or len(accents) > MAX_ACCENTS or extra > 0xFF:
            raise ValueError('code unit 0x%04X does not fit the table format' % run['first'])
        at = pool.add(sort + accents)
        rows.append('{0x%04X,%s,%d,%d,%d,%d,%d,%d},' % (
            run['first'], kind, run['step'], len(sort), len(accents), extra, positions, at))
    for i in range(0, len(rows), ROWS_PER_LINE):
        out.append('    ' + ' '.join(rows[i:i + ROWS_PER_LINE]))
    out.append('};')
    out.append('const std::span<const SortCodeRun> %s = %s;' % (name.replace('Runs', 'RunList'), name))
    out.append('')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    general97 = with_positions(load(folder, 'index_codes_gen_97.txt', None), None)
    legacy_raw = load(folder, 'index_codes_genleg.txt', 'index_codes_ext_genleg.txt')
    legacy = with_positions(legacy_raw, legacy_weights(legacy_raw))
    general = with_positions(load(folder, 'index_codes_gen.txt', 'index_codes_ext_gen.txt'), general_weights)

    pool = Pool()
    body = []
    emit_runs(body, 'kGeneral97Runs', runs_of(general97), pool)
    emit_runs(body, 'kGeneralLegacyRuns', runs_of(legacy), pool)
    emit_runs(body, 'kGeneral2010Runs', runs_of(general), pool)

    out = [
        '// Generated by gen_general_sort_codes.py from the per-character index codes Jackcess keeps',
        '// (Apache-2.0, see NOTICE). Do not edit; run the script again instead.',
        '#include "jet/index/general_sort_code_tables.h"',
        '',
        'namespace jet::index {',
        '',
        'namespace {',
        '// The class letters of the source lists.',
        ''.join('constexpr CharClass %s = CharClass::%s;\n' % item for item in CLASS_NAMES.items()) + '}  // namespace',
        '',
        'const uint8_t kSortCodeBytes[] = {',
    ]
    data = pool.data or b'\0'
    for i in range(0, len(data), 32):
        out.append('    ' + ','.join('%d' % b for b in data[i:i + 32]) + ',')
    out.append('};')
    out.append('')
    out += body
    out.append('}  // namespace jet::index')
    target = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'general_sort_code_tables.cpp')
    with open(target, 'w', encoding='ascii') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
