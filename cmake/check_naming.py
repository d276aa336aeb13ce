#!/usr/bin/env python3
"""Run by the test build.Naming:  check_naming.py <source folder> [file ...]

Checks the names that the sources declare against the naming rule of CONTRIBUTING.md
("Naming"), over every tracked C and C++ source (git ls-files; the source folders when the
tree is not a git checkout), or over the files given:

- types (class, struct, union, enum, using and typedef names): T or E + PascalCase; the
  Qt classes that a header declares ahead (Q...) are not the project's;
- private and protected data members: F + PascalCase, each word after the F a word of the
  project's prose (its comments), so that a rename that glued the F to a word (FIeldList
  for FFieldList) is caught;
- public data members, static members, constants, functions, methods and enumerators:
  PascalCase; a method that overrides keeps its base's name;
- parameters of declarations: camelCase.

Local variables are not checked. The system's own names and the names that other
libraries dictate are listed in cmake/naming-exceptions.txt, one "name" or "file:name" a
line. Each violation is printed as file:line: what; the exit status is 1 when there is one.
"""
import fnmatch
import os
import re
import subprocess
import sys

FOLDERS = ("library", "tools", "host", "tests", "bench", "fuzz", "examples", "include")
PASCAL = re.compile(r"^[A-Z][A-Za-z0-9]*$")
CAMEL = re.compile(r"^[a-z][A-Za-z0-9]*$")
MEMBER = re.compile(r"^F[A-Z][A-Za-z0-9]*$")
TYPE = re.compile(r"^[TE][A-Z][A-Za-z0-9]*$")
TOKEN = re.compile(r"[A-Za-z_][A-Za-z0-9_]*|\d[\w.']*|::|->|\S")
KEYWORDS = {
    "alignas", "auto", "bool", "char", "char8_t", "char16_t", "char32_t", "class", "const",
    "consteval", "constexpr", "constinit", "decltype", "double", "enum", "explicit", "extern",
    "final", "float", "friend", "inline", "int", "long", "mutable", "noexcept", "operator",
    "override", "register", "requires", "short", "signed", "static", "struct", "template",
    "thread_local", "typename", "union", "unsigned", "virtual", "void", "volatile", "wchar_t",
    "size_t", "nullptr", "true", "false", "this", "return", "new", "delete", "sizeof",
}
SPECIFIERS = {"const", "constexpr", "constinit", "consteval", "static", "inline", "extern",
              "mutable", "volatile", "virtual", "explicit", "friend", "thread_local",
              "typename", "struct", "class", "enum", "unsigned", "signed", "long", "short"}


def tracked_sources(root):
    try:
        out = subprocess.run(["git", "-C", root, "ls-files", "--", "*.cpp", "*.h", "*.c"],
                             capture_output=True, text=True, check=True).stdout.split()
        files = [f for f in out if f.split("/")[0] in FOLDERS]
        if files:
            return sorted(files)
    except (OSError, subprocess.CalledProcessError):
        pass
    files = []
    for folder in FOLDERS:
        for base, _, names in os.walk(os.path.join(root, folder)):
            for name in names:
                if name.endswith((".cpp", ".h", ".c")):
                    files.append(os.path.relpath(os.path.join(base, name), root))
    return sorted(files)


def strip(text):
    """The text with comments, literals and preprocessor lines blanked (lines kept), and the
    comments' prose."""
    out, prose, i, n = [], [], 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            prose.append(text[i:j])
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            prose.append(text[i:j])
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + m.group(1) + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append('""' + re.sub(r"[^\n]", " ", text[i + 2:j]))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (j - i - 1) + (c if j < n else ""))
            i = j + 1
        elif c == "#" and (i == 0 or text[text.rfind("\n", 0, i) + 1:i].strip() == ""):
            j = i
            while True:
                k = text.find("\n", j)
                if k < 0:
                    k = n
                    break
                if text[k - 1] != "\\":
                    break
                j = k + 1
            out.append(re.sub(r"[^\n]", " ", text[i:k]))
            i = k
        else:
            out.append(c)
            i += 1
    return "".join(out), "\n".join(prose)


