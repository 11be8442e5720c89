#!/usr/bin/env bash
# Checks what a player's machine receives: the installed tree, the desktop files and the .deb.
#
#   check_package.sh <check> <build dir> <program file> <version>
#
# <check> is one of: install, desktop, metainfo, deb. Every check works in its own temporary
# folder, so the checks may run in parallel against the same build tree.
set -euo pipefail

check=$1
build_dir=$2
program=$3
version=$4

app_id=org.example.Morvane
icon_sizes=(16 22 24 32 48 64 128 256)

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

work=$(mktemp -d "${TMPDIR:-/tmp}/morvane-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ ! -x "$program" ]; then
  echo "FAIL: $program is not built; build the morvane target before running the package tests" >&2
  exit 1
fi

# Installs the project as a package would, below $work/root.
install_tree() {
  DESTDIR="$work/root" cmake --install "$build_dir" --prefix /usr >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install failed" >&2
    exit 1
  }
}

# Prints a tool's output and fails if there is any: the validators exit 0 on warnings and hints.
expect_silent() {
  local what=$1
  shift
  local out
  out=$("$@" 2>&1) || fail "$what exited with $?"
  if [ -n "$out" ]; then
    printf '%s\n' "$out" >&2
    fail "$what reported messages"
  fi
}

# The scalable icon: well-formed SVG on a square canvas that renders to the same picture as the
# 256 pixel icon (both are drawn from one description).
check_scalable_icon() {
  local svg=$1 png=$2
  if [ ! -f "$svg" ]; then
    fail "scalable icon missing"
    return
  fi
  local tool
  for tool in xmllint rsvg-convert compare; do
    command -v "$tool" >/dev/null || {
      fail "$tool is not installed (run scripts/setup)"
      return
    }
  done
  xmllint --noout "$svg" 2>"$work/svg.log" || {
    cat "$work/svg.log" >&2
    fail "scalable icon is not well-formed XML"
    return
  }
  [ "$(xmllint --xpath 'local-name(/*)' "$svg")" = svg ] || fail "scalable icon's root is not <svg>"
  local viewbox
  viewbox=$(xmllint --xpath 'string(/*/@viewBox)' "$svg")
  read -r _ _ vw vh <<<"$viewbox"
  [ -n "${vw:-}" ] && [ "$vw" = "${vh:-}" ] || fail "scalable icon's viewBox '$viewbox' is not square"
  rsvg-convert -w 256 -h 256 "$svg" -o "$work/scalable-256.png" 2>"$work/svg.log" || {
    cat "$work/svg.log" >&2
    fail "rsvg-convert cannot render the scalable icon"
    return
  }
  [ -f "$png" ] || return  # reported with the other sizes
  local rmse
  # compare exits 1 when the pictures differ at all; the figure in brackets is what counts.
  rmse=$(compare -metric RMSE "$work/scalable-256.png" "$png" null: 2>&1 || true)
  rmse=$(printf '%s\n' "$rmse" | sed -nE 's/.*\(([0-9.e+-]+)\).*/\1/p')
  if [ -z "$rmse" ]; then
    fail "cannot compare the scalable icon with the 256 pixel icon"
    return
  fi
  awk -v e="$rmse" 'BEGIN { exit !(e + 0 < 0.03) }' ||
    fail "the scalable icon renders unlike the 256 pixel icon (RMSE $rmse)"
}

