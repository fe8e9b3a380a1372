/* libsolv resolving one start list over the trimmed Debian lists, as
 * bench/libsolv_resolve.py does, but in a process of its own so that its
 * time and peak memory are libsolv's alone (not a Python interpreter's).
 *   libsolv_solve OFFERED_TRIMMED INSTALLED_TRIMMED NAME...
 * Prints "name evr" per package installed or upgraded and "-name evr" per
 * installed package erased; writes to stderr one line
 * "# load MS solve MS peak_kib KIB" and, when the solve fails, the problems. */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <solv/pool.h>
#include <solv/poolarch.h>
#include <solv/repo.h>
#include <solv/repo_deb.h>
#include <solv/selection.h>
#include <solv/solver.h>
#include <solv/transaction.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static long peak_kib(void)
{
    long kib = -1;
    char line[256];
    FILE *status = fopen("/proc/self/status", "r");
    while (status && fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld", &kib) == 1)
            break;
    if (status)
        fclose(status);
    return kib;
}

static Repo *load(Pool *pool, const char *name, const char *path)
{
    Repo *repo = repo_create(pool, name);
    FILE *fp = fopen(path, "r");
    if (!fp) {
        perror(path);
        return NULL;
    }
    if (repo_add_debpackages(repo, fp, 0)) {
        fprintf(stderr, "%s\n", pool_errstr(pool));
        fclose(fp);
        return NULL;
    }
    fclose(fp);
    return repo;
}

int main(int argc, char **argv)
{
    if (argc < 4) {
        fprintf(stderr, "usage: %s OFFERED_TRIMMED INSTALLED_TRIMMED NAME...\n", argv[0]);
        return 2;
    }
    double start = now_ms();
    Pool *pool = pool_create();
    pool_setdisttype(pool, DISTTYPE_DEB);
    pool_setarch(pool, "amd64");
    if (!load(pool, "offered", argv[1]))
        return 1;
    Repo *installed = load(pool, "installed", argv[2]);
    if (!installed)
        return 1;
    pool_set_installed(pool, installed);
    pool_addfileprovides(pool);
    pool_createwhatprovides(pool);
    double load_ms = now_ms() - start;

    start = now_ms();
    Queue job;
    queue_init(&job);
    int missing = 0;
    for (int i = 3; i < argc; ++i) {
        Queue selection;
        queue_init(&selection);
        selection_make(pool, &selection, argv[i], SELECTION_NAME);
        if (!selection.count) {
            fprintf(stderr, "no package %s\n", argv[i]);
            missing = 1;
        }
        for (int j = 0; j < selection.count; j += 2)
            queue_push2(&job, selection.elements[j] | SOLVER_INSTALL, selection.elements[j + 1]);
        queue_free(&selection);
    }
    Solver *solver = solver_create(pool);
    solver_set_flag(solver, SOLVER_FLAG_IGNORE_RECOMMENDED, 1);
    int problems = solver_solve(solver, &job);
    Transaction *trans = solver_create_transaction(solver);
    double solve_ms = now_ms() - start;

    /* An installed package in the transaction goes away unless a new version
     * of the same name takes its place. */
    for (int i = 0; i < trans->steps.count; ++i) {
        Solvable *s = pool->solvables + trans->steps.elements[i];
        if (s->repo != installed)
            printf("%s %s\n", pool_id2str(pool, s->name), pool_id2str(pool, s->evr));
    }
    for (int i = 0; i < trans->steps.count; ++i) {
        Solvable *s = pool->solvables + trans->steps.elements[i];
        if (s->repo != installed)
            continue;
        int upgraded = 0;
        for (int j = 0; j < trans->steps.count && !upgraded; ++j) {
            Solvable *n = pool->solvables + trans->steps.elements[j];
            upgraded = n->repo != installed && n->name == s->name;
        }
        if (!upgraded)
            printf("-%s %s\n", pool_id2str(pool, s->name), pool_id2str(pool, s->evr));
    }
    fprintf(stderr, "# load %.1f solve %.1f peak_kib %ld\n", load_ms, solve_ms, peak_kib());
    for (Id p = 1; p <= problems; ++p)
        fprintf(stderr, "%s\n", solver_problem2str(solver, p));
    transaction_free(trans);
    solver_free(solver);
    queue_free(&job);
    pool_free(pool);
    return problems || missing ? 1 : 0;
}
