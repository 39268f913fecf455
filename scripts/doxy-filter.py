#!/usr/bin/env python3
"""Doxygen's input filter for the installed headers (run by scripts/make-docs.py through the Doxyfile).

doxy-filter.py UNITS_JSON HEADER prints the header as Doxygen should read it:
- the datasheet (the `//` comment under `#pragma once`) becomes the file's own documentation, so each
  unit's page opens with it; `#pragma once` gives way to the comment's opening, so line numbers stay;
- the text of every doc comment has Doxygen's special characters escaped outside `code` spans: the
  comments are plain prose (a "<name>" or "#if" is meant as written, not as a tag or a link); only a
  backslash command (\ref, \c, ...) is read as one;
- a class built on a shared body in an internal namespace (`class TMatrix : public num_detail::TMatrixT<...>`,
  the body defined in the same header) gets the body's public members on its own page: they are declared
  again after the last line, each marked `\memberof` the class, with the body's template parameters
  replaced by the class's arguments; the internal namespaces themselves stay out of the reference;
- a block at the end puts the file into its library's group and shows the gallery's pictures of it.
UNITS_JSON maps a header's path (relative to the source tree) to its library group and pictures.
"""
import json
import os
import re
import sys

# A backslash before a letter starts a command (\ref, \c) and stays one: a broken reference must show.
SPECIAL = re.compile(r'([@<>&#%$]|\\(?![A-Za-z]))')
CODE_SPAN = re.compile(r'(`[^`]*`)')


def escape(text):
    """Doxygen's special characters of prose escaped; `code` spans are kept as they stand."""
    parts = CODE_SPAN.split(text)
    return ''.join(p if p.startswith('`') and p.endswith('`') and len(p) > 1 else SPECIAL.sub(r'\\\1', p)
                   for p in parts)


LABEL = re.compile(r"^([A-Z][\w' -]{0,30}):(?=\s|$)")


def comment_text(line):
    """The escaped text of a `//` line, without the slashes; a `*/` in it would end the doc comment."""
    return escape(re.sub(r'^\s*// ?', '', line)).replace('*/', '*<span></span>/')


def sheet_line(line):
    """A datasheet line below the first as doc text: a line opening with a label ("How:", "Limits:") starts a
    paragraph."""
    return LABEL.sub(r'<p><b>\1:</b>', comment_text(line))


def datasheet_end(lines):
    """Index after the datasheet: the run of `//` lines that follows `#pragma once`."""
    end = 1
    while end < len(lines) and lines[end].lstrip().startswith('//') and not lines[end].lstrip().startswith('///'):
        end += 1
    return end


def doc_line(line):
    """A `///` comment line with its text escaped; other lines unchanged."""
    m = re.match(r'^(\s*///<?)(.*)$', line)
    return m.group(1) + escape(m.group(2)) if m else line


SHARED_USE = re.compile(r'^class (\w+) : public ((\w+_detail)::(\w+))<(.*)> \{$')
NAMESPACE = re.compile(r'^namespace (\w+(?:::\w+)*) \{')
ACCESS = re.compile(r'^\s*(public|protected|private):\s*$')


def split_args(text):
    """Template arguments at top level: 'TMatrix, double, TVector' -> ['TMatrix', 'double', 'TVector']."""
    args, depth, current = [], 0, ''
    for ch in text:
        depth += (ch in '<(') - (ch in '>)')
        if ch == ',' and depth == 0:
            args.append(current.strip())
            current = ''
        else:
            current += ch
    return args + [current.strip()] if current.strip() else args


def class_body(lines, start):
    """Indices of the lines inside the class whose head is lines[start] (up to its closing `};`)."""
    end = start + 1
    while end < len(lines) and not lines[end].startswith('};'):
        end += 1
    return range(start + 1, end)


def declarations(lines, body):
    """(doc lines, declaration) for each public member of a class body: the `///` lines above it and the
    declaration on one line, an inline body cut off. Plain `//` comments and blank lines part a comment
    from what follows."""
    members, doc, decl, access, depth = [], [], '', 'private', 0
    for i in body:
        line = lines[i]
        if depth == 0 and not decl:
            m = ACCESS.match(line)
            stripped = line.strip()
            if m:
                access, doc = m.group(1), []
                continue
            if stripped.startswith('///'):
                doc.append(line)
                continue
            if not stripped or stripped.startswith('//'):
                doc = []
                continue
        if depth == 0:
            head = line.split('{')[0] if '{' in line else line
            decl += ' ' + head.strip()
        depth += line.count('{') - line.count('}')
        if depth == 0 and (line.rstrip().endswith(';') or line.rstrip().endswith('}')):
            if access == 'public':
                members.append((doc, decl.strip().rstrip(';').rstrip() + ';'))
            doc, decl = [], ''
    return members


