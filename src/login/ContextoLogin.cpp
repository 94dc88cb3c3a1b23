/*
 * Keeps login steps in one ordered list tagged by moment and runs the steps of one moment in
 * registration order. The caller's handler sees each result and can stop the run after any step.
 */
#include "login/ContextoLogin.h"

void RoteiroLogin::registra(MomentoLogin Momento, const QString &Nome, Passo Executa)
{
    // A match on both moment and name replaces the callable in place, so a re-registered step
    // keeps its original position.
    for (Registro &r : FPassos)
        if (r.momento == Momento && r.nome == Nome) {
            r.executa = std::move(Executa);
            return;
        }
    FPassos.append({Momento, Nome, std::move(Executa)});
}

QStringList RoteiroLogin::nomes(MomentoLogin Momento) const
{
    QStringList lista;
    for (const Registro &r : FPassos)
        if (r.momento == Momento)
            lista << r.nome;
    return lista;
}

ResultadoPasso RoteiroLogin::executa(MomentoLogin Momento, const ContextoLogin &Contexto,
                                     const std::function<bool(const ResultadoPasso &)> &Trata) const
{
    ResultadoPasso ultimo;
    // A copy: a step may register or clear steps while it runs.
    const QList<Registro> passos = FPassos;
    for (const Registro &r : passos) {
        // Entries with an empty callable are skipped; when Trata is empty, every step runs.
        if (r.momento != Momento || !r.executa)
            continue;
        ultimo = r.executa(Contexto);
        if (Trata && !Trata(ultimo))
            break;
    }
    // If no step ran, this is the default segue() result.
    return ultimo;
}
