/*
 * A host written in C that loads a ZEPLDLL build with dlopen and binds the exported
 * functions by name, as a host program does.
 *
 *   host_walk fresh <library>   a fresh load answers as one with closed tables, also
 *                               after an unload and a second load
 *   host_walk walk <library>    walks a grouping and a join put in place by the test
 *                               copy's hook, in the host's calling order
 *
 * Exit status 0 when every check held; the failed checks are printed.
 */
#include "zepl.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Loads the library at run time, calls it through a table of function pointers and reports through
   the exit status. The main function picks a mode, whose function fills the table with Load, makes
   its checks and unloads again, more than once, to see whether state survives. Failed checks only
   add to a shared counter, so a run goes on and ends with status 1, while a wrong call, an
   unloadable library or a missing symbol ends it with 2. Walked texts collect in one shared buffer
   that ExpectWalk compares and empties. */
typedef void (*TSetFn)(const char *);
typedef ZEPL_BOOL (*TBoolFn)(void);
typedef const char *(*TTextFn)(void);
typedef int (*TPrepareFn)(const char *);

/* The function pointers are valid only while Handle is loaded. Unload clears Handle alone, so Load
   has to fill the table again before the next call through it. */
struct TApi {
  void *Handle;
  TSetFn SetDatabaseName, SetUserName, SetPassword;
  TBoolFn InitGroupBy, GroupByFieldsEnd, InitOrderBy, OrderByFieldsEnd;
  TBoolFn InitJoinedRelations, JoinedRelationsEnd, JoinsEnd;
  TTextFn NextGroupByField, NextOrderByField, NextJoinedRelation, NextJoin;
};

static int Failures = 0;

/* Evaluates cond exactly once, which matters because many checks pass a call that moves the
   library's iteration on. The do/while wrapper makes the macro a single statement. */
#define CHECK(cond, what)                                                                          \
  do {                                                                                             \
    if (!(cond)) {                                                                                 \
      fprintf(stderr, "line %d: %s\n", __LINE__, what);                                            \
      ++Failures;                                                                                  \
    }                                                                                              \
  } while (0)

/* Ends the program at once, because a null entry in the table would crash at its first call. */
static void *Symbol(void *handle, const char *name) {
  void *address = dlsym(handle, name);
  if (address == NULL) {
    fprintf(stderr, "missing symbol %s\n", name);
    exit(2);
  }
  return address;
}

/* RTLD_NOW makes unresolved functions fail here and not in the middle of a walk, and RTLD_LOCAL
   keeps the library's symbols out of the global scope, so they are reached through the handle. The
   pointers are stored through a void ** because ISO C defines no conversion from an object pointer
   to a function pointer. */
static void Load(struct TApi *api, const char *path) {
  api->Handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (api->Handle == NULL) {
    fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    exit(2);
  }
  *(void **)&api->SetDatabaseName = Symbol(api->Handle, "ZEPL_SetDatabaseName");
  *(void **)&api->SetUserName = Symbol(api->Handle, "ZEPL_SetUserName");
  *(void **)&api->SetPassword = Symbol(api->Handle, "ZEPL_SetPassword");
  *(void **)&api->InitGroupBy = Symbol(api->Handle, "ZEPL_InitGroupBy");
  *(void **)&api->NextGroupByField = Symbol(api->Handle, "ZEPL_NextGroupByField");
  *(void **)&api->GroupByFieldsEnd = Symbol(api->Handle, "ZEPL_GroupByFieldsEnd");
  *(void **)&api->InitOrderBy = Symbol(api->Handle, "ZEPL_InitOrderBy");
  *(void **)&api->NextOrderByField = Symbol(api->Handle, "ZEPL_NextOrderByField");
  *(void **)&api->OrderByFieldsEnd = Symbol(api->Handle, "ZEPL_OrderByFieldsEnd");
  *(void **)&api->InitJoinedRelations = Symbol(api->Handle, "ZEPL_InitJoinedRelations");
  *(void **)&api->NextJoinedRelation = Symbol(api->Handle, "ZEPL_NextJoinedRelation");
  *(void **)&api->JoinedRelationsEnd = Symbol(api->Handle, "ZEPL_JoinedRelationsEnd");
  *(void **)&api->NextJoin = Symbol(api->Handle, "ZEPL_NextJoin");
  *(void **)&api->JoinsEnd = Symbol(api->Handle, "ZEPL_JoinsEnd");
}

static void Unload(struct TApi *api) {
  CHECK(dlclose(api->Handle) == 0, "dlclose failed");
  api->Handle = NULL;
}

