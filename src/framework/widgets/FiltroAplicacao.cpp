/*
 * Keeps one lazily made FiltroAplicacao whose handler list, newest first, is filled and emptied by
 * Inscricao objects. Each inscription takes a fresh id, so cancelling removes only its own entry.
 * A window-bound inscription uses a VigiaJanela on the window to inscribe at each show and cancel
 * at each hide. Events go to the handlers in list order until one returns true.
 */
#include "framework/widgets/FiltroAplicacao.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace
{

// Made at the first inscription and never freed; later inscriptions reuse it.
FiltroAplicacao *Filtro = nullptr;
quint64 ProximoId = 0;

// Runs `mostrou` and `escondeu` at the window's show and hide events.
class VigiaJanela : public QObject
{
public:
    VigiaJanela(QWidget *janela, std::function<void()> mostrou, std::function<void()> escondeu)
        : m_janela(janela), m_mostrou(std::move(mostrou)), m_escondeu(std::move(escondeu))
    {
        janela->installEventFilter(this);
    }
    ~VigiaJanela() override
    {
        if (m_janela)
            m_janela->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_janela) {
            if (event->type() == QEvent::Show)
                m_mostrou();
            else if (event->type() == QEvent::Hide)
                m_escondeu();
        }
        // Never consumes the show or hide event, so the window still gets it.
        return false;
    }

private:
    QPointer<QWidget> m_janela;
    std::function<void()> m_mostrou, m_escondeu;
};

} // namespace

FiltroAplicacao::Inscricao::Inscricao(Tratador tratador) : m_tratador(std::move(tratador))
{
    inscreve();
}

FiltroAplicacao::Inscricao::Inscricao(QWidget *janela, Tratador tratador) : m_tratador(std::move(tratador))
{
    m_vigia = std::make_unique<VigiaJanela>(
        janela, [this] { inscreve(); }, [this] { cancela(); });
    // A window that is already visible gets no Show event, so it is inscribed here.
    if (janela->isVisible())
        inscreve();
}

FiltroAplicacao::Inscricao::~Inscricao()
{
    // The watcher goes first, so no show or hide of the window can call inscreve or cancela on
    // this object after this point.
    m_vigia.reset();
    cancela();
}

void FiltroAplicacao::Inscricao::inscreve()
{
    // A second show without a hide first drops the old entry, so the handler is never listed twice
    // and moves to the front.
    cancela();
    // Ids start at 1, so 0 in m_id means not inscribed.
    m_id = ++ProximoId;
    if (!Filtro)
        Filtro = new FiltroAplicacao;
    Filtro->m_tratadores.prepend(Entrada{m_id, m_tratador});
    // Installed again, it goes before the filters installed since: the newest window sees events first.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(Filtro);
}

void FiltroAplicacao::Inscricao::cancela()
{
    if (!Filtro || m_id == 0)
        return;
    const quint64 id = m_id;
    // Cleared before the removal, so a second cancela returns at once.
    m_id = 0;
    Filtro->m_tratadores.removeIf([id](const Entrada &e) { return e.id == id; });
    // With the last handler gone the filter stays allocated but leaves the application.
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
        // A handler cancelled by an earlier handler in this same round is skipped.
        const bool inscrito = std::any_of(m_tratadores.cbegin(), m_tratadores.cend(),
                                          [&](const Entrada &t) { return t.id == e.id; });
        if (inscrito && e.tratador(watched, event))
            return true;
    }
    return false;
}
