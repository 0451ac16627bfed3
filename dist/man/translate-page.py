#!/usr/bin/env python3
"""Makes a manual page in another language from the English page and a
catalogue of its translated pieces, so that both languages come from one
page: what the English page says, the other says once its catalogue has it.

The page is cut into pieces: each heading line (.TH, .SH, .SS) is one, and
the lines between two structural requests (.SH, .SS, .TP, .PP, .IP, .RS,
.RE, .EX, .EE, .br, a comment) are one, the inline requests among them
(.B, .BR, .I, ...) included, so that a translation may order its words and
fonts as its language wants. A piece that holds text (a line that is no
request) or is a heading is looked up in the catalogue, a .po file whose
msgid is the English piece and whose msgstr is the translated roff; any
other piece (a synopsis of options, an example) is kept as it is unless the
catalogue has it. A piece that the catalogue lacks stays English, so that a
page that gained a paragraph still builds; --check lists such pieces and
fails, which the manual pages' test runs.

Usage: translate-page.py PAGE CATALOGUE OUTPUT
       translate-page.py --check PAGE CATALOGUE
       translate-page.py --template PAGE      (the pieces, as a .po to fill)
"""
import sys

STRUCTURE = ('.SH', '.SS', '.TP', '.PP', '.IP', '.RS', '.RE', '.EX', '.EE', '.br', '.nf', '.fi', '.LP', '.P')
HEADINGS = ('.TH', '.SH', '.SS')


def request(line):
    """The request of a roff line ('.SH'), or '' for a text line."""
    if not line.startswith(('.', "'")):
        return ''
    return line.split(None, 1)[0] if line.strip() else ''


def pieces(lines):
    """The page's pieces in order, each (text, translatable)."""
    out = []
    run = []

    def flush():
        if run:
            out.append(('\n'.join(run), any(line.strip() and request(line) == '' for line in run)))
            run.clear()

    example = False
    for line in lines:
        name = request(line)
        if name in ('.EX', '.nf'):
            example = True
        elif name in ('.EE', '.fi'):
            example = False
        if example and name not in ('.EX', '.nf'):
            # An example's lines are commands, kept as they are.
            out.append((line, False))
        elif line.startswith('.\\"') or line.startswith("'\\\""):
            flush()
            out.append((line, False))
        elif name in HEADINGS:
            flush()
            out.append((line, True))
        elif name in STRUCTURE:
            flush()
            # A bare structural request stays; one with words (.TP's tag
            # comes on the next line, .IP's in its arguments) is translated.
            out.append((line, name == '.IP' and len(line.split()) > 1))
        else:
            run.append(line)
    flush()
    return out


def unquote(text):
    """The value of a .po string's quoted part."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\' and i + 1 < len(text):
            nxt = text[i + 1]
            out.append({'n': '\n', 't': '\t', '"': '"', '\\': '\\'}.get(nxt, '\\' + nxt))
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def catalogue(path):
    """The catalogue's translations, msgid to msgstr; fuzzy and empty ones left out."""
    entries = {}
    msgid = msgstr = None
    field = None
    fuzzy = False

    def keep():
        if msgid and msgstr and not fuzzy:
            entries[msgid] = msgstr

    with open(path, encoding='utf-8') as source:
        for raw in source:
            line = raw.rstrip('\n')
            if line.startswith('#,') and 'fuzzy' in line:
                fuzzy = True
            elif line.startswith('msgid '):
                keep()
                msgid, msgstr, field, fuzzy = unquote(line[7:-1]), None, 'id', fuzzy
            elif line.startswith('msgstr '):
                msgstr, field = unquote(line[8:-1]), 'str'
            elif line.startswith('"') and field == 'id':
                msgid += unquote(line[1:-1])
            elif line.startswith('"') and field == 'str':
                msgstr += unquote(line[1:-1])
            elif not line.strip():
                keep()
                msgid = msgstr = field = None
                fuzzy = False
    keep()
    return entries


def quoted(text):
    """text as a .po string, a line of the page a line of the string."""
    parts = text.split('\n')
    body = ['"' + p.replace('\\', '\\\\').replace('"', '\\"') + ('\\n' if i < len(parts) - 1 else '') + '"'
            for i, p in enumerate(parts)]
    return '""\n' + '\n'.join(body) if len(body) > 1 else body[0]


def main(argv):
    if len(argv) == 3 and argv[1] == '--template':
        with open(argv[2], encoding='utf-8') as page:
            for text, translatable in pieces(page.read().split('\n')):
                if translatable:
                    print('msgid ' + quoted(text) + '\nmsgstr ""\n')
        return 0
    check = len(argv) == 4 and argv[1] == '--check'
    if not check and len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    page_path, catalogue_path = (argv[2], argv[3]) if check else (argv[1], argv[2])
    with open(page_path, encoding='utf-8') as page:
        text = page.read()
    translations = catalogue(catalogue_path)
    out = []
    missing = []
    for piece, translatable in pieces(text.split('\n')):
        if piece in translations:
            out.append(translations[piece])
        else:
            if translatable:
                missing.append(piece)
            out.append(piece)
    if check:
        for piece in missing:
            print('%s: not translated in %s:\n%s\n' % (page_path, catalogue_path, piece))
        return 1 if missing else 0
    with open(argv[3], 'w', encoding='utf-8') as result:
        result.write('\n'.join(out))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
