#!/usr/bin/env bash
# Sets up what is missing, builds the editor for the browser in build-web/ and serves the page
# on 127.0.0.1, printing its address. The argument, if any, is the port (default 8080; 0 picks
# a free one). build-web/ holds plain static files any web server can host.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup_web.sh
exec node tools/serve_web.js build-web "${1:-8080}"
