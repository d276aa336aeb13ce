/*
 * ZEPLDLL - visual SQL query builder for InterBase/Firebird databases.
 *
 * The library's whole outside face: fifteen functions with C linkage.
 * Texts are zero-terminated 8-bit strings. Texts passed in are copied; texts
 * returned are owned by the library, stay valid and unchanged until the
 * library is unloaded, and must never be changed or freed by the caller.
 * Booleans are one byte: zero is false, anything else true.
 * Every function must be called on the host's user-interface thread.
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

/* Connection settings; a null pointer stores an empty text. */
ZEPL_API void ZEPL_SetDatabaseName(const char *name);
ZEPL_API void ZEPL_SetUserName(const char *name);
ZEPL_API void ZEPL_SetPassword(const char *password);

/* Runs the builder window modally; the SQL text when it ended with OK, else null. */
ZEPL_API const char *ZEPL_ExecuteQBuilder(void);

/* Grouped fields of the last query: "FIELD" or "FIELD=ALIAS". */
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

#ifdef __cplusplus
}
#endif

#endif /* ZEPL_H */
