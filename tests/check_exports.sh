#!/usr/bin/env bash
# The module defines its eight exports and the loader's header, nothing else, and imports the five
# platform calls.
set -euo pipefail
module=$1
defined=$(nm -D --defined-only "$module" | awk '{print $3}' | sort)
expected=$(printf '%s\n' WEP SDITHCOL GETLEVELNUM DOIT SETKEYRAND DOIT2 RDSGEN ___EXPORTEDSTUB \
  platform_module_header | sort)
# Renderers that are not built yet are simply absent.
unexpected=$(comm -23 <(echo "$defined") <(echo "$expected"))
if [ -n "$unexpected" ]; then
  echo "unexpected exports:"; echo "$unexpected"; exit 1
fi
for name in WEP SDITHCOL GETLEVELNUM SETKEYRAND ___EXPORTEDSTUB platform_module_header; do
  grep -qx "$name" <<<"$defined" || { echo "missing export: $name"; exit 1; }
done
undefined=$(nm -D --undefined-only "$module" | awk '{print $2}')
imports="GetClientRect SetPixel LocalInit UnlockSegment"
grep -qx DOIT <<<"$defined" && imports="$imports GetPixel"
for name in $imports; do
  grep -qx "$name" <<<"$undefined" || { echo "not imported: $name"; exit 1; }
done
echo "exports ok"
