/*
 * Runs the checks and writes that the start of a session needs, each on the connection given to
 * the constructor. The trigger check and the update-lock check show their message themselves and
 * return true when the caller must stop. The cash-period update reads PARACXA, SALDOST and
 * PERICXA, then writes the periods through gravaPeriodo inside one transaction. The benefit-code
 * and information-address helpers read the parameter and log singletons; the address falls back to
 * the manual named in the settings.
 */
#include "services/TTrabalhoPosLogin.h"

#include "framework/Configuracao.h"
#include "framework/Mensagens.h"
#include "framework/TLogBO.h"
#include "framework/TParametrosBO.h"
#include "framework/funcoes.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/db/TransactionGuard.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Exception.h"

#include <QUrl>

// --- movement triggers ----------------------------------------------------------------------------

QStringList TTrabalhoPosLogin::PMontaSqlTrigger_MvGeral_Desativos()
{
    // Counts only those of the four named triggers that exist and are marked inactive. A trigger
    // missing from RDB$TRIGGERS adds nothing to the count.
    return {
        QStringLiteral("select    count(T.RDB$TRIGGER_NAME) as QuantTrigDesat"),
        QStringLiteral("from      RDB$TRIGGERS T"),
        QStringLiteral(
            "where     (T.RDB$TRIGGER_NAME IN ('MVGERAL_AD0','MVGERAL_AI0','MVGERAL_AU0','MVGERAL_BI0'))"),
        QStringLiteral("and       (T.RDB$TRIGGER_INACTIVE = 1)")};
}

bool TTrabalhoPosLogin::FTrigger_MvGeral_Desativos()
{
    db::SqlQuery q(FConexao);
    q.setSql(PMontaSqlTrigger_MvGeral_Desativos());
    q.open();
    // A result with no row is taken as disabled. Otherwise one inactive trigger is enough for
    // true.
    return q.isEmpty() || q.fieldByName(QStringLiteral("QuantTrigDesat")).asInteger() >= 1;
}

bool TTrabalhoPosLogin::TriggersDesativados()
{
    if (!FTrigger_MvGeral_Desativos())
        return false;
    // The caller is expected to end the program when this returns true, after the message has been
    // shown.
    msg::dialogo(QStringLiteral("Atenção!!! Os triggers da MvGeral estão desativados ou não foram criados.\r"
                                "O sistema só poderá ser utilizado quando esses triggers estiverem criados e "
                                "ativados. Chamar suporte!"),
                 msg::Tipo::Informacao);
    return true;
}

// --- database-update lock -------------------------------------------------------------------------

bool TTrabalhoPosLogin::AtualizacaoEmAndamento(const QString &Usuario)
{
    TParametrosBO *parametros = TParametrosBO::getInstancia();
    // The lock holds only when the parameter is exactly 1; any other value lets every user in.
    if (parametros->getParaDiv(QStringLiteral("ATUALIZANDO_BD"))->CampoInteger() != 1)
        return false;
    if (Usuario == QLatin1String("ADMIN")) {
        // ADMIN stores 0 in ATUALIZANDO_BD, so the lock is gone for everyone afterwards, and
        // carries on.
        parametros->setParaDiv(QStringLiteral("ATUALIZANDO_BD"), QStringLiteral("I"), 0);
        return false;
    }
    const QString maquina = parametros->getParaDiv(QStringLiteral("MAQUINA_ATLZ_BD"))->CampoString();
    msg::dialogo(
        QStringLiteral("Existe um processo de atualização de base de dados em andamento sendo realizado "
                       "pela máquina \"") +
            maquina +
            QStringLiteral("\".\rPor segurança, o acesso ao sistema não é permitido durante o "
                           "processo.\rAguarde um momento e tente novamente."),
        msg::Tipo::Informacao);
    return true;
}

// --- cash-posting period --------------------------------------------------------------------------

