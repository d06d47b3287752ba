#!/usr/bin/env bash
# Writes the reference pages of the engine and framework headers (and the getting-started guide as
# their front page) to build/docs/html/ with Doxygen. Open build/docs/html/index.html.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/deps.sh
rm -rf build/docs
doxygen Doxyfile
echo "Reference pages: $(pwd)/build/docs/html/index.html"
