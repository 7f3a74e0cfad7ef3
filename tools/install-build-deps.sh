#!/bin/sh
# System packages the build and the tests need on a fresh Debian 12 machine.
set -eu
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
# npm fetches the pinned font packages; a machine with its own Node.js keeps it.
NODE_PACKAGES=""
command -v npm >/dev/null 2>&1 || NODE_PACKAGES="nodejs npm"
$SUDO apt-get update
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    build-essential cmake pkg-config ca-certificates \
    juce-modules-source \
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev \
    libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev \
    libxtst-dev \
    libgtest-dev libbenchmark-dev \
    $NODE_PACKAGES \
    xvfb xauth \
    qtractor \
    clang-14 libclang-rt-14-dev