void TTrabalhoPosLogin::PAtualizaPeriodoCaixa(const QString &CodEmpresa, const QDate &DataMov,
                                              const QStringList &Filiais)
{
    // Both stay 0 unless PARACXA is read, which gives a one-day period on DataMov.
    int anteriores = 0, posteriores = 0;
    {
        db::SqlQuery paracxa(FConexao);
        paracxa.setSql(QStringLiteral("Select PerLancAut, DiasAnteriores, DiasPosteriores From ParaCxa"));
        // A failing open is read as a schema that lacks these columns. The user is told to run the
        // database update, and no period is touched.
        try {
            paracxa.open();
        } catch (const std::exception &) {
            msg::dialogo(QStringLiteral("Atenção!!! Executar a atualização da base de dados."),
                         msg::Tipo::Alerta);
            return;
        }
        // Only "S" turns automatic posting on. A missing row or any other value leaves the periods
        // as they are.
        if (paracxa.isEmpty() ||
            paracxa.fieldByName(QStringLiteral("PerLancAut")).asString() != QLatin1String("S"))
            return;
        anteriores = paracxa.fieldByName(QStringLiteral("DiasAnteriores")).asInteger();
        posteriores = paracxa.fieldByName(QStringLiteral("DiasPosteriores")).asInteger();
    }

    db::SqlQuery saldo(FConexao);
    saldo.setSql(QStringLiteral(
        "Select DataSaldo From SaldosT Where CodEmpresa = :PCodEmpresa and SaldoInicial = \"S\""));
    saldo.paramByName(QStringLiteral("PCodEmpresa")).setAsString(CodEmpresa);
    saldo.open();
    // A missing opening balance is only warned about; the period is still written.
    if (saldo.isEmpty())
        msg::dialogo(
            QStringLiteral("Atenção!!! O saldo de caixa desta filial não foi encontrado. Efetuar seu "
                           "cadastramento."),
            msg::Tipo::Alerta);

    db::SqlQuery periodo(FConexao);
    periodo.setSql(QStringLiteral("Select DataIni From PeriCxa Where CodEmpresa = :PCodEmpresa"));
    periodo.paramByName(QStringLiteral("PCodEmpresa")).setAsString(CodEmpresa);
    periodo.open();
    const bool existe = !periodo.isEmpty();
    // A stored period that starts after DataMov is left alone. For example, DataIni 10/05 with
    // DataMov 08/05 returns here, before any transaction.
    if (existe && DataMov < periodo.fieldByName(QStringLiteral("DataIni")).asDateTime().date())
        return;
    // The read is closed before the writes that follow on the same connection.
    periodo.close();

    try {
        // All the writes share one read-committed transaction. When commit is not reached, the
        // guard rolls the transaction back.
        db::TransactionGuard transacao(*FConexao, db::TransactionDesc{1, 0, db::Isolation::ReadCommitted});
        if (existe)
            PAlteraPeriodoCaixa(CodEmpresa, DataMov, anteriores, posteriores);
        else
            PInserePeriodoCaixa(CodEmpresa, DataMov, anteriores, posteriores);
        // The presence of the column alone decides whether the other branches are written too.
        if (ExisteCampo(FConexao, QStringLiteral("PARACAD"), QStringLiteral("TipoDoctosF"))) {
            // Every active branch, the logged one again among them.
            for (const QString &filial : Filiais) {
                db::SqlQuery total(FConexao);
                total.setSql(
                    QStringLiteral("Select Count(*) As Total From PeriCxa Where CodEmpresa = :PCodEmpresa"));
                total.paramByName(QStringLiteral("PCodEmpresa")).setAsString(filial);
                total.open();
                // A count per branch chooses update or insert, so a branch with no period row gets
                // one.
                if (total.fieldByName(QStringLiteral("Total")).asInteger() != 0)
                    PAlteraPeriodoCaixa(filial, DataMov, anteriores, posteriores);
                else
                    PInserePeriodoCaixa(filial, DataMov, anteriores, posteriores);
            }
        }
        // Nothing is committed until every branch has been written.
        transacao.commit();
    } catch (const std::exception &e) {
        // The transaction is rolled back before the message.
        msg::dialogo(
            QString(27, QLatin1Char(' ')) +
                QStringLiteral("Atenção!!!\r\rNão foi possível atualizar o período de lançamento do caixa.\r"
                               "Finalize e acesse novamente o sistema.\r"
                               "Se esta mensagem persistir, avise o suporte\r") +
                rtl::Exception::messageOf(e),
            msg::Tipo::Alerta);
    }
}

