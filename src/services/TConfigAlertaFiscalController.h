#pragma once

#include "services/AlertaFiscal.h"

#include <QDate>
#include <functional>
#include <optional>

// The fiscal-file reminder of the login: a listed user of a branch whose reminder is active is told,
// from the configured day of a month until the day before it in the next, that the Sintegra file of
// the month before is due, until the ERP logs that month as generated. Reads the three tables anew at
// every call, on the connection singleton's connection.
class TConfigAlertaFiscalController
{
public:
    // The process-wide controller, made on first use and never freed.
    static TConfigAlertaFiscalController *getInstancia();

    std::unique_ptr<TConfiguraalertafiscal> getConfiguracao(const QString &CodEmpresa);
    std::unique_ptr<TColUsuarioalertafiscal> getUsuarios(qint32 IdConfiguracao);
    std::unique_ptr<TLogalertafiscal> getLog(const QString &CodEmpresa, const QString &MesAno);

    // Shows the reminder to the session's user when the branch's data say so. Never raises: a
    // database error or a malformed start month or day leaves it silent.
    void VerificaAlertaFiscal(const QString &CodEmpresa);

    // The first day of the month whose file is due on Hoje, for the due day Dia and the start month
    // "mm/yyyy"; nothing before the start or for a malformed day or month. A due day past a month's
    // end is that month's last day.
    static std::optional<QDate> MesReferencia(int Dia, const QString &MesAnoInicio, const QDate &Hoje);
    // The reminder's text for a reference month.
    static QString TextoAlerta(int Mes);

    // Today's date (default: the computer's date).
    void setHoje(std::function<QDate()> Hoje) { FHoje = Hoje ? std::move(Hoje) : &QDate::currentDate; }

private:
    TConfigAlertaFiscalController() = default;
    void verifica(const QString &CodEmpresa);

    std::function<QDate()> FHoje = &QDate::currentDate;
};
