#!/usr/bin/env python3
"""Checks that each src/<folder>/README.md says which other folders its code includes.

A README's "May include:" paragraph (up to the next blank line) names the folders of src/
its code may include, each in backticks: `game/` (or `game`) for the whole folder,
`video/font.h` for one header of it; the words "every other folder" stand for all of them.
The check reads every #include line of the folder's sources and fails on
- an include of a folder (or of a header) the paragraph does not name, and
- a folder or header the paragraph names that nothing in the folder includes any more,
so that the list a newcomer reads is what the code does. Libraries outside src/ are prose
the check leaves alone.

Usage: readme_includes.py <src folder>
"""
import os
import re
import sys

SOURCE_SUFFIXES = ('.h', '.hpp', '.c', '.cc', '.cpp', '.inc')
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
NAMED = re.compile(r'`([^`]+)`')


def may_include_paragraph(readme):
    lines = []
    with open(readme, encoding='utf-8') as f:
        for line in f:
            if not lines:
                if line.startswith('May include:'):
                    lines.append(line.strip())
            elif line.strip():
                lines.append(line.strip())
            else:
                break
    return ' '.join(lines) if lines else None


def listed(paragraph, folders, own):
    """The folders named whole and the single headers named, from the paragraph's backticks."""
    whole, headers = set(), set()
    if 'every other folder' in paragraph:
        whole = set(folders) - {own}
    for name in NAMED.findall(paragraph):
        name = name.strip()
        top, _, rest = name.partition('/')
        if top not in folders:
            continue
        if rest:
            headers.add(name)
        else:
            whole.add(top)
    return whole, headers


def included(folder_path, folders, own):
    """{included header: first file of the folder that includes it}, for other folders' headers."""
    found = {}
    for root, _, files in os.walk(folder_path):
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(root, name)
            with open(path, encoding='utf-8', errors='replace') as f:
                for line in f:
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    top = header.partition('/')[0]
                    if '/' in header and top in folders and top != own:
                        found.setdefault(header, os.path.relpath(path, os.path.dirname(folder_path)))
    return found


def check(src):
    folders = sorted(d for d in os.listdir(src) if os.path.isfile(os.path.join(src, d, 'README.md')))
    faults = []
    for own in folders:
        readme = os.path.join(src, own, 'README.md')
        paragraph = may_include_paragraph(readme)
        if paragraph is None:
            faults.append(f'src/{own}/README.md has no "May include:" paragraph')
            continue
        whole, headers = listed(paragraph, folders, own)
        includes = included(os.path.join(src, own), folders, own)
        used = set()
        unlisted = {}
        for header, where in sorted(includes.items()):
            top = header.partition('/')[0]
            if top in whole:
                used.add(top)
            elif header in headers:
                used.add(header)
            else:
                unlisted.setdefault(top, []).append((header, where))
        for top, misses in sorted(unlisted.items()):
            named = sorted(h for h in headers if h.startswith(top + '/'))
            shown = ', '.join(f'"{h}" ({where})' for h, where in misses[:3])
            more = f' and {len(misses) - 3} more' if len(misses) > 3 else ''
            allowed = f'names only {", ".join(f"`{h}`" for h in named)} of it' if named else f'does not name `{top}/`'
            faults.append(f'src/{own} includes src/{top}: {shown}{more}; '
                          f'src/{own}/README.md\'s "May include:" list {allowed}')
        # A header named inside a folder named whole is only a remark about that folder.
        stale = {name for name in whole | headers
                 if name not in used and name.partition('/')[0] not in used}
        for name in sorted(stale):
            shown = name if '/' in name else name + '/'
            faults.append(f'src/{own}/README.md\'s "May include:" list names `{shown}`, which no file of '
                          f'src/{own} includes')
    for fault in faults:
        print(fault)
    print(f'{len(folders)} folders checked, {len(faults)} faults')
    return 1 if faults or not folders else 0


if __name__ == '__main__':
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[-1])
        sys.exit(2)
    sys.exit(check(sys.argv[1]))
