// Notes the moment it runs and becomes the program named by MJ_REAL_CLIENT,
// keeping its process id and arguments: the stand-in hall starts this in the
// client's place, so exec -> window and exec -> login are measured from the
// client's own exec, not from the hall's.
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

int main(int, char **argv)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char *real = std::getenv("MJ_REAL_CLIENT");
    const char *stamps = std::getenv("MJ_STAMP_FILE");
    if (!real || !stamps) {
        std::fprintf(stderr, "exec_stamp: MJ_REAL_CLIENT and MJ_STAMP_FILE must be set\n");
        return 2;
    }
    std::FILE *f = std::fopen(stamps, "a");
    if (f) {
        std::fprintf(f, "exec %ld %.3f\n", long(getpid()), double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6);
        std::fclose(f);
    }
    argv[0] = const_cast<char *>(real);
    execv(real, argv);
    std::perror("exec_stamp: execv");
    return 127;
}
