#!/usr/bin/env bash
# wait-for-url.sh URL SECONDS: waits until URL answers.
set -euo pipefail
for _ in $(seq 1 $(( $2 * 5 ))); do
  if curl -fsS -o /dev/null "$1" 2>/dev/null; then exit 0; fi
  sleep 0.2
done
echo "no answer from $1" >&2
exit 1
