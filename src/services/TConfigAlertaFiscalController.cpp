/*
 * Decides at login whether the logged-in user sees the reminder to generate the Sintegra file. It
 * loads the branch's alert configuration, its users, and the log of the reference month through
 * DAOs on the shared connection. MesReferencia works out the month that is due from the due day,
 * the starting month and today's date (FHoje). The dialog shows only when no log exists for that
 * month and the logged-in user is on the list. VerificaAlertaFiscal swallows every exception, so
 * the reminder can never stop a login.
 */
#include "services/TConfigAlertaFiscalController.h"

#include "framework/Mensagens.h"
#include "framework/TConexao.h"
#include "framework/TSessao.h"
#include "framework/TextoColuna.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

namespace
{

db::Connection *conexao()
{
    return TConexao::getInstancia()->getConexao();
}

// The day of a month, or the month's last day when the month is shorter.
QDate diaDoMes(int dia, int mes, int ano)
{
    // Day 31 in a 30-day month gives the 30th. A month or year that makes the first day invalid
    // gives an invalid date.
    const QDate primeiro(ano, mes, 1);
    return primeiro.isValid() ? primeiro.addDays(qMin(dia, primeiro.daysInMonth()) - 1) : QDate();
}

QDate diaDoMes(int dia, const QDate &mes)
{
    return diaDoMes(dia, mes.month(), mes.year());
}

} // namespace

TConfigAlertaFiscalController *TConfigAlertaFiscalController::getInstancia()
{
    // Created on first use and never deleted.
    static TConfigAlertaFiscalController *instancia = new TConfigAlertaFiscalController;
    return instancia;
}

std::unique_ptr<TConfiguraalertafiscal>
TConfigAlertaFiscalController::getConfiguracao(const QString &CodEmpresa)
{
    return TConfiguraalertafiscalDAO(conexao()).Carrega(CodEmpresa);
}

std::unique_ptr<TColUsuarioalertafiscal> TConfigAlertaFiscalController::getUsuarios(qint32 IdConfiguracao)
{
    return TUsuarioalertafiscalDAO(conexao()).Carrega(IdConfiguracao);
}

std::unique_ptr<TLogalertafiscal> TConfigAlertaFiscalController::getLog(const QString &CodEmpresa,
                                                                        const QString &MesAno)
{
    return TLogalertafiscalDAO(conexao()).Carrega(CodEmpresa, MesAno);
}

std::optional<QDate> TConfigAlertaFiscalController::MesReferencia(int Dia, const QString &MesAnoInicio,
                                                                  const QDate &Hoje)
{
    // Accepts "M/yyyy" or "MM/yyyy", after trimming.
    static const QRegularExpression kMesAno(QStringLiteral("^(\\d{1,2})/(\\d{4})$"));
    const QRegularExpressionMatch m = kMesAno.match(MesAnoInicio.trimmed());
    if (Dia < 1 || Dia > 31 || !m.hasMatch() || !Hoje.isValid())
        return std::nullopt;
    // No reminder before the due day of the starting month; a starting month over 12 gives an
    // invalid date and no reminder.
    const QDate inicio = diaDoMes(Dia, m.captured(1).toInt(), m.captured(2).toInt());
    if (!inicio.isValid() || Hoje < inicio)
        return std::nullopt;

    // From the due day of a month until the day before the next one's, the file of the month before
    // that window's first month is due.
    const QDate vencimento = diaDoMes(Dia, Hoje);
    const bool antesDoVencimento = Hoje < vencimento;
    // With Dia 10 and today on the 5th of month M, the window runs from day 10 of M-1 to day 9 of
    // M, and the reference is M-2. On the 15th of M, the window runs from day 10 of M to day 9 of
    // M+1, and the reference is M-1.
    const QDate referencia = Hoje.addMonths(antesDoVencimento ? -2 : -1);
    const QDate janela = antesDoVencimento ? diaDoMes(Dia, Hoje.addMonths(-1)) : vencimento;
    const QDate fimJanela = diaDoMes(Dia, janela.addMonths(1)).addDays(-1);
    if (Hoje < janela || Hoje > fimJanela)
        return std::nullopt;
    return QDate(referencia.year(), referencia.month(), 1);
}

QString TConfigAlertaFiscalController::TextoAlerta(int Mes)
{
    return QStringLiteral(
               "ALERTA DE GERAÇÃO DO ARQUIVO SINTEGRA\r\rO arquivo do Sintegra referente ao mês \"") +
           TDateUtil::NomeMes(Mes) + QStringLiteral("\" deve ser gerado.\r") +
           QStringLiteral("Utilize a rotina de geração do Sintegra dos módulos Livros, \r") +
           QStringLiteral("Sintegra ou Retaguarda ECF para efetuar a geração do arquivo.");
}

void TConfigAlertaFiscalController::VerificaAlertaFiscal(const QString &CodEmpresa)
{
    try {
        verifica(CodEmpresa);
    } catch (...) {
        // A reminder that cannot be worked out stays silent; the login goes on.
    }
}

void TConfigAlertaFiscalController::verifica(const QString &CodEmpresa)
{
    const auto configuracao = getConfiguracao(CodEmpresa);
    if (!configuracao || configuracao->Id <= 0)
        return;
    // The users are loaded before the active flags are checked.
    const auto usuarios = getUsuarios(configuracao->Id);
    if (configuracao->Ativo != 1 || configuracao->Alertasintegra != 1)
        return;
    const auto referencia =
        MesReferencia(configuracao->Diainicioalerta, configuracao->Mesanoinicioalerta, FHoje());
    if (!referencia)
        return;
    // The log is looked up by the configuration's own branch code and the reference month as
    // "MM/yyyy". A row found there means the file was already generated, so no reminder.
    if (getLog(configuracao->Codempresa, referencia->toString(QStringLiteral("MM/yyyy"))))
        return;
    if (!usuarios)
        return;
    // Both names are compared without trailing blanks, and the first match shows a single dialog
    // naming the reference month.
    const QString logado = semBrancosFinais(TSessao::getInstancia()->getUsuarioLogado()->Usuario);
    for (int i = 0; i < usuarios->Count(); ++i) {
        if (semBrancosFinais(usuarios->Items(i).Usuario) == logado) {
            msg::dialogo(TextoAlerta(referencia->month()), msg::Tipo::Alerta);
            return;
        }
    }
}
