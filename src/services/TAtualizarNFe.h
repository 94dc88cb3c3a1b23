#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace db
{
class Connection;
}

// Places the electronic-invoice files at login, once per branch and invoice kind: the signing
// program of NF-e or NFC-e in the signing programs' folder and the schema files in the branch's
// schema folder (PARANFE / PARANFCE.DIRETORIOXSD), then sets the branch's updated mark.
//
// The files come from the payload folder, one file per resource: <payload>/<type>/<resource>
// ("EXEFILE/NFEEXE", "TEXT/consSitNFev201", "SCCFILE/vssver"). Both folders are installation
// settings ([NFe] PastaRecursos, default "nfe" in the program's folder; [NFe] PastaAssinadores,
// default the program's folder). Each file is written to a temporary file in its folder and renamed
// over the target, so a link found there is replaced and never followed. File names come only
// from the fixed lists below.
class TAtualizarNFe
{
public:
    TAtualizarNFe(db::Connection *Conexao, const QString &CodEmpresa);

    // The two deployment steps; with RespeitaMarca a branch already marked is left alone. Every
    // payload file the step needs (the signing program, every schema) is read before any target is
    // written, so one that cannot be read stops the step with nothing replaced; together they may
    // hold 64 MB, and the file that passes that stops the step too. Every failure is
    // raised as rtl::Exception with its message; the mark is set only after the signing program and
    // every schema were written (a file left out because a folder stands at its name is logged, not
    // raised, and leaves the branch unmarked).
    void AtualizaNFe(bool RespeitaMarca);
    void AtualizaNFCe(bool RespeitaMarca);

    // Creates the folder of Arquivo when missing; writes the payload file Tipo/Recurso to Arquivo
    // when no regular file is there or Sobrescreve is set. Only a regular payload file is read (never
    // blocking on a FIFO); a missing one, or anything else at its name, raises an error naming it
    // before Arquivo is touched. A FIFO or a link at Arquivo is replaced; a folder there is left as it
    // is and logged, and the result is false (the step then leaves its branch unmarked).
    bool SalvaRecurso(const QString &Arquivo, const QString &Recurso, bool Sobrescreve, const QString &Tipo);
    // The version of a Windows program file ("1.2.3.4"), or empty.
    static QString VersaoArquivo(const QString &Arquivo);
    // VERSAOEXEQEL.VersaoExeNFe or VersaoExeNFCe (Tipo "NFe" or "NFCe"); empty without a row. Any
    // failure raises "Efetue a atualização da base de dados.".
    QString VersaoExeBanco(const QString &Tipo);
    // Replaces the signing program Arquivo when its version differs from the database's (always with
    // Forca), never removing the old one first. A program that cannot be written raises "Falha ao
    // copiar <Arquivo> para o diretório."; a folder at its name is left out (see SalvaRecurso).
    void AtualizaExecutavel(const QString &Tipo, const QString &Recurso, bool Forca, const QString &Arquivo);
    // Writes the fixed list and then the dated replacements into Diretorio, always overwriting; every
    // payload file is read before the first is written.
    void AtualizaSchemas(const QString &Diretorio, bool NFCe);

    // The fixed list of the files written into the schema folder, in order (70 names).
    static const QStringList &Arquivos();
    // The payload resource of a file of the fixed list: its name without ".xsd" and without
    // "_", "." and "-"; "vssver" for "vssver.scc".
    static QString RecursoDe(const QString &Arquivo);

    const QString &PastaRecursos() const { return FPastaRecursos; }
    void setPastaRecursos(const QString &Pasta) { FPastaRecursos = Pasta; }
    const QString &PastaAssinadores() const { return FPastaAssinadores; }
    void setPastaAssinadores(const QString &Pasta) { FPastaAssinadores = Pasta; }
    // Today's date for the dated replacements (default: the computer's date).
    void setHoje(std::function<QDate()> Hoje) { FHoje = std::move(Hoje); }

private:
    struct Documento;
    // A target and the payload file it comes from, with the file's bytes once read.
    struct Gravacao {
        QString arquivo, recurso, tipo;
        QByteArray dados;
    };
    void atualiza(const Documento &tipo, bool RespeitaMarca);
    // The payload file Tipo/Recurso; a missing one, anything else at its name or one of more than
    // Maximo bytes raises an error naming it.
    QByteArray leRecurso(const QString &Recurso, const QString &Tipo, qint64 Maximo) const;
    // SalvaRecurso with the bytes from Dados, asked for only when the target is to be written.
    bool coloca(const QString &Arquivo, bool Sobrescreve, const std::function<QByteArray()> &Dados);
    bool substituiExecutavel(const QString &Tipo, bool Forca, const QString &Arquivo);
    void gravaExecutavel(const QString &Arquivo, const QByteArray &Programa);
    // The fixed list and then the dated replacements that apply today, in the order they are written.
    QList<Gravacao> planoSchemas(const QString &Diretorio, bool NFCe);
    // Reads the plan's payload files, which may hold Maximo bytes together.
    void leTodos(QList<Gravacao> &Plano, qint64 Maximo) const;
    void gravaTodos(const QList<Gravacao> &Plano);
    void escreve(const QString &Arquivo, const QByteArray &Dados);

    db::Connection *FConexao;
    QString FCodEmpresa;
    QString FPastaRecursos;
    QString FPastaAssinadores;
    std::function<QDate()> FHoje;
    bool FIncompleto = false; // a file was left out by SalvaRecurso
};
