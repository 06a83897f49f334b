#!/usr/bin/env bash
# The page server answers bad addresses and keeps to its folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
node tests/platform/serve_test.js
