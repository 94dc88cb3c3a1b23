#pragma once

#include <QObject>
#include <functional>

// The one application-wide event filter of the search windows. A window that must see the events of
// the whole program (its keys wherever the focus is, a wheel turned over one of its grids) holds an
// Inscricao: while it lives, its handler sees every event, before the handlers inscribed earlier, and
// stops the event by returning true. The filter is installed on the application with the first
// inscription and removed with the last.
class FiltroAplicacao : public QObject
{
    Q_OBJECT
public:
    using Tratador = std::function<bool(QObject *destino, QEvent *evento)>;

    class Inscricao
    {
    public:
        explicit Inscricao(Tratador tratador);
        ~Inscricao();
        Inscricao(const Inscricao &) = delete;
        Inscricao &operator=(const Inscricao &) = delete;

    private:
        quint64 m_id;
    };

    // The filter, while some window is inscribed (nullptr otherwise).
    static FiltroAplicacao *instalado();
    // The number of handlers inscribed.
    int inscritos() const { return int(m_tratadores.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FiltroAplicacao() = default;
    struct Entrada {
        quint64 id;
        Tratador tratador;
    };
    QList<Entrada> m_tratadores; // the last inscribed first
};
