#!/bin/bash
# Records the guard's corpus and outputs anew from the build in BUILD_DIR (see README.md).
#
#     tests/guard/record.sh BUILD_DIR
exec "$(dirname "$0")/guard.sh" --record "$@"
