#!/usr/bin/env bash
# The module defines its eight exports and the loader's header, nothing else, and imports the five
# platform calls by name.
set -euo pipefail
module=$1
defined=$(nm -D --defined-only "$module" | awk '{print $3}' | sort)
expected=$(printf '%s\n' WEP SDITHCOL GETLEVELNUM DOIT SETKEYRAND DOIT2 RDSGEN ___EXPORTEDSTUB \
  platform_module_header | sort)
if [ "$defined" != "$expected" ]; then
  echo "defined symbols differ from the interface:"
  diff <(echo "$expected") <(echo "$defined") || true
  exit 1
fi
undefined=$(nm -D --undefined-only "$module" | awk '{print $2}')
for name in GetClientRect GetPixel SetPixel LocalInit UnlockSegment; do
  grep -qx "$name" <<<"$undefined" || { echo "not imported: $name"; exit 1; }
done
echo "exports ok"
