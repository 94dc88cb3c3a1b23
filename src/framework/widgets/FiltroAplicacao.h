#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class QWidget;

// The one application-wide event filter of the windows. A window that must see the events of the whole
// program (its keys wherever the focus is, a wheel turned over one of its grids) holds an Inscricao:
// while the window is shown, its handler sees every event, before the handlers inscribed earlier, and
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
        // Inscribed while `janela` is shown: from its show (or now, when it is shown already) to its hide,
        // again at each show, the window shown last first.
        Inscricao(QWidget *janela, Tratador tratador);
        // Inscribed from now on, whatever window shows.
        explicit Inscricao(Tratador tratador);
        ~Inscricao();
        Inscricao(const Inscricao &) = delete;
        Inscricao &operator=(const Inscricao &) = delete;

        bool inscrita() const { return m_id != 0; }

    private:
        void inscreve();
        void cancela();

        Tratador m_tratador;
        quint64 m_id = 0;
        std::unique_ptr<QObject> m_vigia; // watches the window's show and hide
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