def literals(text):
    return " ".join(re.findall(r'"((?:[^"\\\n]|\\.)*)"', text))


def tokens(code):
    line, pos = 1, 0
    for m in TOKEN.finditer(code):
        line += code.count("\n", pos, m.start())
        pos = m.start()
        yield m.group(0), line


def words_of(name):
    return re.findall(r"[A-Z][a-z]+|[A-Z]+(?![a-z])|[a-z]+|\d+", name)


def skip_template(toks, i):
    """Index after 'template <...>' at i, else i."""
    if i < len(toks) and toks[i][0] == "template" and i + 1 < len(toks) and toks[i + 1][0] == "<":
        depth, j = 0, i + 1
        while j < len(toks):
            if toks[j][0] == "<":
                depth += 1
            elif toks[j][0] == ">":
                depth -= 1
                if depth == 0:
                    return j + 1
            elif toks[j][0] == ">>":
                depth -= 2
            j += 1
    return i


def top_level(toks, stop):
    """Yields (index, token) of toks outside (), [], <> and {} pairs; stop ends it."""
    depth = 0
    for k, (t, _) in enumerate(toks):
        if t in ("(", "[", "<", "{"):
            if depth == 0:
                yield k, t
            depth += 1
        elif t in (")", "]", ">", "}"):
            depth = max(0, depth - 1)
        elif depth == 0:
            if t in stop:
                yield k, t
                return
            yield k, t


