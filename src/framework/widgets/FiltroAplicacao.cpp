#include "search/FiltroAplicacao.h"

#include <QCoreApplication>

namespace
{

FiltroAplicacao *Filtro = nullptr;
quint64 ProximoId = 0;

} // namespace

FiltroAplicacao::Inscricao::Inscricao(Tratador tratador) : m_id(++ProximoId)
{
    if (!Filtro)
        Filtro = new FiltroAplicacao;
    Filtro->m_tratadores.prepend(Entrada{m_id, std::move(tratador)});
    // Installed again, it goes before the filters installed since: the newest window sees events first.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(Filtro);
}

FiltroAplicacao::Inscricao::~Inscricao()
{
    if (!Filtro)
        return;
    Filtro->m_tratadores.removeIf([this](const Entrada &e) { return e.id == m_id; });
    if (Filtro->m_tratadores.isEmpty() && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(Filtro);
}

FiltroAplicacao *FiltroAplicacao::instalado()
{
    return Filtro && !Filtro->m_tratadores.isEmpty() ? Filtro : nullptr;
}

bool FiltroAplicacao::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tratadores.isEmpty())
        return false;
    // A handler may close its window (and others may open) while the event goes round.
    const QList<Entrada> tratadores = m_tratadores;
    for (const Entrada &e : tratadores) {
        const bool inscrito = std::any_of(m_tratadores.cbegin(), m_tratadores.cend(),
                                          [&](const Entrada &t) { return t.id == e.id; });
        if (inscrito && e.tratador(watched, event))
            return true;
    }
    return false;
}
