#!/bin/sh
# Runs one test program in a fresh sandbox folder: its own temp folder,
# config, cache and state folders and registry hive.
# usage: run-in-sandbox.sh SANDBOX PROGRAM [ARGS...]
set -e
sandbox=$1; shift
rm -rf "$sandbox"
mkdir -p "$sandbox/tmp" "$sandbox/config" "$sandbox/cache" "$sandbox/state"
export QT_QPA_PLATFORM=offscreen
export TMPDIR="$sandbox/tmp"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_CACHE_HOME="$sandbox/cache"
export XDG_STATE_HOME="$sandbox/state"
export KORVANA_REGISTRY="$sandbox/registry.sqlite"
export ZUP_STAGING_DIR="$sandbox/staging/"
unset FIMBREL_SEARCH_URL ZUP_UPDATE_URL FIMBREL_MEDIA_ROOTS
exec "$@"
