"""A file name as the command shows it: as it is where every character is
printable, else between quotes with escapes, so that no name can move the
cursor, ring, recolour or break a line of the terminal."""

import os

_ESCAPES = {"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r", "'": "\\'"}


def shown(path):
    text = os.fspath(path)
    if text.isprintable():
        return text
    out = []
    for character in text:
        if character in _ESCAPES:
            out.append(_ESCAPES[character])
        elif character.isprintable():
            out.append(character)
        elif 0xdc80 <= ord(character) <= 0xdcff:  # a byte of the name that is not UTF-8
            out.append(f"\\x{ord(character) - 0xdc00:02x}")
        else:
            out.append(f"\\x{ord(character):02x}" if ord(character) < 0x100 else f"\\u{ord(character):04x}")
    return "'" + "".join(out) + "'"
