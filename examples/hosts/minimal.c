/*
 * minimal - the smallest host of ZEPLDLL, in C.
 *
 *   minimal DATABASE [USER]
 *
 * Hands the library the connection (the password comes from the environment variable
 * ZEPL_PASSWORD, never from the command line), runs the builder window and, when the user
 * confirmed with OK, prints the statement and walks the four lists of the query: grouped
 * fields, ordered fields, and each joined relation with its join conditions.
 *
 * Exit status: 0 a statement was built, 1 the run returned no statement (the user aborted
 * it, or it could not start: empty settings, no display, a failed connection, whose
 * message the library has shown), 2 bad arguments.
 *
 * Build against an installed ZEPL:
 *   cmake -S . -B build -DCMAKE_PREFIX_PATH=/usr/local && cmake --build build
 *   cc minimal.c $(pkg-config --cflags --libs zepl) -o minimal
 */
#include <zepl.h>

#include <stdio.h>
#include <stdlib.h>

/* Prints one of the field lists: start it, then read and test for the end in turn. */
static void PrintFields(const char *title, ZEPL_BOOL (*init)(void), const char *(*next)(void),
                        ZEPL_BOOL (*end)(void)) {
  printf("%s:\n", title);
  if (!init())
    return;
  while (!end()) {
    const char *field = next(); /* "FIELD" or "FIELD=ALIAS" */
    if (field != NULL)
      printf("  %s\n", field);
  }
}

/* Joins: the conditions of a join are read before the join itself, as the header says.
   The returned texts stay valid until the library is unloaded, so they can be kept. */
static void PrintJoins(void) {
  const char **conditions = NULL;
  size_t capacity = 0;
  printf("Joined relations:\n");
  if (!ZEPL_InitJoinedRelations())
    return;
  while (!ZEPL_JoinedRelationsEnd()) {
    size_t count = 0;
    const char *relation;
    while (!ZEPL_JoinsEnd()) {
      const char *condition = ZEPL_NextJoin(); /* "TAB_2.FIELD=TAB_1.FIELD" */
      if (condition == NULL)
        continue;
      if (count == capacity) {
        const char **grown = realloc(conditions, (capacity * 2 + 4) * sizeof *conditions);
        if (grown == NULL)
          break;
        conditions = grown;
        capacity = capacity * 2 + 4;
      }
      conditions[count++] = condition;
    }
    relation = ZEPL_NextJoinedRelation(); /* "TAB_2=TAB_1" */
    printf("  %s\n", relation != NULL ? relation : "?");
    for (size_t i = 0; i < count; ++i)
      printf("    on %s\n", conditions[i]);
  }
  free(conditions);
}

int main(int argc, char **argv) {
  const char *password = getenv("ZEPL_PASSWORD");
  const char *sql;
  if (argc < 2 || argc > 3) {
    fprintf(stderr,
            "usage: %s DATABASE [USER]   (password in ZEPL_PASSWORD, a statement to edit in"
            " ZEPL_QUERY)\n",
            argv[0]);
    return 2;
  }
  ZEPL_SetDatabaseName(argv[1]);
  ZEPL_SetUserName(argc > 2 ? argv[2] : "SYSDBA");
  ZEPL_SetPassword(password != NULL ? password : "");
  /* A statement stored from an earlier run opens in the design (none: an empty one). */
  ZEPL_SetQueryText(getenv("ZEPL_QUERY"));

  sql = ZEPL_ExecuteQBuilder();
  if (sql == NULL) {
    printf("No statement: the run was aborted or could not start.\n");
    return 1;
  }
  printf("SQL:\n%s\n", sql);
  PrintFields("Grouped fields", ZEPL_InitGroupBy, ZEPL_NextGroupByField, ZEPL_GroupByFieldsEnd);
  PrintFields("Ordered fields", ZEPL_InitOrderBy, ZEPL_NextOrderByField, ZEPL_OrderByFieldsEnd);
  PrintJoins();
  return 0;
}
