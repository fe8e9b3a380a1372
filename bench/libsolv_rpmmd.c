/* libsolv reading a primary list, as bench/repodata_vs_libsolv.sh has the
 * repodata source read it, in a process of its own without an interpreter.
 *   libsolv_rpmmd PRIMARY_XML_GZ */
#include <stdio.h>
#include <time.h>

#include <solv/pool.h>
#include <solv/repo.h>
#include <solv/repo_rpmmd.h>
#include <solv/solv_xfopen.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s PRIMARY_XML_GZ\n", argv[0]);
        return 2;
    }
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    Pool *pool = pool_create();
    Repo *repo = repo_create(pool, "bench");
    FILE *fp = solv_xfopen(argv[1], "r");
    if (!fp) {
        perror(argv[1]);
        return 1;
    }
    if (repo_add_rpmmd(repo, fp, 0, 0)) {
        fprintf(stderr, "%s\n", pool_errstr(pool));
        return 1;
    }
    fclose(fp);
    clock_gettime(CLOCK_MONOTONIC, &end);
    printf("libsolv add_rpmmd (C): %d packages in %.3f s\n", repo->nsolvables,
           (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
    pool_free(pool);
    return 0;
}