class Checker:
    def __init__(self, exceptions, vocabulary):
        self.exceptions = exceptions
        self.vocabulary = vocabulary
        self.faults = []

    def allowed(self, path, rule, name):
        for entry in self.exceptions:
            if entry.startswith(rule + " ") and path.startswith(entry.split(" ", 1)[1]):
                return True
            where, _, pattern = entry.rpartition(":")
            if " " not in entry and fnmatch.fnmatchcase(name, pattern) and (
                    not where or fnmatch.fnmatchcase(path, where)):
                return True
        return False

    def fault(self, path, line, rule, what, name):
        if not self.allowed(path, rule, name):
            self.faults.append(f"{path}:{line}: {what} '{name}'")

    def check_file(self, path, text):
        code, _ = strip(text)
        toks = list(tokens(code))
        # scope: (kind, class name, access)
        stack = [("namespace", None, None)]
        stmt = []
        parens = 0
        i = 0
        while i < len(toks):
            t, line = toks[i]
            kind, cls, access = stack[-1]
            if t == "(":
                parens += 1
            elif t == ")":
                parens = max(0, parens - 1)
            if parens and t in ("{", "}", ";"):
                stmt.append((t, line))
            elif t == "{":
                head = [x for x in stmt]
                scope = self.scope_of(head)
                if scope[0] in ("class", "enum"):
                    self.check_type_head(path, head)
                if scope[0] == "block" and kind in ("class", "namespace"):
                    # A function body or a brace initializer: skip it whole.
                    depth, j = 1, i + 1
                    while j < len(toks) and depth:
                        depth += {"{": 1, "}": -1}.get(toks[j][0], 0)
                        j += 1
                    if self.is_function(head):
                        self.statement(path, head + [("{}", line)], kind, cls, access)
                        stmt = []
                        parens = 0
                    else:
                        stmt.append(("{}", line))
                    i = j
                    continue
                if scope[0] == "enum":
                    depth, j = 1, i + 1
                    body = []
                    while j < len(toks) and depth:
                        depth += {"{": 1, "}": -1}.get(toks[j][0], 0)
                        if depth:
                            body.append(toks[j])
                        j += 1
                    self.check_enumerators(path, body)
                    stmt.append(("{}", line))
                    i = j
                    continue
                stack.append(scope)
                stmt = []
            elif t == "}":
                if len(stack) > 1:
                    closed = stack.pop()
                    stmt = [("}", line)] if closed[0] == "class" else []
                    # "} name;" after a class declares a variable: left to the next ';'.
                    if closed[0] == "class":
                        stmt = []
                else:
                    stmt = []
            elif t == ";":
                self.statement(path, stmt, kind, cls, access)
                stmt = []
                parens = 0
            elif kind == "class" and t in ("public", "protected", "private") and i + 1 < len(toks) and toks[i + 1][0] == ":":
                stack[-1] = (kind, cls, t)
                stmt = []
                i += 2
                continue
            elif kind == "class" and t in ("signals", "Q_SIGNALS", "slots", "Q_SLOTS") and i + 1 < len(toks) and toks[i + 1][0] == ":":
                stmt = []
                i += 2
                continue
            elif kind == "class" and t in ("Q_OBJECT", "Q_GADGET"):
                pass
            else:
                stmt.append((t, line))
            i += 1

    def scope_of(self, head):
        j = skip_template(head, 0)
        names = [t for t, _ in head[j:]]
        if names[:1] == ["namespace"] or names[:2] == ["inline", "namespace"] or names == ["extern", '"', '"']:
            return ("namespace", None, None)
        if "enum" in names[:2] and "(" not in names and "=" not in names:
            return ("enum", None, None)
        for k, t in enumerate(names):
            if t in ("(", "=", "return"):
                break
            if t in ("class", "struct", "union"):
                rest = [x for x in names[k + 1:] if x != "alignas"]
                name = rest[0] if rest and re.match(r"[A-Za-z_]", rest[0]) else None
                after = rest[1:2]
                if after and after[0] not in (":", "final"):
                    return ("block", None, None)  # "struct sigaction FHost[2]{}"
                return ("class", name, "private" if t == "class" else "public")
        return ("block", None, None)

    def check_type_head(self, path, head):
        j = skip_template(head, 0)
        names = head[j:]
        for k, (t, line) in enumerate(names):
            if t in ("class", "struct", "union", "enum"):
                rest = [x for x in names[k + 1:] if x[0] not in ("class", "struct")]
                if rest and re.match(r"[A-Za-z_]", rest[0][0]) and rest[0][0] not in KEYWORDS:
                    if len(rest) > 1 and rest[1][0] == "::":
                        return
                    self.type_name(path, rest[0][1], rest[0][0])
                return

    def type_name(self, path, line, name):
        if not TYPE.match(name) and not name.startswith("Q"):
            self.fault(path, line, "type", "type not T or E + PascalCase", name)

    def check_enumerators(self, path, body):
        expect = True
        depth = 0
        for t, line in body:
            if t in ("(", "{", "<", "["):
                depth += 1
            elif t in (")", "}", ">", "]"):
                depth -= 1
            elif depth == 0 and t == ",":
                expect = True
            elif expect and depth == 0:
                expect = False
                if not PASCAL.match(t):
                    self.fault(path, line, "enumerator", "enumerator not PascalCase", t)

    @staticmethod
    def is_function(head):
        j = skip_template(head, 0)
        for k, t in top_level(head[j:], {"="}):
            if t == "=":
                return False
            if t == "(":
                return True
        return False

    def statement(self, path, stmt, kind, cls, access):
        if not stmt or kind not in ("class", "namespace"):
            return
        j = skip_template(stmt, 0)
        body = stmt[j:]
        if not body:
            return
        first = body[0][0]
        if first in ("using", "typedef"):
            if first == "using" and len(body) > 2 and body[2][0] == "=":
                self.type_name(path, body[1][1], body[1][0])
            elif first == "typedef":
                names = [x for x in body if re.match(r"[A-Za-z_]", x[0])]
                if names and "(" not in [x[0] for x in body]:
                    self.type_name(path, names[-1][1], names[-1][0])
            return
        if first in ("friend", "static_assert", "namespace", "return", "Q_DECLARE_METATYPE",
                     "Q_ENUM", "Q_PROPERTY", "Q_DISABLE_COPY", "Q_DECLARE_FLAGS", "extern"):
            return
        if first in ("class", "struct", "union", "enum"):
            # A declaration ahead ("class QWidget;", "enum class TDCMode : std::uint8_t;");
            # a definition was checked at its brace.
            if "{}" not in [t for t, _ in body] and (len(body) == 2 or ":" in [t for t, _ in body]):
                self.check_type_head(path, body)
            return
        if re.match(r"^[A-Z][A-Z0-9_]+$", first) and len(body) > 1 and body[1][0] == "(":
            return  # a macro: TEST_F(...), Q_OBJECT-like
        if self.is_function(stmt):
            self.function(path, body, kind, cls)
        else:
            self.variables(path, body, kind, access)

    def function(self, path, body, kind, cls):
        names = [t for t, _ in body]
        paren = next(k for k, t in top_level(body, set()) if t == "(")
        if paren == 0:
            return
        name, line = body[paren - 1]
        if name == "operator" or (paren >= 2 and body[paren - 2][0] == "operator"):
            return
        if paren >= 2 and body[paren - 2][0] == "~":
            return
        if "override" in names[paren:] or "final" in names[paren:]:
            self.parameters(path, body, paren)
            return
        qualified = paren >= 2 and body[paren - 2][0] == "::"
        owner = body[paren - 3][0] if qualified and paren >= 3 else cls
        if name == owner or name == cls:
            self.parameters(path, body, paren)
            return  # a constructor
        if qualified:
            return  # a member defined outside its class: checked where it is declared
        if not re.match(r"[A-Za-z_]", name) or name in KEYWORDS:
            return
        if name == "main":
            return
        if not PASCAL.match(name):
            self.fault(path, line, "function", "function not PascalCase", name)
        self.parameters(path, body, paren)

    def parameters(self, path, body, paren):
        depth, param, params = 0, [], []
        for t, line in body[paren + 1:]:
            if t in ("(", "<", "[", "{"):
                depth += 1
            elif t in (")", ">", "]", "}"):
                if depth == 0:
                    params.append(param)
                    break
                depth -= 1
            elif t == "," and depth == 0:
                params.append(param)
                param = []
                continue
            elif t == ">>":
                depth -= 2
            if depth == 0 and t not in (")",):
                param.append((t, line))
        for param in params:
            if any(t == "=" for t, _ in param):
                param = param[:next(k for k, (t, _) in enumerate(param) if t == "=")]
            if any(t == "(" for t, _ in param):
                continue  # a function pointer or a macro
            idents = [(t, line) for k, (t, line) in enumerate(param)
                      if re.match(r"[A-Za-z_]", t) and t not in SPECIFIERS
                      and not (k + 1 < len(param) and param[k + 1][0] == "::")
                      and not (k > 0 and param[k - 1][0] == "::" and k == len(param) - 1 and False)]
            # Qualified names count once: std::string is one type.
            merged = []
            for k, (t, line) in enumerate(param):
                if not re.match(r"[A-Za-z_]", t) or t in SPECIFIERS:
                    continue
                if k > 0 and param[k - 1][0] == "::":
                    continue
                merged.append((t, line))
            if len(merged) < 2 or merged[-1][0] in KEYWORDS:
                continue
            name, line = merged[-1]
            if name == "..." or not idents:
                continue
            if not CAMEL.match(name):
                self.fault(path, line, "parameter", "parameter not camelCase", name)

    def variables(self, path, body, kind, access):
        names = [t for t, _ in body]
        static = any(t in ("static", "constexpr", "const") for t in names[:3]) or "constexpr" in names
        constant = "constexpr" in names or (len(names) > 1 and "const" in names and kind == "namespace")
        declarators, current = [], []
        for k, t in top_level(body, set()):
            if t == ",":
                declarators.append(current)
                current = []
            else:
                current.append(body[k])
        declarators.append(current)
        first = True
        for decl in declarators:
            cut = len(decl)
            for k, (t, _) in enumerate(decl):
                if t in ("=", "{", "{}", "[", ":"):
                    cut = k
                    break
            idents = [(t, line) for t, line in decl[:cut] if re.match(r"[A-Za-z_]", t)]
            if not idents:
                continue
            name, line = idents[-1]
            if name in KEYWORDS or (first and len(idents) < 2 and cut == len(decl)):
                first = False
                continue
            first = False
            if kind == "class" and access in ("private", "protected") and not static:
                self.member(path, line, name)
            elif not PASCAL.match(name):
                rule = "constant" if constant else "public" if kind == "class" else "variable"
                what = ("constant" if constant else "public data member" if kind == "class"
                        else "variable") + " not PascalCase"
                self.fault(path, line, rule, what, name)

    def member(self, path, line, name):
        if not MEMBER.match(name):
            self.fault(path, line, "member", "private or protected data member not F + PascalCase",
                       name)
            return
        for word in words_of(name[1:]):
            if re.match(r"^[A-Z][a-z]+$", word) and not self.known(word.lower()):
                self.fault(path, line, "word",
                           f"data member's word '{word}' is no word of the sources", name)
                return

    def known(self, word):
        """Whether word, or its stem, begins a word of the sources (Scopes, Restoring)."""
        if word in self.vocabulary:
            return True
        stems = {word}
        for suffix in ("s", "es", "ing", "ed", "er", "ers", "ion"):
            if word.endswith(suffix) and len(word) - len(suffix) >= 3:
                stems.add(word[: -len(suffix)])
                stems.add(word[: -len(suffix)] + "e")
        return any(stem in self.vocabulary or (
            len(stem) >= 4 and any(v.startswith(stem) for v in self.vocabulary)) for stem in stems)


