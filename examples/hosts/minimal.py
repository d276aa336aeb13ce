#!/usr/bin/env python3
"""minimal.py - the smallest host of ZEPLDLL, in Python with ctypes.

    python3 minimal.py DATABASE [USER]

Loads the installed library by its soname, declares the sixteen functions, hands the
library the connection (the password comes from the environment variable ZEPL_PASSWORD,
never from the command line), runs the builder window and, when the user confirmed with
OK, prints the statement and walks the four lists of the query.

Exit status: 0 a statement was built, 1 the run returned no statement (aborted by the
user, or it could not start), 2 bad arguments or no library.

The library's texts are 8-bit strings passed through unchanged: they are handled as bytes
here and written to standard output as they are.
"""
import ctypes
import os
import sys

SONAME = "libZEPLDLL.so.1"

# name: (result type, argument types). ZEPL_BOOL is one byte; a returned text is a
# c_char_p, which ctypes hands over as bytes (a copy) or None for a null pointer. The
# library owns the text: it is never freed here.
SIGNATURES = {
    "ZEPL_SetDatabaseName": (None, [ctypes.c_char_p]),
    "ZEPL_SetUserName": (None, [ctypes.c_char_p]),
    "ZEPL_SetPassword": (None, [ctypes.c_char_p]),
    "ZEPL_ExecuteQBuilder": (ctypes.c_char_p, []),
    "ZEPL_InitGroupBy": (ctypes.c_ubyte, []),
    "ZEPL_NextGroupByField": (ctypes.c_char_p, []),
    "ZEPL_GroupByFieldsEnd": (ctypes.c_ubyte, []),
    "ZEPL_InitOrderBy": (ctypes.c_ubyte, []),
    "ZEPL_NextOrderByField": (ctypes.c_char_p, []),
    "ZEPL_OrderByFieldsEnd": (ctypes.c_ubyte, []),
    "ZEPL_InitJoinedRelations": (ctypes.c_ubyte, []),
    "ZEPL_NextJoinedRelation": (ctypes.c_char_p, []),
    "ZEPL_JoinedRelationsEnd": (ctypes.c_ubyte, []),
    "ZEPL_NextJoin": (ctypes.c_char_p, []),
    "ZEPL_JoinsEnd": (ctypes.c_ubyte, []),
    "ZEPL_SetCodePage": (None, [ctypes.c_char_p]),
    "ZEPL_SetQueryText": (None, [ctypes.c_char_p]),
}


def load():
    """The library with its sixteen functions declared."""
    library = ctypes.CDLL(SONAME)
    for name, (restype, argtypes) in SIGNATURES.items():
        function = getattr(library, name)
        function.restype = restype
        function.argtypes = argtypes
    return library


def write(line):
    sys.stdout.buffer.write(line + b"\n")


def print_fields(title, init, next_field, at_end):
    """Start the list, then read and test for the end in turn."""
    write(title + b":")
    if not init():
        return
    while not at_end():
        field = next_field()  # b"FIELD" or b"FIELD=ALIAS"
        if field is not None:
            write(b"  " + field)


def print_joins(zepl):
    """The conditions of a join are read before the join itself."""
    write(b"Joined relations:")
    if not zepl.ZEPL_InitJoinedRelations():
        return
    while not zepl.ZEPL_JoinedRelationsEnd():
        conditions = []
        while not zepl.ZEPL_JoinsEnd():
            condition = zepl.ZEPL_NextJoin()  # b"TAB_2.FIELD=TAB_1.FIELD"
            if condition is not None:
                conditions.append(condition)
        relation = zepl.ZEPL_NextJoinedRelation()  # b"TAB_2=TAB_1"
        write(b"  " + (relation if relation is not None else b"?"))
        for condition in conditions:
            write(b"    on " + condition)


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write("usage: %s DATABASE [USER]   (password in ZEPL_PASSWORD, a statement "
                         "to edit in ZEPL_QUERY)\n" % argv[0])
        return 2
    try:
        zepl = load()
    except OSError as error:
        sys.stderr.write("cannot load %s: %s\n" % (SONAME, error))
        return 2
    zepl.ZEPL_SetDatabaseName(os.fsencode(argv[1]))
    zepl.ZEPL_SetUserName(os.fsencode(argv[2]) if len(argv) > 2 else b"SYSDBA")
    zepl.ZEPL_SetPassword(os.environb.get(b"ZEPL_PASSWORD", b""))
    # A statement stored from an earlier run opens in the design (none: an empty one).
    zepl.ZEPL_SetQueryText(os.environb.get(b"ZEPL_QUERY"))

    sql = zepl.ZEPL_ExecuteQBuilder()
    if sql is None:
        write(b"No statement: the run was aborted or could not start.")
        return 1
    write(b"SQL:")
    write(sql)
    print_fields(b"Grouped fields", zepl.ZEPL_InitGroupBy, zepl.ZEPL_NextGroupByField,
                 zepl.ZEPL_GroupByFieldsEnd)
    print_fields(b"Ordered fields", zepl.ZEPL_InitOrderBy, zepl.ZEPL_NextOrderByField,
                 zepl.ZEPL_OrderByFieldsEnd)
    print_joins(zepl)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
