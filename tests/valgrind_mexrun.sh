#!/usr/bin/env bash
# mexrun under valgrind's memcheck: any invalid access, use of uninitialised memory or leak
# turns into exit status 99, which the checks report as a wrong exit status.
exec valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$REAL_MEXRUN" "$@"
