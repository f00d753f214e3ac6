# Sourced by the web scripts: where the web build keeps the Debian sources and the libraries built
# from them, outside the source tree so that a clean clone and a second build reuse them.
WEB_CACHE_DIR="${QUILTORA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quiltora-web}"
WEB_SRC_DIR="$WEB_CACHE_DIR/src"
