#!/usr/bin/env python3
"""Checks that every relative link and #anchor in the project's Markdown resolves.

Usage: check_links.py ROOT
Reads ROOT/README.md and every ROOT/docs/*.md, and prints one line per link whose file does not
exist or whose anchor names no heading of its page (anchors as GitHub makes them from headings).
Exits 1 when any is broken. Links inside code blocks and code spans are not links.
"""
import re
import sys
from pathlib import Path

LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)\)")


def without_code(text):
    text = re.sub(r"^```.*?^```", "", text, flags=re.M | re.S)
    return re.sub(r"`[^`\n]*`", "", text)


def anchors(page):
    seen = {}
    result = set()
    for line in re.sub(r"^```.*?^```", "", page.read_text(), flags=re.M | re.S).splitlines():
        heading = re.match(r"^#{1,6} (.*)", line)
        if not heading:
            continue
        slug = re.sub(r"[^\w\- ]", "", heading.group(1).strip().lower()).replace(" ", "-")
        count = seen.get(slug, 0)
        seen[slug] = count + 1
        result.add(slug if count == 0 else f"{slug}-{count}")
    return result


def broken_links(root):
    pages = [root / "README.md"] + sorted((root / "docs").glob("*.md"))
    for page in pages:
        for target in LINK.findall(without_code(page.read_text())):
            if re.match(r"^[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(root)}: {target}"
            if not linked.exists():
                yield f"{where}: no such file"
            elif anchor and (linked.suffix != ".md" or anchor not in anchors(linked)):
                yield f"{where}: no such heading"


def main():
    root = Path(sys.argv[1]).resolve()
    broken = list(broken_links(root))
    for line in broken:
        print(line)
    print(f"{len(broken)} broken link(s)")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
