#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What a test gives a program it starts, and the test programs themselves, instead of what a user, run-demo
// or an earlier run left: folders of the test's own as the home and the user's and the system's
// configuration and data folders, each `raiz`/<name> ("casa", "usuario", "sistema", "dados",
// "dados-sistema"). The variables that name them.
QProcessEnvironment pastasDoTeste(const QString &raiz);

// The variables of a user's environment that name a folder of settings files or the database; no test sees
// them.
inline constexpr const char *kVariaveisDoUsuario[] = {"ZIROVUZUR_DIR", "CAMINHOBANCOQUORIAN",
                                                      "USUARIOBANCOQUORIAN", "SENHABANCOQUORIAN"};

// A place of its own for a program a test starts (zirovuzur, zirovuzur-mkdb), so that it finds no settings,
// alias or path file but those the test puts there: a copy of the program (a hard link where the file
// system allows one) in the folder "programa", which is then the program's folder; an empty current
// folder, "atual"; and an environment with only PATH, LANG and the folders of pastasDoTeste.
class LugarDoPrograma
{
public:
    explicit LugarDoPrograma(const QString &original);

    bool valido() const { return !m_programa.isEmpty(); }
    QString programa() const { return m_programa; }
    // A path inside the place, e.g. "usuario/zirovuzur" (the user's configuration folder of the program).
    QString caminho(const QString &relativo) const { return m_raiz.filePath(relativo); }
    QString atual() const { return caminho(QStringLiteral("atual")); }
    QProcessEnvironment ambiente() const;

    // Starts the copy with `argumentos`, from the current folder of the place, with its environment plus
    // `extra` ("NAME=value" each).
    void inicia(QProcess &processo, const QStringList &argumentos = {}, const QStringList &extra = {}) const;

private:
    QTemporaryDir m_raiz;
    QString m_programa;
};
