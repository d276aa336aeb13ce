/*
 * ZEPLDLL - visual SQL query builder for InterBase/Firebird databases.
 *
 * The library's whole outside face: sixteen functions with C linkage. The host
 * author's guide is docs/api.md; these comments state the same contracts.
 *
 * Texts are zero-terminated UTF-8 strings (docs/api.md, "Texts and character
 * sets"). Texts passed in are copied. Every text returned is a new buffer owned by the
 * library: it stays valid and unchanged until the library is unloaded, and is
 * never changed or freed by the caller. Booleans are one byte: zero is false,
 * anything else true. No function throws: a failure gives the empty answer
 * (nothing stored, null, false).
 *
 * Every function is called on the host's user-interface thread: the thread of
 * its QApplication, or the main thread of a host without Qt.
 */
#ifndef ZEPL_H
#define ZEPL_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZEPL_BUILDING_LIBRARY)
#define ZEPL_API __attribute__((visibility("default")))
#else
#define ZEPL_API
#endif

typedef unsigned char ZEPL_BOOL;

/* Connection settings, kept until set again or unloaded; a null pointer stores
   an empty text. The password is kept in memory only. */
ZEPL_API void ZEPL_SetDatabaseName(const char *name);
ZEPL_API void ZEPL_SetUserName(const char *name);
ZEPL_API void ZEPL_SetPassword(const char *password);

/* Runs the builder window modally on the calling thread; the SQL text when the
   user ended it with OK, else null. Null also, without a window, when a setting
   is empty, when the connection fails (the user sees Firebird's message), when
   the host's application is a QCoreApplication only or runs on another thread,
   and when a host without an application has no display (neither DISPLAY,
   WAYLAND_DISPLAY nor QT_QPA_PLATFORM set; a display that is named but cannot
   be opened ends the process, as for any Qt program). A host without a
   QApplication gets one for the run only; a host's own is used and kept. */
ZEPL_API const char *ZEPL_ExecuteQBuilder(void);

/* The four lists of the query as the last run left it (also an aborted one),
   until the next run starts or unload; before any run, and after a run that
   could not start, Init answers false, End true and Next null. Walk a list
   with Init, then End and Next in turn until End answers true.

   Grouped fields of the last query: "FIELD" or "FIELD=ALIAS". */
ZEPL_API ZEPL_BOOL ZEPL_InitGroupBy(void);
ZEPL_API const char *ZEPL_NextGroupByField(void);
ZEPL_API ZEPL_BOOL ZEPL_GroupByFieldsEnd(void);

/* Ordered fields of the last query, same text form. */
ZEPL_API ZEPL_BOOL ZEPL_InitOrderBy(void);
ZEPL_API const char *ZEPL_NextOrderByField(void);
ZEPL_API ZEPL_BOOL ZEPL_OrderByFieldsEnd(void);

/* Joined relations ("TAB_2=TAB_1") and the field conditions of the current
   join ("TAB_2.FIELD=TAB_1.FIELD"); read a join's conditions before the join. */
ZEPL_API ZEPL_BOOL ZEPL_InitJoinedRelations(void);
ZEPL_API const char *ZEPL_NextJoinedRelation(void);
ZEPL_API ZEPL_BOOL ZEPL_JoinedRelationsEnd(void);
ZEPL_API const char *ZEPL_NextJoin(void);
ZEPL_API ZEPL_BOOL ZEPL_JoinsEnd(void);

/* The code page of the database's texts that have no character set (NONE): a
   Firebird character set name such as WIN1252, ISO8859_1 or DOS850; null or empty
   for none, and then their bytes that are not UTF-8 are shown as \xHH. Kept like
   the connection settings. A run with a name whose code page is not known shows
   the user why and returns null, as for a failed connection. */
ZEPL_API void ZEPL_SetCodePage(const char *name);

/* A SELECT statement the next ZEPL_ExecuteQBuilder opens with, taken into the design
   (its relations drawn along their joins, its columns, conditions, groups and orders
   filled), as the host stored it from an earlier run. When the design cannot hold it,
   the window opens empty with the reason shown and the text on its Sql page. The
   text is copied; null or empty opens the window empty. The run takes it: the run
   after opens empty unless it is set again. */
ZEPL_API void ZEPL_SetQueryText(const char *sql);

#ifdef __cplusplus
}
#endif

#endif /* ZEPL_H */