# The layout below <root>/usr that the game and the desktop rely on, and nothing else.
check_layout() {
  local root=$1
  local usr=$root/usr

  [ -f "$usr/bin/morvane" ] && [ -x "$usr/bin/morvane" ] || fail "usr/bin/morvane missing or not executable"
  file -b "$usr/bin/morvane" | grep -q '^ELF' || fail "usr/bin/morvane is not an ELF executable"

  # The help window looks in <exe>/../share/morvane.
  local rules=$usr/share/morvane
  for page in rules-de.html rules-en.html; do
    [ -s "$rules/$page" ] || fail "usr/share/morvane/$page missing or empty"
  done
  # Every page must find what it links to once installed.
  local page link
  for page in "$rules"/*.html; do
    [ -f "$page" ] || continue
    while IFS= read -r link; do
      case $link in
        '' | \#* | *:*) continue ;;
      esac
      link=${link%%#*}
      [ -e "$(dirname "$page")/$link" ] || fail "$(basename "$page") links to missing $link"
    done < <(grep -oiE '(src|href)="[^"]*"' "$page" | sed -E 's/^[^"]*"//; s/"$//')
  done

  local size icon
  for size in "${icon_sizes[@]}"; do
    icon=$usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    if [ ! -f "$icon" ]; then
      fail "icon ${size}x${size} missing"
    elif ! file -b "$icon" | grep -q "^PNG image data, $size x $size,"; then
      fail "icon ${size}x${size} is $(file -b "$icon")"
    fi
  done

  check_scalable_icon "$usr/share/icons/hicolor/scalable/apps/$app_id.svg" \
    "$usr/share/icons/hicolor/256x256/apps/$app_id.png"

  [ -f "$usr/share/applications/$app_id.desktop" ] || fail "desktop entry missing"
  [ -f "$usr/share/metainfo/$app_id.metainfo.xml" ] || fail "metainfo missing"
  [ -s "$usr/share/doc/morvane/copyright" ] || fail "usr/share/doc/morvane/copyright missing"

  # Other folders' install rules must not leak libraries, headers or test programs into the package.
  local unexpected
  unexpected=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | grep -vE \
    -e '^usr/bin/morvane$' \
    -e '^usr/share/morvane/' \
    -e "^usr/share/icons/hicolor/([0-9]+x[0-9]+/apps/$app_id\\.png|scalable/apps/$app_id\\.svg)$" \
    -e "^usr/share/applications/$app_id\\.desktop$" \
    -e "^usr/share/metainfo/$app_id\\.metainfo\\.xml$" \
    -e '^usr/share/doc/morvane/copyright$' || true)
  [ -z "$unexpected" ] || fail "unexpected files installed:"$'\n'"$unexpected"
}

case $check in
  install)
    install_tree
    check_layout "$work/root"
    # The installed program must start on its own, away from the build tree. It runs until it is
    # stopped, so still running after a few seconds is the good outcome.
    mkdir -p "$work/config"
    status=0
    QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" \
      timeout -k 2 4 "$work/root/usr/bin/morvane" >"$work/run.log" 2>&1 || status=$?
    if [ "$status" -ne 124 ] && [ "$status" -ne 137 ]; then
      cat "$work/run.log" >&2
      fail "installed morvane exited early with status $status"
    fi
    ;;

  desktop)
    install_tree
    desktop=$work/root/usr/share/applications/$app_id.desktop
    expect_silent desktop-file-validate desktop-file-validate "$desktop"
    entry() { sed -n "s/^$1=//p" "$desktop"; }
    [ "$(entry Type)" = Application ] || fail "Type is not Application"
    [ "$(entry Name)" = Morvane ] || fail "Name is not Morvane"
    [ -n "$(entry 'Name\[de\]')" ] || fail "no German Name"
    [ -n "$(entry 'Comment\[de\]')" ] || fail "no German Comment"
    [ "$(entry Categories)" = "Game;LogicGame;" ] || fail "Categories are '$(entry Categories)'"
    [ "$(entry Exec)" = morvane ] || fail "Exec is '$(entry Exec)'"
    [ -x "$work/root/usr/bin/$(entry Exec)" ] || fail "Exec does not name the installed program"
    [ "$(entry Icon)" = $app_id ] || fail "Icon is '$(entry Icon)'"
    ;;

  metainfo)
    install_tree
    metainfo=$work/root/usr/share/metainfo/$app_id.metainfo.xml
    out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1) ||
      fail "appstreamcli validate exited with $?"
    # A clean file yields only the summary line; infos, warnings and errors come before it.
    messages=$(printf '%s\n' "$out" | grep -v '^[[:space:]]*$' | grep -v 'Validation was successful' || true)
    if [ -n "$messages" ] || ! printf '%s\n' "$out" | grep -q 'Validation was successful'; then
      printf '%s\n' "$out" >&2
      fail "appstreamcli reported messages"
    fi
    grep -q "<id>$app_id</id>" "$metainfo" || fail "component id is not $app_id"
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
      fail "launchable does not name the installed desktop entry"
    [ -f "$work/root/usr/share/applications/$app_id.desktop" ] || fail "launchable desktop entry not installed"
    # Releases are listed newest first; the newest must be the version being packaged.
    newest=$(grep -oE '<release [^>]*version="[^"]*"' "$metainfo" | head -n1 | sed -E 's/.*version="([^"]*)"/\1/')
    [ "$newest" = "$version" ] || fail "newest release in the metainfo is '$newest', the project is $version"
    grep -q '<description>' "$metainfo" && grep -q '<p xml:lang="de">' "$metainfo" ||
      fail "description lacks English or German text"
    grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no OARS 1.1 content rating"
    grep -q '<screenshot type="default">' "$metainfo" || fail "no default screenshot"
    ;;

  deb)
    cpack --config "$build_dir/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 || {
      cat "$work/cpack.log" >&2
      echo "FAIL: cpack failed" >&2
      exit 1
    }
    arch=$(dpkg --print-architecture)
    deb=$work/out/morvane_${version}_$arch.deb
    if [ ! -f "$deb" ]; then
      ls -l "$work/out" >&2
      echo "FAIL: $(basename "$deb") was not made" >&2
      exit 1
    fi

    field() { dpkg-deb -f "$deb" "$1"; }
    [ "$(field Package)" = morvane ] || fail "Package is '$(field Package)'"
    [ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
    [ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
    [ "$(field Section)" = games ] || fail "Section is '$(field Section)'"
    [[ "$(field Maintainer)" == *@example.org\> ]] || fail "Maintainer is '$(field Maintainer)'"
    [[ "$(field Homepage)" == https://example.org/* ]] || fail "Homepage is '$(field Homepage)'"
    [ -n "$(field Installed-Size)" ] || fail "no Installed-Size"
    [ "$(field Recommends)" = qt6-wayland ] || fail "Recommends is '$(field Recommends)'"
    depends=$(field Depends)
    # Found by shlibdeps from the program's libraries, and the run-time pieces it cannot see.
    for dep in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libsdl2-2.0-0 \
      qt6-qpa-plugins xdg-utils fonts-liberation2 fonts-dejavu-core; do
      printf '%s\n' "$depends" | tr ',' '\n' | sed -E 's/^ *//; s/[ (].*//' | grep -qx "$dep" ||
        fail "Depends lacks $dep: $depends"
    done

    # Owned by root, no group- or world-writable entries, only the program executable.
    while read -r mode owner _ _ _ name _; do
      [ "$owner" = root/root ] || fail "$name is owned by $owner"
      case $mode in
        d*) [ "$mode" = drwxr-xr-x ] || fail "directory $name has mode $mode" ;;
        -*)
          if [ "$name" = ./usr/bin/morvane ]; then
            [ "$mode" = -rwxr-xr-x ] || fail "$name has mode $mode"
          else
            [ "$mode" = -rw-r--r-- ] || fail "$name has mode $mode"
          fi
          ;;
        *) fail "$name is not a plain file or directory ($mode)" ;;
      esac
    done < <(dpkg-deb -c "$deb")

    dpkg -x "$deb" "$work/root"
    check_layout "$work/root"
    file -b "$work/root/usr/bin/morvane" | grep -q ', stripped' || fail "the packaged program is not stripped"
    missing_libs=$(ldd "$work/root/usr/bin/morvane" | grep 'not found' || true)
    [ -z "$missing_libs" ] || fail "the packaged program lacks libraries: $missing_libs"
    ;;

  *)
    echo "usage: $0 install|desktop|metainfo|deb <build dir> <program file> <version>" >&2
    exit 2
    ;;
esac

if [ "$failures" -gt 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "package check '$check' passed"
