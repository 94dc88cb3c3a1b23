#pragma once

#include <QString>
#include <QStringList>

namespace rtl
{

// Where the installation's own files (the settings file, the alias file, the label templates) are
// looked for, first match wins:
//   1. the folders named by the environment variable ZIROVUZUR_DIR (separated by ":"),
//   2. the program's folder (a portable install keeps everything next to the program); never for an
//      installed program (isInstalled below),
//   3. the user's configuration folder ($XDG_CONFIG_HOME/zirovuzur, ~/.config/zirovuzur),
//   4. the system's configuration folders ($XDG_CONFIG_DIRS/zirovuzur, /etc/xdg/zirovuzur),
//   5. the user's data folder ($XDG_DATA_HOME/zirovuzur, ~/.local/share/zirovuzur),
//   6. the system's data folders ($XDG_DATA_DIRS/zirovuzur: /usr/local/share/zirovuzur,
//      /usr/share/zirovuzur),
//   7. the data folder of the installation the program belongs to (<program folder>/../share/zirovuzur).
// The ERP's own files ("Caminho.ini", "Caminho.Dir", "Quorian.ini", ...) are not looked for here:
// each keeps the place its reader gives it.
QStringList searchFolders();

// The file called `name` in the first of searchFolders() that holds it, its name found whatever
// its case; empty when none does.
QString locateFile(const QString &name);

// The user's configuration folder of the program ($XDG_CONFIG_HOME/zirovuzur), where it keeps files
// of its own when it is installed or its folder cannot be written. Not created here.
QString userConfigFolder();

// The user's data folder of the program ($XDG_DATA_HOME/zirovuzur). Not created here.
QString userDataFolder();

// Whether the program runs installed rather than as a build or a portable copy: its folder is called
// "bin" and has "../share/zirovuzur" beside it, where every installation puts the program's data (the
// package in /usr, `cmake --install` under any prefix). A build (build/bin) or an unpacked portable
// copy has no such folder.
bool isInstalled();

// The data folder of the installation the program belongs to (<program's folder>/../share/zirovuzur).
QString installationDataFolder();

// Where a file of the installation's own that was found nowhere is expected (and named in messages):
// the program's folder, or, installed, the user's configuration folder.
QString defaultFolder();

} // namespace rtl