/* Right after load every table is closed. */
static void CheckFresh(const struct TApi *api) {
  CHECK(api->NextGroupByField() == NULL, "NextGroupByField before start");
  CHECK(api->NextOrderByField() == NULL, "NextOrderByField before start");
  CHECK(api->NextJoinedRelation() == NULL, "NextJoinedRelation before start");
  CHECK(api->NextJoin() == NULL, "NextJoin before start");
  /* A refused start must go together with end functions that answer true, or a host looping until
     the end would not stop. The next functions are asked both before and after the refused start,
     since that start must not make them deliver anything. */
  CHECK(!api->InitGroupBy(), "InitGroupBy on a closed table");
  CHECK(!api->InitOrderBy(), "InitOrderBy on a closed table");
  CHECK(!api->InitJoinedRelations(), "InitJoinedRelations on a closed table");
  CHECK(api->GroupByFieldsEnd(), "GroupByFieldsEnd on a closed table");
  CHECK(api->OrderByFieldsEnd(), "OrderByFieldsEnd on a closed table");
  CHECK(api->JoinedRelationsEnd(), "JoinedRelationsEnd on a closed table");
  CHECK(api->JoinsEnd(), "JoinsEnd on a closed table");
  CHECK(api->NextGroupByField() == NULL, "NextGroupByField on a closed table");
  CHECK(api->NextOrderByField() == NULL, "NextOrderByField on a closed table");
  CHECK(api->NextJoinedRelation() == NULL, "NextJoinedRelation on a closed table");
  CHECK(api->NextJoin() == NULL, "NextJoin on a closed table");
}

/* Texts received, joined by '|'. */
static char Walked[1024];

/* The limit of strncat does not count the terminating zero, hence the - 1; text beyond the buffer
   is cut off. A null text is recorded visibly, so an unexpected one shows up in the comparison. */
static void Record(const char *text) {
  if (Walked[0] != '\0')
    strncat(Walked, "|", sizeof Walked - strlen(Walked) - 1);
  strncat(Walked, text != NULL ? text : "(null)", sizeof Walked - strlen(Walked) - 1);
}

/* Empties the buffer after a mismatch too, so one failed walk does not spoil the next comparison. */
static void ExpectWalk(const char *expected, const char *what) {
  if (strcmp(Walked, expected) != 0) {
    fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", what, Walked, expected);
    ++Failures;
  }
  Walked[0] = '\0';
}

static int RunFresh(const char *path) {
  struct TApi api;
  char name[16] = "employee.fdb";
  Load(&api, path);
  CheckFresh(&api);
  api.SetDatabaseName(name);
  /* The caller's buffer changes after the call, as a host's may; the second CheckFresh shows that
     neither this nor the settings themselves open a table. */
  strcpy(name, "changed");
  api.SetUserName(NULL);
  api.SetPassword("secret");
  CheckFresh(&api);
  Unload(&api);
  /* If state had outlived the unload, the checks after this load could show it. */
  Load(&api, path);
  CheckFresh(&api);
  Unload(&api);
  return Failures == 0 ? 0 : 1;
}

/* Needs the test copy of the library: any build without the ZEPLTEST_Prepare hook ends in Symbol
   with status 2. */
static int RunWalk(const char *path) {
  struct TApi api;
  TPrepareFn prepare;
  const char *first;
  Load(&api, path);
  *(void **)&prepare = Symbol(api.Handle, "ZEPLTEST_Prepare");
  CheckFresh(&api);

  /* Grouped fields: start, then next and end test until the end. */
  CHECK(prepare("groupby"), "prepare groupby");
  CHECK(api.InitGroupBy(), "InitGroupBy");
  CHECK(!api.GroupByFieldsEnd(), "GroupByFieldsEnd right after the start");
  /* Kept until just before the unload, to show that later calls and a second prepare leave a
     returned text alone. */
  first = api.NextGroupByField();
  Record(first);
  /* The end test follows each read. Here it is false after r0.NAME=CUSTNAME and true after
     r1.ODATE, so the loop body runs once. */
  while (!api.GroupByFieldsEnd())
    Record(api.NextGroupByField());
  ExpectWalk("r0.NAME=CUSTNAME|r1.ODATE", "grouped fields");
  /* The groupby scenario opens the tables but adds no ordering. A start that succeeds therefore
     promises an open table, not a row. */
  CHECK(api.InitOrderBy(), "InitOrderBy on an open, empty table");
  CHECK(api.NextOrderByField() == NULL, "NextOrderByField on an empty table");
  CHECK(api.OrderByFieldsEnd(), "OrderByFieldsEnd on an empty table");

  /* Joins: each join's conditions, then the join itself. */
  CHECK(prepare("joins"), "prepare joins");
  if (api.InitJoinedRelations()) {
    do {
      do
        Record(api.NextJoin());
      while (!api.JoinsEnd());
      /* Must come after the inner loop, because this call moves on to the next join and with it
         changes which conditions NextJoin reads. */
      Record(api.NextJoinedRelation());
    } while (!api.JoinedRelationsEnd());
  } else {
    /* Without a start nothing is recorded, so the comparison below fails as well. */
    CHECK(0, "InitJoinedRelations");
  }
  ExpectWalk("r1.CUSTNO=r0.CUSTNO|r1.BRANCH=r0.BRANCH|r1=r0", "joins");

  /* Has to run before Unload, since the library owns the memory behind first. */
  CHECK(first != NULL && strcmp(first, "r0.NAME=CUSTNAME") == 0,
        "a returned text stays valid and unchanged until unload");
  Unload(&api);

  Load(&api, path);
  CheckFresh(&api); /* the model of the earlier load is gone */
  Unload(&api);
  return Failures == 0 ? 0 : 1;
}

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s fresh|walk <library>\n", argv[0]);
    return 2;
  }
  if (strcmp(argv[1], "fresh") == 0)
    return RunFresh(argv[2]);
  if (strcmp(argv[1], "walk") == 0)
    return RunWalk(argv[2]);
  fprintf(stderr, "unknown mode %s\n", argv[1]);
  return 2;
}
