#pragma once

#include "platform/os/Archive.h"
#include "platform/rtl/IniFile.h"

#include <QString>
#include <QStringList>
#include <memory>

// The installation's settings: ONE file, "Zirovuzur.ini", the first one found by rtl::locateFile
// (the program's folder unless installed, then the user's and the system's folders; its name found
// whatever its case).
// A missing file or key gives the default, and so does a file that cannot be read (said in the log). The file
// is read on first use; `recarrega` reads it again.
// Every key, its default and who reads it: docs/settings.md. Each key has its typed getter here.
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
    // Why the file, there, was refused and read as empty ("O arquivo \"…\" foi recusado: …. Lido como
    // vazio."), as the log said it; empty when it was read or is missing.
    QString recusa() const;

    // Any key. The program reads each key through its getter below, never through these.
    QString valor(const QString &secao, const QString &chave, const QString &padrao = QString()) const;
    int valorInteiro(const QString &secao, const QString &chave, int padrao) const;
    // "S"/"1" true, "N"/"0" false (not case-sensitive); anything else gives the default.
    bool valorLogico(const QString &secao, const QString &chave, bool padrao) const;

    // Module switch of an ERP module code ("COM", "ITD", ...); on unless the file turns it off.
    bool moduloAtivo(const QString &codigo) const;
    QString codigoCliente() const;
    QString textoFornecedor() const;
    QString senhaAdministrador() const;
    // Seconds an attachment waits for each packet of a database server's answer (not for the whole attach);
    // 0 or less, or more than an hour, gives the default.
    int tempoLimiteConexaoBanco() const;
    QString chaveCriptografia() const;
    QString chaveSenhaProxy() const;
    QString programaCalculadora() const;
    QString programaServidorFirebird() const;
    QStringList versoesFirebirdRecusadas() const;
    QStringList empresasContendoDescricao2() const;
    QStringList empresasEstoqueSegundaFilial() const;
    QString empresaFiltroContendo() const;
    // Seconds a product search may hold its snapshot of the database; 0 or less, or more than an hour,
    // gives the default.
    int tempoLimiteInstantaneoPesquisa() const;
    QString enderecoBoletos() const;
    int tempoLimiteServicos() const; // milliseconds
    int prazoTotalServicos() const;  // milliseconds
    // The caps on a web answer's body, in bytes: the bills list, the bills archive, the version service's
    // WSDL and SOAP answers.
    qint64 tamanhoMaximoListaBoletos() const;
    qint64 tamanhoMaximoArquivoBoletos() const;
    qint64 tamanhoMaximoRespostaVersoes() const;
    QString empresaFabricante() const;
    QString envasadorNome() const;
    QString envasadorMarca() const;
    QString envasadorCidadeUF() const;
    QString envasadorCNPJ() const;
    QString envasadorFones() const;
    QString enderecoManual() const; // trimmed
    QString codigoAcessoTotal() const;
    QString fontesRelatorios() const;
    // The caps of one zip extraction; a value below 1 keeps the default.
    os::ExtractLimits limitesDescompactacao() const;
    // The invoice files' folders, absolute. A relative setting (and the defaults "nfe" and ".") is
    // taken from the program's folder; for an installed program (rtl::isInstalled) the payload's from
    // the installation's data folder and the signing programs' from the user's data folder.
    QString pastaRecursosNFe() const;
    QString pastaAssinadoresNFe() const;

private:
    Configuracao();
    const rtl::IniFile &ini() const;
    QString pastaNFe(const QString &chave, const QString &padrao, const QString &baseInstalado) const;
    qint64 tamanhoEmKB(const QString &chave, int padraoKB) const;

    QString m_caminho; // fixed by a test; empty = the lookup
    mutable std::unique_ptr<rtl::IniFile> m_ini;
};
