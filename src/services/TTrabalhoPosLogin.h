#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace db
{
class Connection;
}

// The start-of-session work the ERP's programs share, on the main window's connection: the check of
// the stock-movement triggers, the database-update lock, the automatic cash-posting period of the
// branches, the database context, the benefit-code notice's condition and the address of the
// technical requirements. Messages go through the message service; every value is bound.
class TTrabalhoPosLogin
{
public:
    explicit TTrabalhoPosLogin(db::Connection *CnQuorian) : FConexao(CnQuorian) {}

    // The four lines of the trigger check.
    static QStringList PMontaSqlTrigger_MvGeral_Desativos();
    // True when one of MVGERAL's four triggers exists but is inactive (absent ones do not count).
    bool FTrigger_MvGeral_Desativos();
    // The check with its message: true when the program must end.
    bool TriggersDesativados();

    // ATUALIZANDO_BD is 1: any user but "ADMIN" gets the message naming the computer that updates
    // the database and true (the program must end); "ADMIN" clears the lock and gets false.
    bool AtualizacaoEmAndamento(const QString &Usuario);

    // With PARACXA.PerLancAut "S": the open cash-posting period of the logged branch (and, when
    // PARACAD has TipoDoctosF, of every active branch in Filiais) from DataMov minus the days
    // before to DataMov plus the days after, inserted or updated in one transaction. A failure
    // rolls it back and is shown; nothing is raised from the writes.
    void PAtualizaPeriodoCaixa(const QString &CodEmpresa, const QDate &DataMov, const QStringList &Filiais);
    void PInserePeriodoCaixa(const QString &CodEmpresa, const QDate &DataMov, int DiasAnteriores,
                             int DiasPosteriores);
    void PAlteraPeriodoCaixa(const QString &CodEmpresa, const QDate &DataMov, int DiasAnteriores,
                             int DiasPosteriores);

    // PALTERA_CONTEXTO with the user, the branch and the caption (trimmed), when the procedure exists.
    void AlteraContexto(const QString &Usuario, const QString &CodEmpresa, const QString &Titulo);

    // The branch's state is listed in UF_OBRIGA_CBENEF (an empty state never is) and the action log
    // has no acknowledgement "NT2019001": the benefit-code notice is due.
    bool PVerificaCodigoBeneficio(const QString &Estado);

    // LINKINFORMACOESQUORIAN when it is an http or https address, otherwise the maker's manual.
    static QString EnderecoInformacoes();
    // The address of the maker's manual ([Fabricante] EnderecoManual).
    static QString EnderecoManual();

private:
    void gravaPeriodo(const QString &Sql, const QString &CodEmpresa, const QDate &DataMov, int DiasAnteriores,
                      int DiasPosteriores);

    db::Connection *FConexao;
};