def main():
    root = sys.argv[1]
    planted = None
    if sys.argv[2:3] == ["--planted"]:
        planted = sys.argv[3]
        sys.argv[2:] = [planted]
    files = sys.argv[2:] or tracked_sources(root)
    if len(files) < 100 and not sys.argv[2:]:
        print(f"only {len(files)} sources found under {root}")
        return 1
    exceptions = []
    known = set()
    with open(os.path.join(root, "cmake", "naming-exceptions.txt"), encoding="utf-8") as f:
        for entry in f:
            entry = entry.split("#", 1)[0].strip()
            if entry.startswith("known "):
                known.update(entry.split()[1:])
            elif entry:
                exceptions.append(entry)
    texts = {}
    vocabulary = set()
    for path in tracked_sources(root) if sys.argv[2:] else files:
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            texts[path] = f.read()
        code, prose = strip(texts[path])
        vocabulary.update(w.lower() for w in re.findall(r"[A-Za-z]{2,}", prose))
        vocabulary.update(w.lower() for w in re.findall(r"[A-Za-z]{2,}", literals(texts[path])))
        for ident in set(re.findall(r"[A-Za-z_][A-Za-z0-9_]*", code)):
            if not MEMBER.match(ident):
                vocabulary.update(w.lower() for w in words_of(ident))
    checker = Checker(exceptions, vocabulary | known)
    for path in files:
        text = texts.get(path)
        if text is None:
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                text = f.read()
        checker.check_file(path, text)
    if planted:
        return self_test(root, planted, checker.faults)
    for fault in checker.faults:
        print(fault)
    if checker.faults:
        print(f"{len(checker.faults)} names break the naming rule (CONTRIBUTING.md, \"Naming\")")
        return 1
    print(f"{len(files)} sources follow the naming rule")
    return 0


def self_test(root, planted, faults):
    """The faults must be exactly those the planted file expects: each line that ends in
    "// planted: <what>" is to be reported with its line and what."""
    expected = []
    with open(os.path.join(root, planted), encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            m = re.search(r"// planted: (.*)$", text)
            if m:
                expected.append(f"{planted}:{number}: {m.group(1).strip()}")
    for fault in faults:
        print(("found     " if fault in expected else "UNEXPECTED ") + fault)
    missing = [e for e in expected if e not in faults]
    for e in missing:
        print("MISSED    " + e)
    if missing or len(faults) != len(expected) or len(expected) < 5:
        print("the naming check does not report exactly the planted violations")
        return 1
    print(f"the naming check reports all {len(expected)} planted violations")
    return 0


if __name__ == "__main__":
    sys.exit(main())
