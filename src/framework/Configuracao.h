#pragma once

#include "platform/rtl/IniFile.h"

#include <QString>
#include <QStringList>
#include <memory>

// The installation's settings: ONE file, "Zirovuzur.ini", the first one found by rtl::locateFile
// (the program's folder, then the user's and the system's folders; its name found whatever its case).
// A missing file or key gives the default. The file is read on first use;
// `recarrega` reads it again. Every key is listed in docs/settings.md.
//
//   [Modulos]       FAT, REC, PAG, BAN, CXA, LIV, CTB, MAT, PST, VD2, ORS, ECF, PED, SPD, CCT, CBI,
//                   NFC, SAT, MXT, RGM, PLM, CTE, ETG, CBA, TWB, SPC, COC, CMT, COM, ITD
//                                     module switches: "S" (or "1") on, "N" (or "0") off; default on
//   [Instalacao]    CodCliente        the installation's client code; default ""
//                   TextoFornecedor   supplier text of the main window's status bar; default ""
//   [Banco]         SenhaAdministrador  default database administrator password; default ""
//   [Criptografia]  ChaveConfiguracao   key of the settings-file descrambler; default ""
//                   ChaveSenhaProxy     key of the proxy-password descrambler; default ""
//   [Programas]     Calculadora       calculator program (run without a shell); default "gnome-calculator"
//   [Firebird]      ProgramaServidor  the local Firebird server program, run with -z for its version;
//                                     default "/usr/sbin/firebird"
//                   VersoesRecusadas  engine version prefixes refused at login, separated by ";"
//                                     (e.g. "3."); default "" (none)
//   [Descompactacao] TamanhoMaximoMB  most megabytes one zip extraction may unpack; default 512
//                   MaximoArquivos    most entries a zip may hold to be extracted; default 10000
//   [ServicosWeb]   EnderecoBoletos   base address (http or https) of the maker's bills service; default ""
//                   TempoLimite       seconds a web request may go without an answer; default 30
//   [Fabricante]    NomeEmpresa       the maker's own firm name (its installations send no identity
//                                     report); default "" (none)
//   [Envasador]     EnvasadorNome, EnvasadorMarca, EnvasadorCidadeUF, EnvasadorCNPJ, EnvasadorFones
//                                     the label owner's name, brand, "city - state", registration
//                                     number and phones, printed on the packaging labels; default ""
//   [Pesquisa]      EmpresasContendoDescricao2  company names, separated by ";", whose "containing"
//                                     product search also looks in DESCRICAO2; default "" (none)
//                   EmpresasEstoqueSegundaFilial  company-name prefixes, separated by ";", whose
//                                     product search shows a second branch's stock; default "" (none)
//                   EmpresaFiltroContendo  the company name whose supplier search starts with the
//                                     "containing" filter; default "" (none)
//
// Secrets (the password and the keys) are never logged or shown.
class Configuracao
{
public:
    static Configuracao &instancia();

    // Tests point the settings at another file; an empty path goes back to the lookup.
    static void defineArquivo(const QString &caminho);
    // The file in use (may not exist).
    QString arquivo() const;
    void recarrega();

    // Any key; later code adds its own keys through these.
    QString valor(const QString &secao, const QString &chave, const QString &padrao = QString()) const;
    int valorInteiro(const QString &secao, const QString &chave, int padrao) const;
    // "S"/"1" true, "N"/"0" false (not case-sensitive); anything else gives the default.
    bool valorLogico(const QString &secao, const QString &chave, bool padrao) const;

    // Module switch of an ERP module code ("COM", "ITD", ...); on unless the file turns it off.
    bool moduloAtivo(const QString &codigo) const;
    QString codigoCliente() const;
    QString textoFornecedor() const;
    QString senhaAdministrador() const;
    QString chaveCriptografia() const;
    QString chaveSenhaProxy() const;
    QString programaCalculadora() const;
    QString programaServidorFirebird() const;
    QStringList versoesFirebirdRecusadas() const;
    QStringList empresasContendoDescricao2() const;
    QStringList empresasEstoqueSegundaFilial() const;
    QString empresaFiltroContendo() const;
    QString enderecoBoletos() const;
    int tempoLimiteServicos() const; // milliseconds
    QString empresaFabricante() const;
    QString envasadorNome() const;
    QString envasadorMarca() const;
    QString envasadorCidadeUF() const;
    QString envasadorCNPJ() const;
    QString envasadorFones() const;

private:
    Configuracao();
    const rtl::IniFile &ini() const;

    QString m_caminho; // fixed by a test; empty = the program's folder
    mutable std::unique_ptr<rtl::IniFile> m_ini;
};
