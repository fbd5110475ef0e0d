# Sourced: builds go through ccache when it is there, so every build after the first is quick, in a
# fresh clone too (paths are taken relative to the tree, and the compiler maps them out of the
# objects). A caller's own launcher or cache settings are kept; CCACHE_DISABLE=1 turns it off.
: "${root:?tree root not set}"
if command -v ccache >/dev/null 2>&1; then
    export CMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER:-ccache}"
    export CMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}"
    export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
fi
