/* libsolv doing what bench/debian_universe.cpp does, on the same packages:
 * the trimmed Debian list read and added, the provides index built, every
 * requirement looked up with the providers of another name counted.
 *   libsolv_universe TRIMMED_PACKAGES */
#include <stdio.h>
#include <time.h>

#include <solv/pool.h>
#include <solv/repo.h>
#include <solv/repo_deb.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s TRIMMED_PACKAGES\n", argv[0]);
        return 2;
    }
    double start = now_ms();
    Pool *pool = pool_create();
    Repo *repo = repo_create(pool, "universe");
    FILE *fp = fopen(argv[1], "r");
    if (!fp) {
        perror(argv[1]);
        return 1;
    }
    if (repo_add_debpackages(repo, fp, 0)) {
        fprintf(stderr, "%s\n", pool_errstr(pool));
        return 1;
    }
    fclose(fp);
    printf("load %.1f\n", now_ms() - start);

    start = now_ms();
    pool_createwhatprovides(pool);
    printf("index %.1f\n", now_ms() - start);

    start = now_ms();
    unsigned long resolvers = 0, unresolved = 0;
    Id p;
    Solvable *s;
    FOR_REPO_SOLVABLES(repo, p, s) {
        if (!s->requires)
            continue;
        int any_missing = 0;
        for (Id *req = repo->idarraydata + s->requires; *req; ++req) {
            if (*req == SOLVABLE_PREREQMARKER)
                continue;
            /* A requirement the package meets itself has no resolvers. */
            unsigned long others = 0;
            int self = 0;
            for (Id *pp = pool_whatprovides_ptr(pool, *req); *pp; ++pp) {
                if (*pp == p) {
                    self = 1;
                    break;
                }
                if (pool->solvables[*pp].name != s->name)
                    ++others;
            }
            if (!self)
                resolvers += others;
            if (!self && !others)
                any_missing = 1;
        }
        unresolved += any_missing;
    }
    printf("resolve %.1f\n", now_ms() - start);
    printf("packages %d\nresolvers %lu\nunresolved %lu\n", repo->nsolvables, resolvers, unresolved);
    /* This program's own high-water mark, not its parent's (getrusage). */
    long kib = -1;
    char line[256];
    FILE *status = fopen("/proc/self/status", "r");
    while (status && fgets(line, sizeof line, status))
        if (sscanf(line, "VmHWM: %ld", &kib) == 1)
            break;
    if (status)
        fclose(status);
    printf("peak_kib %ld\n", kib);
    pool_free(pool);
    return 0;
}
