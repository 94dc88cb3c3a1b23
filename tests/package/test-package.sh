#!/bin/bash
# test-package.sh <build folder>: builds the Debian package from the build folder (cpack), checks its
# dependencies and files, checks it with lintian (no error, no warning, no hardening tag), unpacks it into
# a scratch root, validates the desktop entry and the AppStream data, creates the demo database with the packaged tool and scripts, and starts the packaged program
# through the desktop entry's Exec line, offscreen, on it until its login window shows. The scratch root goes away at the end.
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FALHA: $*" >&2; exit 1; }

for tool in cpack dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli lintian; do
  command -v "$tool" >/dev/null || fail "$tool não está instalado (scripts/install-deps)"
done

# The package, from the build as it is.
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/pkg" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
debs=("$tmp"/pkg/zirovuzur_*_*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack não gerou um pacote"
deb=${debs[0]}
echo "pacote: $(basename "$deb")"

# Library dependencies computed (dpkg-shlibdeps), the run-time ones declared.
depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libqt6core6 libfbclient2 libzint libarchive13 libc6 \
           qt6-qpa-plugins firebird3.0-server fonts-liberation2; do
  [[ ", $depends" == *", $dep"* ]] || fail "Depends sem $dep: $depends"
done

# Nothing runs at installation or removal and nothing is kept as a configuration file: removing the
# package removes every file it brought.
controle=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | sed 's|^\./||' | grep -v '^$' | sort | tr '\n' ' ')
[ "$controle" = "control md5sums " ] || fail "o pacote tem scripts ou arquivos de configuração: $controle"

# lintian: no error and no warning, and the binaries built with Debian's hardening flags (its hardening
# tags are only informational). The informational and pedantic tags left are printed.
lintian --display-info --pedantic --fail-on none "$deb" >"$tmp/lintian.log" 2>&1 || { cat "$tmp/lintian.log"; fail "lintian"; }
grep -v '^running with root privileges' "$tmp/lintian.log" || true
if grep -Eq '^[EW]: |hardening-' "$tmp/lintian.log"; then
  fail "lintian: erros, avisos ou binários sem as opções de proteção do Debian"
fi

# Files where the desktop and the program look for them.
root=$tmp/root
dpkg-deb -x "$deb" "$root"
id=br.com.quorian.zirovuzur
for f in usr/bin/zirovuzur usr/bin/zirovuzur-mkdb \
         usr/share/applications/$id.desktop usr/share/metainfo/$id.metainfo.xml \
         usr/share/icons/hicolor/scalable/apps/$id.svg usr/share/icons/hicolor/48x48/apps/$id.png \
         usr/share/icons/hicolor/256x256/apps/$id.png \
         usr/share/zirovuzur/RL_EF0301.fr3 usr/share/zirovuzur/RL_EF03031.fr3 \
         usr/share/zirovuzur/db/erp_schema.sql usr/share/zirovuzur/db/labels_schema.sql \
         usr/share/zirovuzur/db/demo_data.sql \
         usr/share/man/man1/zirovuzur.1.gz usr/share/man/man1/zirovuzur-mkdb.1.gz \
         usr/share/doc/zirovuzur/copyright usr/share/doc/zirovuzur/changelog.gz; do
  [ -f "$root/$f" ] || fail "o pacote não tem /$f"
done
if ldd "$root/usr/bin/zirovuzur" | grep -q 'not found'; then
  ldd "$root/usr/bin/zirovuzur"; fail "bibliotecas não encontradas"
fi
# The command line answers without a display.
versao=$(env -i PATH=/usr/bin:/bin "$root/usr/bin/zirovuzur" --version) || fail "zirovuzur --version"
[ "$versao" = "zirovuzur $(dpkg-deb -f "$deb" Version)" ] || fail "zirovuzur --version: $versao"
desktop-file-validate "$root/usr/share/applications/$id.desktop" || fail "entrada de menu inválida"
grep -qx "Icon=$id" "$root/usr/share/applications/$id.desktop" || fail "a entrada de menu não usa o ícone $id"
grep -qx "Exec=zirovuzur" "$root/usr/share/applications/$id.desktop" || fail "a entrada de menu não chama zirovuzur"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log"; fail "metainfo AppStream inválido"; }

# The demo database, made with the packaged tool and scripts; the alias file and the settings in the
# user's configuration folder, as an installed program finds them.
mkdir -p "$tmp/work" "$tmp/home/.config/zirovuzur"
"$root/usr/bin/zirovuzur-mkdb" "$tmp/work/DEMO.FDB" "$root"/usr/share/zirovuzur/db/{erp_schema,labels_schema,demo_data}.sql \
  >"$tmp/mkdb.log" 2>&1 || { cat "$tmp/mkdb.log"; fail "zirovuzur-mkdb"; }
printf '[QUORIAN]\nSERVER NAME=%s\nUSER NAME=SYSDBA\n' "$tmp/work/DEMO.FDB" >"$tmp/home/.config/zirovuzur/Aliases.ini"
printf '[Instalacao]\nCodCliente=0001\n' >"$tmp/home/.config/zirovuzur/Zirovuzur.ini"

# The packaged program started as the menu starts it: the desktop entry's Exec line, found on the PATH
# (the unpacked /usr/bin first), from the user's home folder, which holds none of the ERP's files; it
# runs until its login window shows. The system's configuration and data folders are empty ones of the
# test's, so that nothing installed on this computer is read.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$id.desktop")
read -r -a comando <<<"$exec_line"
mkdir -p "$tmp/sistema" "$tmp/dados-sistema"
status=0
(cd "$tmp/home" && env -i PATH="$root/usr/bin:/usr/bin:/bin" HOME="$tmp/home" LANG=C.UTF-8 \
   XDG_CONFIG_DIRS="$tmp/sistema" XDG_DATA_DIRS="$tmp/dados-sistema" \
   QT_QPA_PLATFORM=offscreen ZIROVUZUR_TESTE_PARTIDA=1 QT_LOGGING_RULES='zv.rtl.debug=true' \
   timeout -k 10 120 "${comando[@]}" >"$tmp/run.out" 2>"$tmp/run.err") || status=$?
cat "$tmp/run.out"
if [ "$status" != 0 ] || ! grep -q "janela de login aberta" "$tmp/run.out"; then
  cat "$tmp/run.err"; fail "o programa instalado terminou com $status sem abrir a janela de login"
fi
grep -q "\"Aliases.ini\" encontrado: \"$tmp/home/.config/zirovuzur/Aliases.ini\"" "$tmp/run.err" ||
  { cat "$tmp/run.err"; fail "o arquivo de aliases não veio da pasta de configuração do usuário"; }
echo "pacote instalado em $root, programa iniciado até a janela de login"
