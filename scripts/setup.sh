#!/usr/bin/env bash
# Installs what Velka's build and tests need, skipping what is already there.
set -euo pipefail

# The tests see only the fonts of the fonts-* packages named here
# (cmake/TestFonts.cmake reads them from this list).
packages=(
    build-essential g++ cmake pkg-config ccache bison clang-tidy lld
    libgtest-dev libgmock-dev libbenchmark-dev
    libssl-dev zlib1g-dev libexpat1-dev libjpeg62-turbo-dev libpng-dev
    libfreetype-dev libfontconfig-dev libsdl2-dev
    fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-wqy-microhei fonts-hanazono
    xvfb
    unicode-data
    nginx-light tinyproxy lighttpd python3 curl
    openssl python3-cryptography ca-certificates gnutls-bin
    python3-doc
    tnef mpack
)

# One query for every package: a package that dpkg does not know is missing.
declare -A installed=()
while read -r package status; do
    [ "$status" = "install ok installed" ] && installed[${package%%:*}]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
    [ -n "${installed[$package]:-}" ] || missing+=("$package")
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

echo "setup: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        SUDO=sudo
    else
        echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
        exit 1
    fi
else
    SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# The HTTP tests start nginx, lighttpd and tinyproxy themselves on free ports: the
# system's services must not start when the packages are installed.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod +x "$policy"
    trap '$SUDO rm -f "$policy"' EXIT
fi
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
