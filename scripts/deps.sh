#!/usr/bin/env bash
# Installs the Debian packages that are missing. Usage: deps.sh build|test|fuzz
set -euo pipefail
kind="${1:-build}"
pkgs=(build-essential cmake ninja-build pkg-config libx11-dev libgl-dev libgl1-mesa-dri
      libasound2-dev libgtest-dev libgmock-dev libbenchmark-dev unifont python3)
case "$kind" in
  # clang-format-14 by name: the format check (check_format.sh) runs that
  # version, for another one formats some lines differently.
  test) pkgs+=(xvfb xdotool x11-utils imagemagick sox libsox-fmt-all alsa-utils ccache clang-format-14 locales) ;;
  fuzz) pkgs+=(clang libclang-rt-14-dev) ;;
esac
sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Instalando: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The JSON reader's tests read numbers under a locale with a decimal comma:
# Spanish is made beside the locales already there.
if [[ "$kind" == test ]] && ! locale -a 2>/dev/null | grep -qix 'es_ES\.utf-\?8'; then
  echo "Generando la configuración regional es_ES.UTF-8"
  if grep -q '^# *es_ES\.UTF-8 UTF-8' /etc/locale.gen; then
    "${sudo[@]}" sed -i 's/^# *\(es_ES\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^es_ES\.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'es_ES.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen --keep-existing >/dev/null
fi