void TTrabalhoPosLogin::PInserePeriodoCaixa(const QString &CodEmpresa, const QDate &DataMov,
                                            int DiasAnteriores, int DiasPosteriores)
{
    gravaPeriodo(QStringLiteral("Insert into PeriCxa (CodEmpresa, DataIni, DataFim) Values "
                                "(:PCodEmpresa,:PDataIni,:PDataFim)"),
                 CodEmpresa, DataMov, DiasAnteriores, DiasPosteriores);
}

void TTrabalhoPosLogin::PAlteraPeriodoCaixa(const QString &CodEmpresa, const QDate &DataMov,
                                            int DiasAnteriores, int DiasPosteriores)
{
    gravaPeriodo(
        QStringLiteral(
            "Update PeriCxa Set DataIni = :PDataIni, DataFim = :PDataFim Where CodEmpresa = :PCodEmpresa"),
        CodEmpresa, DataMov, DiasAnteriores, DiasPosteriores);
}

void TTrabalhoPosLogin::gravaPeriodo(const QString &Sql, const QString &CodEmpresa, const QDate &DataMov,
                                     int DiasAnteriores, int DiasPosteriores)
{
    db::SqlQuery q(FConexao);
    q.setSql(Sql);
    q.paramByName(QStringLiteral("PCodEmpresa")).setAsString(CodEmpresa);
    // Example: DataMov 15/03, 2 days before and 5 after give a period from 13/03 to 20/03.
    q.paramByName(QStringLiteral("PDataIni")).setAsDate(DataMov.addDays(-qint64(DiasAnteriores)));
    q.paramByName(QStringLiteral("PDataFim")).setAsDate(DataMov.addDays(DiasPosteriores));
    // The update filters only on CodEmpresa, so it rewrites every PeriCxa row of that branch.
    q.execSql();
}

// --- database context, benefit-code notice, link --------------------------------------------------

void TTrabalhoPosLogin::AlteraContexto(const QString &Usuario, const QString &CodEmpresa,
                                       const QString &Titulo)
{
    // Without the procedure in the database, nothing is called.
    if (ExisteProcedure(QStringLiteral("paltera_contexto"), FConexao))
        ::AlteraContexto(Usuario, CodEmpresa, Titulo.trimmed());
}

bool TTrabalhoPosLogin::PVerificaCodigoBeneficio(const QString &Estado)
{
    const QString estado = Estado.trimmed();
    if (estado.isEmpty())
        return false;
    const QString estados =
        TParametrosBO::getInstancia()->getParaDiv(QStringLiteral("UF_OBRIGA_CBENEF"))->CampoString();
    // This is a substring test on the parameter text: "PR RS SC" contains "RS".
    if (!estados.contains(estado))
        return false;
    // A logged acknowledgement under that key silences the notice for good.
    return !TLogBO::getInstancia()->ExisteLog(QStringLiteral("NT2019001"));
}

QString TTrabalhoPosLogin::EnderecoInformacoes()
{
    QString link;
    // A failure reading the parameter is swallowed, and the manual is used instead.
    try {
        link = TParametrosBO::getInstancia()
                   ->getParaDiv(QStringLiteral("LINKINFORMACOESQUORIAN"))
                   ->CampoString();
    } catch (const std::exception &) {
        // No parameter: the manual.
    }
    link = link.trimmed();
    // An address the shell may open: http or https with a host.
    if (net::isWebAddress(QUrl(link, QUrl::StrictMode)))
        return link;
    const QString manual = EnderecoManual();
    // Returns empty when neither the parameter nor the manual is a web address.
    return net::isWebAddress(QUrl(manual, QUrl::StrictMode)) ? manual : QString();
}

QString TTrabalhoPosLogin::EnderecoManual()
{
    return Configuracao::instancia().enderecoManual();
}