def member_name(declaration):
    """The name a declaration declares: the word before its parameter list, else its last word."""
    m = re.search(r'(~?\w+)\s*\(', declaration)
    return m.group(1) if m else re.findall(r'\w+', declaration)[-1]


def shared_members(lines):
    """{class: [(doc lines, declaration)]}: for each class of the header built on a shared body in an
    internal namespace (defined in the same header), the public members of the body the class does not
    declare itself, with the body's template parameters replaced by the class's arguments. Constructors,
    templates and friends of the body are left out."""
    heads = {}
    for i, line in enumerate(lines):
        m = re.match(r'^class (\w+)\b[^;]*\{$', line)
        if m and i > 0 and lines[i - 1].startswith('template <'):
            heads[m.group(1)] = (i, re.findall(r'(?:typename|class) (\w+)', lines[i - 1]))
    found = {}
    for i, line in enumerate(lines):
        m = SHARED_USE.match(line)
        if not m or m.group(4) not in heads:
            continue
        derived, body_name, args = m.group(1), m.group(4), split_args(m.group(5))
        start, params = heads[body_name]
        names = dict(zip(params, args), **{body_name: derived})
        own = {member_name(d) for _, d in all_members(lines, i)}
        members = []
        for doc, decl in declarations(lines, class_body(lines, start)):
            name = member_name(decl)
            if name in own or name == body_name or re.match(r'(template|friend|using)\b', decl):
                continue
            decl = re.sub(r'\b(%s)\b' % '|'.join(names), lambda w: names[w.group(1)], decl)
            members.append((doc, re.sub(r'^explicit |^virtual ', '', decl)))
        found[derived] = members
    return found


def all_members(lines, start):
    """Every member the class at lines[start] declares, whatever its access (a name it declares hides the
    body's)."""
    body = class_body(lines, start)
    patched = [lines[i] if not ACCESS.match(lines[i]) else ' public:' for i in body]
    return declarations(patched, range(len(patched)))


def class_scope(lines, name):
    """The namespace of the class `name`: the last one opened above its head, the internal ones left out."""
    head = next(i for i, line in enumerate(lines) if line.startswith('class %s ' % name))
    spaces = [NAMESPACE.match(line).group(1) for line in lines[:head] if NAMESPACE.match(line)]
    return [n for n in spaces if not n.endswith('_detail')][-1]


def shared_block(lines):
    """The shared members declared again for Doxygen, each marked a member of the class that uses them."""
    out = []
    for derived, members in shared_members(lines).items():
        scope = class_scope(lines, derived)
        out.append('namespace %s {' % scope)
        for doc, decl in members:
            out += [doc_line(d) for d in doc] + ['/// \\memberof %s::%s' % (scope, derived), decl]
        out.append('}')
    return out


def unit_block(unit):
    """The closing doc comment: the library group and the gallery's pictures of the unit."""
    out = ['/** \\file', '\\ingroup ' + unit['group']]
    if unit['pictures']:
        out += ['', '\\par Gallery',
                "The gallery's pictures of this unit; `make demo` draws them with the code of each into "
                'build/gallery/index.html.']
        for picture in unit['pictures']:
            caption = picture['caption'].replace('"', "'")
            out.append('\\image html %s "%s"' % (picture['file'], escape(caption)))
    out.append('*/')
    return out


def filtered(header, units):
    """The header's text as Doxygen reads it; ValueError when the header has no datasheet or no unit."""
    key = os.path.relpath(os.path.abspath(header), units['root'])
    if key not in units['headers']:
        raise ValueError('%s is not an installed header' % header)
    with open(header, encoding='utf-8') as f:
        lines = f.read().split('\n')
    end = datasheet_end(lines)
    if lines[0].strip() != '#pragma once' or end == 1:
        raise ValueError('%s does not open with #pragma once and its datasheet comment' % header)
    sheet = [comment_text(lines[1])] + [sheet_line(line) for line in lines[2:end]]
    sheet[-1] += ' */'
    out = ['/** \\file'] + sheet + [doc_line(line) for line in lines[end:]] + shared_block(lines)
    out += unit_block(units['headers'][key])
    return '\n'.join(out) + '\n'


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        units = json.load(f)
    try:
        sys.stdout.write(filtered(sys.argv[2], units))
    except ValueError as e:
        sys.exit('doxy-filter: %s' % e)


if __name__ == '__main__':
    main()
