#!/usr/bin/env python3
"""Writes a program's manual page (roff, gzip-compressed) from its own texts.

    manpage.py PROGRAM NAME VERSION SEEALSO OUT [MANUAL.md]

The synopsis is the "Usage:" lines of `PROGRAM --help`. Without MANUAL the rest of the help
is the page: its paragraphs the description, its indented "--option  text" lines the
OPTIONS section. With MANUAL (a Markdown manual), the page's summary is the text after the
colon of the manual's title, its description the part before the first "##" heading, and each
"##" section a section of the page; two-column tables become tagged paragraphs, code blocks
stay as they are. SEEALSO is a comma-separated list of pages ("zepl-design(1)"), or "-".

The page is written so that the same inputs give the same bytes (no date, gzip without a time
stamp or file name), as Debian's packages need.
"""
import gzip
import re
import subprocess
import sys


def escape(text):
    """Plain text as roff: backslashes, and dashes as the minus signs of command lines."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def inline(text):
    """Markdown inline marks as roff fonts: `code` and **strong** bold, links as their text."""
    parts = re.split(r"(`[^`]*`)", text)
    out = []
    for part in parts:
        if part.startswith("`") and part.endswith("`") and len(part) >= 2:
            out.append("\\fB" + escape(part[1:-1]) + "\\fR")
            continue
        part = re.sub(r"\[([^\]]*)\]\([^)]*\)", r"\1", part)
        part = escape(part)
        part = re.sub(r"\*\*([^*]+)\*\*", r"\\fB\1\\fR", part)
        out.append(part)
    return "".join(out)


def line(text):
    """A text line that roff does not take for a request."""
    return "\\&" + text if text[:1] in (".", "'") else text


def synopsis(help_text, name):
    """The "Usage:" line and the lines aligned under it, as the SYNOPSIS section."""
    lines = help_text.splitlines()
    out = [".SH SYNOPSIS"]
    for i, text in enumerate(lines):
        if text.startswith("Usage: "):
            forms = [text[len("Usage: "):]]
            for follow in lines[i + 1:]:
                if not follow.startswith(" " * len("Usage: ")) or not follow.strip():
                    break
                forms.append(follow.strip())
            for form in forms:
                program, _, arguments = form.partition(" ")
                out += [".B " + escape(program), escape(arguments), ".br"]
            return out[:-1], lines[i + len(forms):]
    sys.exit(f"manpage: {name} --help has no Usage: line")


def paragraphs(lines):
    """Lines split at blank lines."""
    block = []
    for text in lines:
        if text.strip():
            block.append(text)
        elif block:
            yield block
            block = []
    if block:
        yield block


def from_help(rest):
    """The help after its synopsis: description paragraphs and an OPTIONS section."""
    out = [".SH DESCRIPTION"]
    options = []
    after = []
    for block in paragraphs(rest):
        if all(re.match(r"^\s+-", text) or text.startswith("    ") for text in block) and \
                re.match(r"^\s+-", block[0]):
            for text in block:
                match = re.match(r"^\s+(-\S+(?: [A-Z]+)?)\s{2,}(.*)$", text)
                if match:
                    options.append([match.group(1), match.group(2)])
                elif options:
                    options[-1][1] += " " + text.strip()
        elif options:
            after.append(block)
        else:
            out += [".PP"] + [line(escape(text.strip())) for text in block]
    if options:
        out.append(".SH OPTIONS")
        for option, text in options:
            flag, _, value = option.partition(" ")
            out += [".TP", "\\fB" + escape(flag) + "\\fR" + (" \\fI" + escape(value) + "\\fR" if value else ""),
                    line(escape(text))]
        for block in after:
            out += [".PP"] + [line(escape(text.strip())) for text in block]
    return out


def from_manual(text):
    """The manual's summary and its body as page sections."""
    lines = text.splitlines()
    title = lines[0].lstrip("# ").strip()
    summary = title.partition(":")[2].strip() or title
    out = [".SH DESCRIPTION"]
    i = 1
    while i < len(lines):
        text = lines[i]
        if text.startswith("## "):
            heading = re.sub(r"`", "", text[3:]).strip().upper()
            out.append(".SH " + escape(heading))
            i += 1
        elif text.startswith("```"):
            out += [".PP", ".nf", ".RS 4"]
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                out.append(line(escape(lines[i])))
                i += 1
            out += [".RE", ".fi"]
            i += 1
        elif text.startswith("|"):
            rows = []
            while i < len(lines) and lines[i].startswith("|"):
                rows.append([cell.strip() for cell in lines[i].strip().strip("|").split("|")])
                i += 1
            for cells in rows[2:]:  # the header row and its rule are left out
                out += [".TP", line(inline(cells[0])), line(inline(" | ".join(cells[1:])))]
        elif text.strip():
            block = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("#", "```", "|")):
                block.append(lines[i].strip())
                i += 1
            out += [".PP", line(inline(" ".join(block)))]
        else:
            i += 1
    return summary, out


def main():
    if len(sys.argv) not in (6, 7):
        sys.exit(__doc__)
    program, name, version, see_also, out_path = sys.argv[1:6]
    manual = sys.argv[6] if len(sys.argv) == 7 else None
    help_text = subprocess.run([program, "--help"], check=True, capture_output=True,
                               text=True, env={"PATH": "/usr/bin:/bin"}).stdout
    head, rest = synopsis(help_text, name)
    if manual:
        with open(manual, encoding="utf-8") as f:
            summary, body = from_manual(f.read())
    else:
        # The help's first sentence is the summary: "Runs the ... demo." -> "runs the ... demo"
        first = next(paragraphs(rest))
        sentence = " ".join(t.strip() for t in first).split(". ")[0].rstrip(".")
        summary = sentence[0].lower() + sentence[1:]
        body = from_help(rest)
    page = [f'.TH {escape(name.upper())} 1 "" "ZEPL {version}" "User Commands"',
            ".SH NAME", f"{escape(name)} \\- {inline(summary)}"] + head + body
    if see_also != "-":
        pages = []
        for ref in see_also.split(","):
            match = re.match(r"^(.*)\((\d)\)$", ref.strip())
            pages.append(f"\\fB{escape(match.group(1))}\\fR({match.group(2)})")
        page += [".SH SEE ALSO", ",\n".join(pages)]
    data = ("\n".join(page) + "\n").encode("utf-8")
    with open(out_path, "wb") as raw:
        with gzip.GzipFile(filename="", mode="wb", fileobj=raw, compresslevel=9, mtime=0) as f:
            f.write(data)


if __name__ == "__main__":
    main()
